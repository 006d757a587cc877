// POSIX shared-memory objects of the process's user. They lie in the user's own folder of the
// shared-memory folder (OwnFolderIn of folders.h), where nobody else can put one in their place; in
// a private world that is in its "shm" folder, and goes when it goes. Names have no slash.
#pragma once

#include <string>

#include "platform/files/file.h"

namespace lumivane {

// Like File::TryOpen. No symbolic link is followed. Throws kCMAccessRefused when another user has
// taken the folder's name.
File OpenSharedMemory(const std::string& name, int flags, mode_t mode = kPrivateFileMode);

// Whoever has the object open keeps it. One that is missing is no failure.
void RemoveSharedMemory(const std::string& name);

}  // namespace lumivane
