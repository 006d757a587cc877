#include "platform/files/path.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/base/status.h"
#include "platform/files/file.h"

namespace lumivane {

bool PathExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string CanonicalPath(const std::string& path) {
  Require(!path.empty() && path.size() < PATH_MAX, kCMBadFileName);
  char resolved[PATH_MAX];
  std::string existing = path;
  std::string missing;
  while (realpath(existing.c_str(), resolved) == nullptr) {
    const CMStatus status = StatusFromErrno(errno);
    const std::string_view name = NameOfPath(existing);
    Require(status == kCMFileNotFound && existing != ".", status);
    // Nothing tells where ".." leads from a folder that is not there.
    Require(name != "..", kCMBadFileName);
    if (!name.empty() && name != ".") {
      missing = missing.empty() ? std::string(name) : JoinPath(std::string(name), missing);
    }
    existing = FolderOfPath(existing);
  }
  return missing.empty() ? resolved : JoinPath(resolved, missing);
}

}  // namespace lumivane
