/*
 * Keeps all files of a test process under one temporary folder, made on the first call to Root().
 * Sandbox names that folder in the environment and deletes it at the end. Root() still returns the
 * old path afterwards, so NewFolder() would then throw.
 */
#include "tests/support/sandbox.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lumivane::test {
namespace {

std::filesystem::path NewFolderIn(const std::filesystem::path& parent) {
  // mkdtemp replaces the X's in place, so `name` ends up as the real path.
  std::string name = parent / "lumivane-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make " + name);
  return name;
}

}  // namespace

const std::filesystem::path& Root() {
  static const std::filesystem::path root = NewFolderIn(std::filesystem::temp_directory_path());
  return root;
}

Sandbox::Sandbox() { setenv("LUMIVANE_ROOT", Root().c_str(), 1); }

Sandbox::~Sandbox() {
  // With an error code, remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(Root(), ignored);
}

std::filesystem::path NewFolder() { return NewFolderIn(Root()); }

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void WriteFile(const std::filesystem::path& path, ByteView bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

CMProfileLocation PathLocation(const std::filesystem::path& path) {
  CMProfileLocation location{kLocationPath, {}};
  // copy() adds no terminator. The zeroed last byte serves as one, and longer paths are cut.
  path.native().copy(location.body.path, sizeof location.body.path - 1);
  return location;
}

CMProfileLocation BufferLocation(ByteView bytes) {
  CMProfileLocation location{kLocationBuffer, {}};
  location.body.buffer = {const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())};
  return location;
}

}  // namespace lumivane::test
