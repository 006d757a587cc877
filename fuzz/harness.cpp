#include "fuzz/harness.h"

#include <algorithm>

#include "tests/support/sandbox.h"

namespace lumivane::fuzz {

uint8_t Choices::Byte() {
  if (bytes_.empty()) return 0;
  const uint8_t byte = bytes_.front();
  bytes_ = bytes_.subspan(1);
  return byte;
}

void Choices::Fill(std::span<uint8_t> bytes) {
  for (uint8_t& byte : bytes) byte = Byte();
}

Choices ChoicesInHeader(ByteView profile) {
  return Choices(profile.first(sizeof(icHeader)).subspan(offsetof(icHeader, profileID)));
}

Ref<CMProfile> Open(ByteView bytes) {
  const CMProfileLocation location = test::BufferLocation(bytes);
  Ref<CMProfile> profile;
  Insist((CMOpenProfile(profile.Out(), &location) == kCMSuccess) == static_cast<bool>(profile));
  // The bytes are not the profile's to write, and may go before it does.
  if (profile) CMPreventProfileUpdate(profile.get());
  return profile;
}

Ref<CMProfile> OpenResized(ByteView bytes) {
  if (bytes.size() < sizeof(icHeader)) return nullptr;
  Bytes resized(bytes.begin(), bytes.end());
  StoreBigEndian<uint32_t>(resized.data(), resized.size());
  return Open(resized);
}

Ref<CMColorWorldObject> MakeWorld(const std::vector<ConcatProfileSpec>& steps, uint32_t flags) {
  Ref<CMColorWorldObject> world;
  NCWConcatColorWorld(world.Out(), test::ProfileSet(steps, flags).get(), nullptr, nullptr);
  return world;
}

CMCallbackStatus Collect(FlattenCommand command, int32_t* size, void* data, void* refCon) {
  if (command == kFlattenWrite) {
    std::ranges::copy(ViewBytes(data, *size), std::back_inserter(*static_cast<Bytes*>(refCon)));
  }
  return kCMSuccess;
}

}  // namespace lumivane::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const lumivane::test::Sandbox sandbox;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  lumivane::fuzz::Fuzz({bytes, size});
  return 0;
}
