#include "platform/files/shared_memory.h"

#include <unistd.h>

#include "platform/files/path.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

// Not shm_open, in which a planted pipe could block us.
std::string SharedMemoryPath(const std::string& name) {
  return JoinPath(OwnFolderIn(SharedMemoryFolder()), name);
}

}  // namespace

File OpenSharedMemory(const std::string& name, int flags, mode_t mode) {
  return File::TryOpen(SharedMemoryPath(name), flags | O_NOFOLLOW, mode);
}

void RemoveSharedMemory(const std::string& name) { unlink(SharedMemoryPath(name).c_str()); }

}  // namespace lumivane
