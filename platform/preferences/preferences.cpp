/*
 * Builds the paths of the preference files from a user scope, a host scope and an owner.
 * ScopeFolder picks the user's or the shared folder and adds a folder for the host if asked; the
 * two public functions append the file's name.
 */
#include "platform/preferences/preferences.h"

#include <sys/utsname.h>

#include <algorithm>

#include "platform/base/immortal.h"
#include "platform/files/file.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

// The machine's ID is better than its name, which changes with the network.
std::string FindHostName() {
  constexpr size_t kMachineIDLength = 32;
  // Room for the ID's 32 characters and the line end after them.
  const auto id = ReadWholeFile("/etc/machine-id", kMachineIDLength + 1);
  std::string name;
  if (id && id->size() >= kMachineIDLength) {
    name.assign(id->begin(), id->begin() + kMachineIDLength);
  } else if (utsname host{}; uname(&host) == 0) {
    name = host.nodename;
  }
  std::ranges::replace(name, '/', '_');
  // The name becomes one folder in a path, so it may hold no slash, and a leading dot is refused
  // because ".." would climb out of Hosts.
  return name.empty() || name.starts_with('.') ? "localhost" : name;
}

std::string ScopeFolder(PXScopeConstant user, PXScopeConstant host) {
  static Immortal<std::string> hostName(FindHostName());
  std::string folder = user == kPXCurrentUser ? UserPreferencesFolder() : SharedPreferencesFolder();
  if (host == kPXCurrentHost) folder += "/Hosts/" + *hostName;
  return folder;
}

}  // namespace

std::string GlobalPreferences(PXScopeConstant user, PXScopeConstant host) {
  return ScopeFolder(user, host) + "/Global.json";
}

std::string ProgramPreferences(PXScopeConstant user, PXScopeConstant host) {
  // Kept, because some programs write over their name.
  static Immortal<std::string> program(program_invocation_short_name);
  return ScopeFolder(user, host) + "/Programs/" + *program + ".json";
}

}  // namespace lumivane
