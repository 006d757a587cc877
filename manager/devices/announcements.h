// Telling every process that the database has changed.
#pragma once

#include "manager/devices/database/entries.h"

namespace lumivane {

// Answers kCMSuccess, or for a display the status of renewing the system profile's shared copy
// (UpdateSharedProfile), which a change reports once it has been stored and announced all the same.
[[nodiscard]] CMStatus PostDeviceNotification(DeviceAddress device, const char* name);

// Has the process drop what it remembers of the database when a change is announced. Only the first
// call does anything.
void AddObserver();

}  // namespace lumivane
