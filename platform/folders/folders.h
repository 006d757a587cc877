// The well-known folders. Paths are absolute and have no final slash; unless a comment says so, the
// folder may not exist. LUMIVANE_ROOT=DIR moves them all into a private world:
//   DIR/system (only if it exists), DIR/local, DIR/network, DIR/user   the library folders
//   DIR/caches, DIR/preferences/user, DIR/preferences/shared, DIR/tmp, DIR/shm
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "lumivane/files.h"

namespace lumivane {

// From the most personal to the most general.
inline constexpr PXFolderDomain kAllDomains[] = {kPXUserDomain, kPXLocalDomain, kPXNetworkDomain,
                                                 kPXSystemDomain};

// The folder that LUMIVANE_ROOT names, if it is set.
std::optional<std::string> PrivateRoot();

// An unknown domain throws kCMBadParameter.
std::string LibraryFolder(PXFolderDomain domain);
// Whether plug-ins and applications may be taken from the domain's library folder: never from the
// network's, which others fill, and from the user's only while the process has no rights beyond
// the user's own (trust.h).
bool MayHoldCode(PXFolderDomain domain);
// Lumivane/Profiles of the library folder.
std::string ProfilesFolder(PXFolderDomain domain);
// The same, but it exists: a missing one is made if `create`, and else throws kCMFileNotFound.
std::string FindProfilesFolder(PXFolderDomain domain, bool create);

// $XDG_CACHE_HOME itself.
std::string CachesFolder();
// That one, made if possible, or /tmp for a user who has no home to write in. Others may be able to
// write it, so a file there needs the user's ID in its name, and is trusted only if it is theirs.
std::string CacheFilesFolder();
// $XDG_CONFIG_HOME/Lumivane, and /var/lib/Lumivane/Preferences.
std::string UserPreferencesFolder();
std::string SharedPreferencesFolder();

// /tmp, which all users share. It exists.
std::string SharedTemporaryFolder();
// /var/tmp, which they share too, and which outlasts a boot. It exists.
std::string SharedLastingFolder();
// /dev/shm, which they share too. Unlike /tmp, it is the same for confined services.
std::string SharedMemoryFolder();
// Each user's folder in a folder that all users share, such as that one: "lumivane-UID". What the
// user's processes offer to all the others lies there, so it is to be believed only while the
// folder is a real one that nobody else can write (IsWritableOnlyBy of trust.h, for the UID).
std::string UserFolderName(uid_t user);
// The user that such a name stands for.
std::optional<uid_t> UserOfFolderName(std::string_view name);
// The process's user's folder in `shared`, made if need be, which every user can read. Throws
// kCMAccessRefused when someone else has taken its name, and when `shared` is missing.
std::string OwnFolderIn(const std::string& shared);

// A folder for the user alone, whose files may have names that others can guess. It exists.
std::string TemporaryItemsFolder();
// That one if it is on the file system of the existing `folder`, else `folder` itself.
std::string TemporaryItemsFolderNear(const std::string& folder);
// Where a folder for the user alone may be, the usual one first. They may not exist, and one that
// does is the user's only if IsPrivateFolder says so.
std::vector<std::string> TemporaryItemsFolders();
// The first of those that the user has or can make on `device`, else the first anywhere.
std::optional<std::string> TemporaryItemsFolderOn(dev_t device);

// Where the numbers of file specifications may be noted, the better place first.
std::vector<std::string> NameTableFolders();

inline constexpr mode_t kDefaultFolderMode = 0777;
inline constexpr mode_t kPublicFolderMode = 0755;

// Makes the folder and those on the way to it, with `mode` less the umask.
void MakeFolders(const std::string& path, mode_t mode = kDefaultFolderMode);

// The same for folders that every user must be able to read, whatever the umask.
void MakePublicFolders(const std::string& path);

// Whether `path` is a real folder of the user's that nobody else can write.
bool IsPrivateFolder(const std::string& path);
// The same, after trying to make it.
bool MakePrivateFolder(const std::string& path);

}  // namespace lumivane
