// Installs the plug-ins of tests/plugins in the test's private world. The library reads its plug-in
// folders once, so a test installs all that it needs before anything else.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "lumivane/icc.h"
#include "tests/plugins/scripted_cmm.h"

namespace lumivane::test {

// The texts go into the JSON as they are.
struct Manifest {
  std::string signature;
  uint32_t version = 1;
  std::string name = "Test plug-in";
  std::string description = "Made for a test";
  std::string type = "CMM ";
};

// Makes `bundle`, a path below Root(), from a copy of what lumivane_test_plugin built under the
// name `plugin`. Answers the path of the copy.
std::filesystem::path InstallBundle(const std::filesystem::path& bundle, std::string_view plugin,
                                    const Manifest& manifest);

// Loads the plug-in at `code`, and answers the address of what it exports as `name`.
void* SymbolOf(const std::filesystem::path& code, const char* name);

// The plug-in must be a scripted CMM.
CMMScript& ScriptOf(const std::filesystem::path& code);

enum class CMMEntries { kListsOnly, kAll };

// Installs a scripted CMM of that type. A profile names it in its header's cmmType, a set in its
// cmm.
CMMScript& InstallCMM(CMFourCC type, CMMEntries entries = CMMEntries::kAll);

}  // namespace lumivane::test
