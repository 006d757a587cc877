// Bytes as the profile cache.
#include <cstring>

#include "fuzz/harness.h"
#include "fuzz/stored_files.h"

namespace lumivane::fuzz {
namespace {

// Reads all that a caller may.
CMCallbackStatus Visit(ProfileIterationInfo* info, void* refCon) {
  Bytes& seen = *static_cast<Bytes*>(refCon);
  const auto read = [&](const void* bytes, size_t size) {
    if (bytes != nullptr) seen.assign(ViewBytes(bytes, size).begin(), ViewBytes(bytes, size).end());
  };
  read(info->unicodeName, info->unicodeCount * sizeof(uint16_t));
  if (info->asciiName != nullptr) read(info->asciiName, std::strlen(info->asciiName));
  read(info->makeAndModel, sizeof *info->makeAndModel);
  read(info->digest, sizeof info->header.profileID);
  return kCMSuccess;
}

}  // namespace

void Fuzz(ByteView input) {
  static const std::filesystem::path cache = MakeCacheFile();
  test::WriteFile(cache, input);
  Bytes seen;
  uint32_t seed = 0;
  uint32_t count = 0;
  Insist(CMIterateLumivaneFolder(Visit, &seed, &count, &seen) == kCMSuccess);
}

}  // namespace lumivane::fuzz
