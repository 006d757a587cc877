// Every test process runs in a private world, which is removed when it ends.
#pragma once

#include <filesystem>

#include "lumivane/location.h"
#include "platform/base/bytes.h"

namespace lumivane::test {

// The folder that LUMIVANE_ROOT names. Child processes inherit it.
const std::filesystem::path& Root();

// Makes Root() the library's world for as long as it lasts, and removes it then.
struct Sandbox {
  Sandbox();
  ~Sandbox();
};

// A new, empty folder for the test's own files.
std::filesystem::path NewFolder();

Bytes ReadFile(const std::filesystem::path& path);
// Makes the folders on the way.
void WriteFile(const std::filesystem::path& path, ByteView bytes);

CMProfileLocation PathLocation(const std::filesystem::path& path);
// Borrows the bytes.
CMProfileLocation BufferLocation(ByteView bytes);

}  // namespace lumivane::test
