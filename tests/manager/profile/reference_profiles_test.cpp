// Profiles that outside tools made: each opens, names itself, copies exactly and knows its digest.
#include <openssl/evp.h>

#include <map>

#include "tests/manager/profile/fixtures.h"

namespace lumivane::test {
namespace {

namespace fs = std::filesystem;

const fs::path kFolder = LUMIVANE_REFERENCE_PROFILES;

// As the files' description tags spell them.
const std::map<std::string, std::string> kDescriptions = {
    {"cinema-v4.icc", "Cinema primaries, parametric curves"},
    {"display-table.icc", "Table display"},
    {"gray-lab.icc", "Gray, Lab connection"},
    {"gray-xyz.icc", "Gray, XYZ connection"},
    {"heavy-press-v4.icc", "Heavy-gain press, version 4"},
    {"press-v4.icc", "Coated press, version 4"},
    {"press.icc", "Coated press"},
    {"printer-rgb.icc", "RGB printer"},
    {"rec2020.icc", "Rec. 2020"},
    {"srgb.icc", "sRGB"},
    {"wide-gamma22.icc", "Wide gamut, gamma 2.2"},
};

// The digest over the file with its flags, rendering intent and identifier zeroed, taken here
// from the bytes of the file rather than from anything the library streams.
Bytes IdentifierOf(Bytes file) {
  std::fill_n(file.begin() + 44, 4, 0);
  std::fill_n(file.begin() + 64, 4, 0);
  std::fill_n(file.begin() + 84, 16, 0);
  Bytes digest(16);
  EXPECT_EQ(EVP_Digest(file.data(), file.size(), digest.data(), nullptr, EVP_md5(), nullptr), 1);
  return digest;
}

Bytes DigestOf(CMProfileRef profile) {
  Bytes digest(16);
  EXPECT_EQ(CMGetProfileMD5(profile, digest.data()), 0);
  return digest;
}

std::string DescriptionOf(CMProfileRef profile) {
  PXStringRef text = nullptr;
  EXPECT_EQ(CMCopyProfileDescriptionString(profile, &text), 0);
  const std::string description = text != nullptr ? PXStringUTF8(text) : "";
  PXRelease(text);
  return description;
}

TEST(ReferenceProfiles, OpenDescribeCopyExactlyAndMatchTheirDigest) {
  if (!fs::is_directory(kFolder)) GTEST_SKIP() << kFolder << " is missing";
  const fs::path copies = NewFolder();
  size_t seen = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kFolder)) {
    if (entry.path().extension() != ".icc") continue;
    const std::string name = entry.path().filename();
    SCOPED_TRACE(name);
    ++seen;
    const Bytes file = ReadFile(entry.path());
    const Ref<CMProfile> profile = OpenAt(PathLocation(entry.path()));

    const std::string description = DescriptionOf(profile.get());
    EXPECT_FALSE(description.empty());
    if (kDescriptions.contains(name)) {
      EXPECT_EQ(description, kDescriptions.at(name));
    }

    const CMProfileLocation copy = PathLocation(copies / name);
    EXPECT_EQ(CMCopyProfile(nullptr, &copy, profile.get()), 0);
    EXPECT_TRUE(ReadFile(copies / name) == file);
    EXPECT_TRUE(FileForm(profile) == file);

    const Bytes identifier = IdentifierOf(file);
    EXPECT_EQ(DigestOf(profile.get()), identifier);
    // A version-4 file carries the digest that its maker computed, which is believed as it is; so
    // the library computes it only once it is gone.
    if (file[8] >= 4) {
      EXPECT_EQ(Bytes(&file[84], &file[100]), identifier);
    }
    Bytes unstamped = file;
    std::fill_n(unstamped.begin() + 84, 16, 0);
    EXPECT_EQ(DigestOf(FromBytes(unstamped).get()), identifier);
  }
  EXPECT_GE(seen, kDescriptions.size());
}

}  // namespace
}  // namespace lumivane::test
