#include "platform/files/shared_memory.h"

#include <unistd.h>

#include "platform/folders/folders.h"

namespace lumivane {
namespace {

// Where shm_open looks. Opening the file ourselves keeps a planted pipe from blocking us.
constexpr char kSharedMemoryFolder[] = "/dev/shm";

std::string SharedMemoryPath(const std::string& name) {
  const std::optional<std::string> root = PrivateRoot();
  const std::string folder = root ? *root + "/shm" : kSharedMemoryFolder;
  if (root) MakeFolders(folder);
  return folder + '/' + name;
}

}  // namespace

File OpenSharedMemory(const std::string& name, int flags, mode_t mode) {
  return File::TryOpen(SharedMemoryPath(name), flags | O_NOFOLLOW, mode);
}

void RemoveSharedMemory(const std::string& name) { unlink(SharedMemoryPath(name).c_str()); }

}  // namespace lumivane
