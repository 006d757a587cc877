/*
 * Copies a built plug-in into the test's root, writes a manifest beside it, and loads the copy to
 * reach the script object that it exports. Within one process dlopen answers the same object for
 * the same file, so a change made through the returned script is seen by whoever else loads that
 * copy.
 */
#include "tests/support/plugins.h"

#include <dlfcn.h>

#include <fstream>
#include <stdexcept>

#include "tests/support/sandbox.h"

namespace lumivane::test {

namespace fs = std::filesystem;

fs::path InstallBundle(const fs::path& bundle, std::string_view plugin, const Manifest& manifest) {
  const fs::path folder = Root() / bundle;
  const std::string file = std::string(plugin) + ".so";
  fs::create_directories(folder);
  // A copy that is loaded keeps its own file; it is not written over.
  fs::remove(folder / file);
  // copy_file fails if the target exists, which is another reason for the removal above.
  fs::copy_file(fs::path(LUMIVANE_TEST_PLUGIN_FOLDER) / file, folder / file);
  std::ofstream(folder / "bundle.json")
      << R"({"type": ")" << manifest.type << R"(", "signature": ")" << manifest.signature
      << R"(", "version": )" << manifest.version << R"(, "name": ")" << manifest.name
      << R"(", "description": ")" << manifest.description << R"("})";
  return folder / file;
}

void* SymbolOf(const fs::path& code, const char* name) {
  // RTLD_LOCAL keeps plug-ins apart that export the same names, such as `script`. The handle stays
  // open, so the addresses found through it remain valid.
  void* handle = dlopen(code.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw std::runtime_error(dlerror());
  return dlsym(handle, name);
}

CMMScript& ScriptOf(const fs::path& code) {
  return *static_cast<CMMScript*>(SymbolOf(code, "script"));
}

// The type's four characters name the folder and fill the manifest's signature; the manifest's
// other members keep their defaults.
CMMScript& InstallCMM(CMFourCC type, CMMEntries entries) {
  const std::string signature = FourCCText(type);
  return ScriptOf(InstallBundle("local/Lumivane/CMMs/" + signature,
                                entries == CMMEntries::kAll ? "full_cmm" : "list_cmm",
                                {signature}));
}

}  // namespace lumivane::test
