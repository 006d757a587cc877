/*
 * Finds an application's executable in the library folders and starts it as a detached child.
 * FindApplication yields a path that has passed TrustedPath, and LaunchApplication builds the
 * argument list for whatever path it is given. Spawn then starts the child with a clean signal
 * state, and a background thread reaps it.
 */
#include "platform/launcher/launcher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/base/background_thread.h"
#include "platform/base/status.h"
#include "platform/files/file.h"
#include "platform/files/path.h"
#include "platform/files/trust.h"
#include "platform/folders/folders.h"

namespace lumivane {
namespace {

std::string ParameterArgument(LaunchParameter parameter) {
  // Two hex digits for each byte and the final NUL; a value of 42 becomes 0000002a.
  char digits[2 * sizeof parameter.value + 1];
  std::snprintf(digits, sizeof digits, "%08x", parameter.value);
  return "--parameter=" + FourCCText(parameter.type) + ":" + digits;
}

// Answers an errno value.
int Spawn(pid_t& child, char* const arguments[]) {
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Blocked and ignored signals outlast an exec, so without these two settings the child would
  // inherit the caller's.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // The mask and the defaults set above count only with their flags here.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Closes descriptors 3 and up in the child, even those the caller opened without close-on-exec.
  int error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  if (error == 0) {
    error = posix_spawn(&child, arguments[0], &actions, &attributes, arguments, environ);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error;
}

}  // namespace

std::string FindApplication(std::string_view identifier) {
  for (const PXFolderDomain domain : kAllDomains) {
    if (!MayHoldCode(domain)) continue;
    const std::string top = LibraryFolder(domain);
    const std::string path = JoinPath(JoinPath(top, "Lumivane/Applications"), identifier);
    // An item that is missing or not trusted does not end the search; the next domain gets its
    // turn.
    if (std::optional<std::string> trusted = TrustedPath(path, top)) return *std::move(trusted);
  }
  Fail(kCMFileNotFound);
}

void LaunchApplication(const std::string& path, std::optional<LaunchParameter> parameter) {
  std::string program = path;
  std::string argument = parameter ? ParameterArgument(*parameter) : "";
  // Without a parameter the list already ends at its second entry.
  char* const arguments[] = {program.data(), parameter ? argument.data() : nullptr, nullptr};
  pid_t child = 0;
  if (const int error = Spawn(child, arguments); error != 0) Fail(StatusFromErrno(error));

  // The caller does not know of the child, so it will not reap it. The launch stands either way.
  Guarded([child] { StartBackgroundThread([child] { waitpid(child, nullptr, 0); }); });
}

}  // namespace lumivane
