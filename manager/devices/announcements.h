// Telling every process that the database has changed.
#pragma once

#include "manager/devices/database/entries.h"

namespace lumivane {

void PostDeviceNotification(DeviceAddress device, const char* name);

// Has the process drop what it remembers of the database when a change is announced. Only the first
// call does anything.
void AddObserver();

}  // namespace lumivane
