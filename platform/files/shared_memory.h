// POSIX shared-memory objects. In a private world they are files in its "shm" folder, and go when
// it goes. Names have no slash.
#pragma once

#include <string>

#include "platform/files/file.h"

namespace lumivane {

// Like File::TryOpen. No symbolic link is followed.
File OpenSharedMemory(const std::string& name, int flags, mode_t mode = kPrivateFileMode);

// Whoever has the object open keeps it. One that is missing, or another user's, is no failure.
void RemoveSharedMemory(const std::string& name);

}  // namespace lumivane
