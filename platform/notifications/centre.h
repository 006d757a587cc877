// The two notification centres (see lumivane/notifications.h).
#pragma once

#include "lumivane/notifications.h"
#include "platform/objects/containers.h"

namespace lumivane {

// `payload` may be null. Only lack of memory throws: nobody is promised delivery.
void PostNotice(PXNoticeCentre centre, const char* name, const Ref<PXDictionary>& payload);

// Like PXObserveNotices, but it starts no thread: distributed notices reach the handler only while
// the process listens for an observer of the program's.
PXObserverID ObservePassively(PXNoticeCentre centre, const char* name, PXNoticeHandler handler,
                              void* refCon);

}  // namespace lumivane
