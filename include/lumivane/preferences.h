/** @file Where preferences are kept.
 *
 *  A user and a host name one of four scopes. The current user's are below
 *  `$XDG_CONFIG_HOME/Lumivane` and any user's below `/var/lib/Lumivane/Preferences`, which as a
 *  rule only the administrator may write; in a private world they are
 *  `$LUMIVANE_ROOT/preferences/user` and `$LUMIVANE_ROOT/preferences/shared`. Within those, the
 *  current host's are in `Hosts/HOST`, where HOST is the machine's ID or else its name. Each scope
 *  has `Global.json` for what belongs to no particular program, and `Programs/NAME.json` for each
 *  program, by the name it was run as.
 *
 *  A file is one JSON object. Data is written {"$data": "HEX"} and a URL {"$url": "file://..."}; a
 *  key that begins with "$" or is not UTF-8 is written as "$" and its bytes in hexadecimal. Writers
 *  lock `FILE.lock` and replace the file whole. A damaged file reads as empty and is never
 *  overwritten: changes fail with kCMPreferencesNotWritten until it is mended or removed.
 */
#ifndef LUMIVANE_PREFERENCES_H
#define LUMIVANE_PREFERENCES_H

#include "lumivane/base.h"

/** One of the constants below. */
typedef uintptr_t PXScopeConstant;
enum { kPXAnyUser = 1, kPXCurrentUser = 2, kPXAnyHost = 3, kPXCurrentHost = 4 };

/** Posted on the local centre (notifications.h) when one of the program's default profiles is
 *  chosen or forgotten. The payload has kCMNotifierPIDKey and kCMPreferenceKeyKey. */
#define kCMPreferencesChangedNotification "ZelphLumivanePreferencesChangedNotification"
/** Posted on the distributed centre, without a payload, before every change to a device is
 *  announced. */
#define kCMPreferencesSyncNeededNotification "ZelphLumivanePreferencesSyncNeeded"

/** A number: the ID of the process that posted. */
#define kCMNotifierPIDKey "NotifierPID"
/** A string: "Lumivane_forp_" and the space or use, its characters in reverse order. */
#define kCMPreferenceKeyKey "PrefKey"

#endif /* LUMIVANE_PREFERENCES_H */
