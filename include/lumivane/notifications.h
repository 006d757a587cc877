/** @file Being told of changes. The names and payloads are in devices.h and preferences.h. */
#ifndef LUMIVANE_NOTIFICATIONS_H
#define LUMIVANE_NOTIFICATIONS_H

#include "lumivane/base.h"
#include "lumivane/objects.h"

LUMIVANE_BEGIN_DECLS

typedef uint32_t PXNoticeCentre;
enum LUMIVANE_UNSIGNED {
  /** Within the process. Observers run on the posting thread, before its call returns. */
  kPXLocalCentre = 1,
  /** Between all processes of the machine, the poster's included. Observers run soon afterwards on
   *  a thread of the library's, in the order in which each thread posted. Any user can post
   *  anything: take a notice as a reason to look, not as a fact. A child made by fork() hears
   *  nothing until it adds an observer itself. */
  kPXDistributedCentre = 2,
};

/** Is told of one notice. Both `name` and `payload`, which may be NULL, are borrowed for the call.
 *  It may call the library. */
typedef void (*PXNoticeHandler)(const char* name, PXDictionaryRef payload, void* refCon);

/** Stands for one observer; never 0. */
typedef uint32_t PXObserverID;

/** Has `handler` told of every notice called `name`, or of all if that is NULL, that is posted from
 *  now on. `observer` may be NULL if it is never to be removed.
 *  @return 0, kCMBadParameter, kCMOutOfMemory, or a status of files when the process cannot be made
 *  reachable: kCMAccessRefused when another user has taken the name of the user's folder for
 *  listeners, `/dev/shm/lumivane-UID`. */
LUMIVANE_API CMStatus PXObserveNotices(PXNoticeCentre centre, const char* name,
                                       PXNoticeHandler handler, void* refCon,
                                       PXObserverID* observer);

/** Removes an observer, and waits if its handler is running on another thread. An unknown ID is
 *  ignored. */
LUMIVANE_API void PXStopObserving(PXObserverID observer);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_NOTIFICATIONS_H */
