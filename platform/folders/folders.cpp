#include "platform/folders/folders.h"

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "platform/base/immortal.h"
#include "platform/base/status.h"
#include "platform/files/catalog.h"
#include "platform/files/file.h"
#include "platform/files/path.h"
#include "platform/files/trust.h"

namespace lumivane {
namespace {

constexpr char kLocalLibrary[] = "/var/lib";
constexpr char kNetworkLibrary[] = "/net/lib";
constexpr char kSharedTemporary[] = "/tmp";
constexpr char kSharedLasting[] = "/var/tmp";
// Where shm_open looks.
constexpr char kSharedMemory[] = "/dev/shm";
constexpr char kCachesVariable[] = "XDG_CACHE_HOME";
constexpr char kUserFolderPrefix[] = "lumivane-";
// The home of a user who has none, by the distribution's convention.
constexpr char kNoHome[] = "/nonexistent";
constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kSharedFolderMode = 01777;
constexpr size_t kUserRecordSize = 16 * 1024;

std::string WithoutFinalSlashes(std::string path) {
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

// Relative paths do not count: they would mean another folder in every process.
std::optional<std::string> FolderInEnvironment(const char* variable) {
  const char* value = secure_getenv(variable);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return WithoutFinalSlashes(value);
}

std::string HomeFolder() {
  if (std::optional<std::string> home = FolderInEnvironment("HOME")) return *home;
  std::vector<char> texts(kUserRecordSize);
  passwd user{};
  passwd* found = nullptr;
  getpwuid_r(geteuid(), &user, texts.data(), texts.size(), &found);
  return found != nullptr && user.pw_dir[0] == '/' ? user.pw_dir : kNoHome;
}

std::string UserFolder(const char* variable, std::string_view belowHome) {
  if (std::optional<std::string> folder = FolderInEnvironment(variable)) return *folder;
  return JoinPath(HomeFolder(), belowHome);
}

// The folder of the shared library, or of the program that this code was linked into.
std::string FindCodeFolder() {
  Dl_info info{};
  link_map* module = nullptr;
  dladdr1(kLocalLibrary, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP);
  if (module == nullptr || module->l_name[0] == '\0') {
    return FolderOfPath(CanonicalPath("/proc/self/exe"));
  }
  // A library may have been loaded by a relative path, and the process may have moved since; the
  // loader has kept the absolute one.
  char origin[kPXPathCapacity];
  if (module->l_name[0] != '/' && dlinfo(module, RTLD_DI_ORIGIN, origin) == 0) {
    return FolderOfPath(CanonicalPath(JoinPath(origin, NameOfPath(module->l_name))));
  }
  return FolderOfPath(CanonicalPath(module->l_name));
}

std::string SystemLibraryFolder(const std::optional<std::string>& root) {
  if (root && IsFolder(*root + "/system")) return *root + "/system";
  static Immortal<std::string> folder(FindCodeFolder());
  return *folder;
}

std::string UserSuffix() { return "-" + std::to_string(geteuid()); }

dev_t DeviceOf(const std::string& path) {
  struct stat status {};
  CheckSystemCall(stat(path.c_str(), &status));
  return status.st_dev;
}

// False leaves the reason in errno.
bool TryMakeFolders(const std::string& path, mode_t mode) {
  if (mkdir(path.c_str(), mode) == 0) return true;
  if (errno == ENOENT && FolderOfPath(path) != path && TryMakeFolders(FolderOfPath(path), mode) &&
      mkdir(path.c_str(), mode) == 0) {
    return true;
  }
  return errno == EEXIST && IsFolder(path);
}

// The folder gets its name last, so that neither another user nor a crash finds it with the wrong
// mode. One that exists is left as it is.
void MakeFolderWithMode(const std::string& path, mode_t mode) {
  if (IsFolder(path)) return;
  MakePublicFolders(FolderOfPath(path));
  std::string draft = JoinPath(FolderOfPath(path), ".lv-draft-XXXXXX");
  if (mkdtemp(draft.data()) == nullptr) Fail(StatusFromErrno(errno));
  chmod(draft.c_str(), mode);  // Fails only where folders have no modes of their own.
  const CMStatus status = Guarded([&] { RenameItem(draft, path); });
  if (status == kCMSuccess) return;
  rmdir(draft.c_str());
  Require(IsFolder(path), status);
}

// For the folders that all users of a private world write, as they do the real /tmp.
bool TryMakeSharedFolder(const std::string& path) {
  return Attempt([&] { MakeFolderWithMode(path, kSharedFolderMode); }) == kCMSuccess;
}

// Whoever takes the name of the first in the shared folder only forces the second choice on us.
std::optional<std::string> FindTemporaryItemsFolder() {
  for (std::string& folder : TemporaryItemsFolders()) {
    if (MakePrivateFolder(folder)) return std::move(folder);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> PrivateRoot() {
  const char* root = secure_getenv("LUMIVANE_ROOT");
  if (root == nullptr || root[0] == '\0') return std::nullopt;
  return root[0] == '/' ? WithoutFinalSlashes(root) : CanonicalPath(root);
}

std::string LibraryFolder(PXFolderDomain domain) {
  const std::optional<std::string> root = PrivateRoot();
  switch (domain) {
    case kPXSystemDomain:
      return SystemLibraryFolder(root);
    case kPXLocalDomain:
      return root ? *root + "/local" : kLocalLibrary;
    case kPXNetworkDomain:
      return root ? *root + "/network" : kNetworkLibrary;
    case kPXUserDomain:
      return root ? *root + "/user" : UserFolder("XDG_DATA_HOME", ".local/share");
    default:
      Fail(kCMBadParameter);
  }
}

bool MayHoldCode(PXFolderDomain domain) {
  return domain == kPXSystemDomain || domain == kPXLocalDomain ||
         (domain == kPXUserDomain && !IsPrivileged());
}

std::string ProfilesFolder(PXFolderDomain domain) {
  return JoinPath(LibraryFolder(domain), "Lumivane/Profiles");
}

std::string FindProfilesFolder(PXFolderDomain domain, bool create) {
  std::string folder = ProfilesFolder(domain);
  if (!IsFolder(folder)) {
    Require(create, kCMFileNotFound);
    MakeFolders(folder);
  }
  return folder;
}

std::string CachesFolder() {
  const std::optional<std::string> root = PrivateRoot();
  return root ? *root + "/caches" : UserFolder(kCachesVariable, ".cache");
}

std::string CacheFilesFolder() {
  std::string folder = CachesFolder();
  if (PrivateRoot()) {
    TryMakeSharedFolder(folder);
  } else if (FolderInEnvironment(kCachesVariable) || eaccess(HomeFolder().c_str(), W_OK) == 0) {
    TryMakeFolders(folder, kPrivateFolderMode);
  } else {
    folder = kSharedTemporary;
  }
  return folder;
}

std::string UserPreferencesFolder() {
  const std::optional<std::string> root = PrivateRoot();
  return root ? *root + "/preferences/user"
              : JoinPath(UserFolder("XDG_CONFIG_HOME", ".config"), "Lumivane");
}

std::string SharedPreferencesFolder() {
  const std::optional<std::string> root = PrivateRoot();
  return root ? *root + "/preferences/shared" : JoinPath(kLocalLibrary, "Lumivane/Preferences");
}

std::string SharedTemporaryFolder() {
  const std::optional<std::string> root = PrivateRoot();
  return root && TryMakeSharedFolder(*root + "/tmp") ? *root + "/tmp" : kSharedTemporary;
}

std::string SharedLastingFolder() {
  return PrivateRoot() ? SharedTemporaryFolder() : kSharedLasting;
}

std::string SharedMemoryFolder() {
  const std::optional<std::string> root = PrivateRoot();
  if (!root) return kSharedMemory;
  std::string folder = *root + "/shm";
  TryMakeSharedFolder(folder);
  return folder;
}

std::string UserFolderName(uid_t user) { return kUserFolderPrefix + std::to_string(user); }

std::optional<uid_t> UserOfFolderName(std::string_view name) {
  if (!name.starts_with(kUserFolderPrefix)) return std::nullopt;
  const std::string_view digits = name.substr(std::size(kUserFolderPrefix) - 1);
  uid_t user = 0;
  const auto [end, error] = std::from_chars(digits.begin(), digits.end(), user);
  // One name for each user: no sign, no leading zeros.
  const bool canonical = !digits.empty() && (digits == "0" || digits.front() != '0');
  if (error != std::errc() || end != digits.end() || !canonical) return std::nullopt;
  return user;
}

std::string OwnFolderIn(const std::string& shared) {
  // The shared folder is the system's: one made here would be ours alone, and shut the others out.
  Require(IsFolder(shared), kCMAccessRefused);
  std::string folder = JoinPath(shared, UserFolderName(geteuid()));
  Attempt([&] { MakeFolderWithMode(folder, kPublicFolderMode); });
  Require(IsPrivateFolder(folder), kCMAccessRefused);
  return folder;
}

std::string TemporaryItemsFolder() {
  std::optional<std::string> folder = FindTemporaryItemsFolder();
  if (!folder) Fail(kCMAccessRefused);
  return *folder;
}

std::vector<std::string> TemporaryItemsFolders() {
  return {SharedTemporaryFolder() + "/lumivane-items" + UserSuffix(),
          CachesFolder() + "/Lumivane/Temporary Items"};
}

std::optional<std::string> TemporaryItemsFolderOn(dev_t device) {
  std::optional<std::string> elsewhere;
  for (std::string& folder : TemporaryItemsFolders()) {
    if (!MakePrivateFolder(folder)) continue;
    if (DeviceOf(folder) == device) return std::move(folder);
    if (!elsewhere) elsewhere = std::move(folder);
  }
  return elsewhere;
}

std::string TemporaryItemsFolderNear(const std::string& folder) {
  const dev_t device = DeviceOf(folder);
  const std::optional<std::string> items = FindTemporaryItemsFolder();
  return items && DeviceOf(*items) == device ? *items : folder;
}

std::vector<std::string> NameTableFolders() {
  // The first depends on no variable in which the user's processes may differ, and outlasts a boot.
  return {SharedLastingFolder() + "/lumivane-names" + UserSuffix(),
          CachesFolder() + "/Lumivane/Names"};
}

void MakeFolders(const std::string& path, mode_t mode) {
  if (!TryMakeFolders(path, mode)) Fail(StatusFromErrno(errno));
}

void MakePublicFolders(const std::string& path) { MakeFolderWithMode(path, kPublicFolderMode); }

bool IsPrivateFolder(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         IsWritableOnlyBy(status, geteuid());
}

bool MakePrivateFolder(const std::string& path) {
  return IsPrivateFolder(path) ||
         (TryMakeFolders(path, kPrivateFolderMode) && IsPrivateFolder(path));
}

}  // namespace lumivane
