// Whether an item can be changed by someone other than root and the process's own user. Code is
// loaded or started only from items that cannot: whoever could change them could run anything as
// that user.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace lumivane {

// Whether the process has rights that its user does not: its real and effective users or groups
// differ, or the loader started it in secure mode (set-user-ID, set-group-ID, capabilities).
bool IsPrivileged();

// Owned by `user`, and writable by no group and no other user.
bool IsWritableOnlyBy(const struct stat& status, uid_t user);

// Writable only by root or only by the process's effective user.
bool IsTrustedStatus(const struct stat& status);

// The real path of `item`, free of symbolic links, if it exists and nobody but root and the
// process's user can change what it names: the item and every folder above it pass
// IsTrustedStatus. The folders are examined up to the real `top`, itself included, when the item
// lies inside it, and up to the root when a link leads elsewhere. Nothing otherwise.
//
// Open the real path, not `item`: whatever was examined then stays what is opened. Throws
// kCMOutOfMemory when memory runs out on the way.
std::optional<std::string> TrustedPath(const std::string& item, const std::string& top);

}  // namespace lumivane
