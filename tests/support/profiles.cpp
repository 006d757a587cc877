/*
 * Wraps the profile calls of the C interface so that tests can use their results as values. The
 * opening helpers fill a `Ref` through `Out()`; the others read or change the profile behind one.
 * An EXPECT records a failure and lets the function run on, so a caller may still get an empty or
 * zeroed result in a test that has already failed.
 */
#include "tests/support/profiles.h"

namespace lumivane::test {

Ref<CMProfile> OpenAt(const CMProfileLocation& location) {
  Ref<CMProfile> profile;
  EXPECT_EQ(CMOpenProfile(profile.Out(), &location), kCMSuccess);
  return profile;
}

Ref<CMProfile> FromBytes(const Bytes& bytes) {
  Ref<CMProfile> profile = OpenAt(BufferLocation(bytes));
  CMPreventProfileUpdate(profile.get());
  return profile;
}

Ref<CMProfile> OpenBuilt(const icc::ProfileBuilder& builder) {
  // A new folder for each call keeps the profiles apart, though their files share one name.
  const std::filesystem::path path = NewFolder() / "profile.icc";
  WriteFile(path, builder.Build());
  return OpenAt(PathLocation(path));
}

Ref<CMProfile> DefaultProfile(CMFourCC space) {
  Ref<CMProfile> profile;
  EXPECT_EQ(CMGetDefaultProfileBySpace(space, profile.Out()), kCMSuccess);
  return profile;
}

Ref<CMProfile> EmptyProfile(const CMProfileLocation* location) {
  Ref<CMProfile> profile;
  EXPECT_EQ(CMNewProfile(profile.Out(), location), kCMSuccess);
  return profile;
}

Ref<CMProfile> WithTag(icTagSignature tag, const Bytes& bytes) {
  Ref<CMProfile> profile = EmptyProfile();
  PutTag(profile, tag, bytes);
  return profile;
}

icHeader HeaderOf(CMProfileRef profile) {
  icHeader header{};
  EXPECT_EQ(CMGetProfileHeader(profile, &header), kCMSuccess);
  return header;
}

Bytes FileForm(CMProfileRef profile) {
  const auto data = Ref<PXData>::Adopt(CMProfileCopyICCData(nullptr, profile));
  EXPECT_TRUE(data);
  return {PXDataBytes(data.get()), PXDataBytes(data.get()) + PXDataSize(data.get())};
}

Bytes TagOf(const Ref<CMProfile>& profile, icTagSignature tag) {
  uint32_t size = 0;
  // Without a buffer the call only gives the size, which the second call needs.
  EXPECT_EQ(CMGetProfileElement(profile.get(), tag, &size, nullptr), kCMSuccess);
  Bytes bytes(size);
  EXPECT_EQ(CMGetProfileElement(profile.get(), tag, &size, bytes.data()), kCMSuccess);
  return bytes;
}

void PutTag(const Ref<CMProfile>& profile, icTagSignature tag, const Bytes& bytes) {
  EXPECT_EQ(CMSetProfileElement(profile.get(), tag, bytes.size(), bytes.data()), kCMSuccess);
}

Bytes Pattern(size_t size, size_t first) {
  Bytes bytes(size);
  // The bytes run from 1 to 251 and are never 0, so a zeroed block shows too. With `first` at 250
  // they start 251, 1, 2.
  for (size_t i = 0; i < size; ++i) bytes[i] = 1 + (first + i) % 251;
  return bytes;
}

}  // namespace lumivane::test
