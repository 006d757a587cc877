#include "manager/devices/displays/shared_profiles.h"

#include <algorithm>
#include <cerrno>

#include "lumivane/defaults.h"
#include "lumivane/displays.h"
#include "manager/devices/database/device.h"
#include "manager/profile/profile.h"
#include "platform/base/numeric.h"
#include "platform/files/shared_memory.h"
#include "platform/objects/values.h"

namespace lumivane {
namespace {

constexpr size_t kProfileOffset = 4;
constexpr size_t kSignatureOffset = kProfileOffset + offsetof(icHeader, magic);
constexpr uint16_t kSignatureMask = 0xFFFF;

struct SharedCopy {
  CMFourCC kind;
  const char* name;
  CMFourCC suite;
  uint32_t selector;
};

constexpr SharedCopy kSharedCopies[] = {
    {kSharedSystem, kCMSharedSystemProfile, kCMSuiteDisplay, 0},
    {kSharedGray, kCMSharedGrayProfile, kCMSuiteSpace, kCMSpaceGray},
    {kSharedRGB, kCMSharedRGBProfile, kCMSuiteSpace, kCMSpaceRGB},
    {kSharedGenericGray, kCMSharedGenericGrayProfile, kCMSuiteGeneric, kCMSpaceGray},
    {kSharedGenericRGB, kCMSharedGenericRGBProfile, kCMSuiteGeneric, kCMSpaceRGB},
};

// Asking for display 0 would store a default display, and announce that, in the middle of another
// announcement; the first to be registered would then stay the default.
uint32_t SelectorOf(const SharedCopy& copy) {
  if (copy.suite != kCMSuiteDisplay) return copy.selector;
  return GuardedValue([] { return FindDefaultDevice(kCMDeviceDisplay).id; });
}

Bytes ContentsFor(CMProfileRef profile) {
  const auto data = Ref<PXData>::Adopt(CMProfileCopyICCData(nullptr, profile));
  Require(static_cast<bool>(data), kCMOutOfMemory);
  Bytes contents(RoundUp(kProfileOffset + data->View().size(), sizeof(uint32_t)));
  std::ranges::copy(data->View(), &contents[kProfileOffset]);
  return contents;
}

// Two calibrations of one display may well have equal headers, so every byte counts.
bool IsCurrent(const char* name, ByteView contents) {
  const File object = OpenSharedMemory(name, O_RDONLY);
  if (!object.IsOpen() || object.Size() != contents.size()) return false;
  if (!object.IsOwn() || (object.Status().st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
  Bytes stored(contents.size());
  return object.ReadAt(0, stored) == stored.size() && std::ranges::equal(stored, contents);
}

void Fill(const File& object, Bytes contents) {
  fchmod(object.Descriptor(), kPublicFileMode);  // Whatever the umask.
  const auto signature = Load<uint16_t>(&contents[kSignatureOffset]);
  Store<uint16_t>(&contents[kSignatureOffset], signature ^ kSignatureMask);
  object.Resize(contents.size());
  object.WriteAt(0, contents);
  object.WriteAt(kSignatureOffset, ViewBytes(&signature, sizeof signature));
}

// Readers of the old object keep it whole; readers of the new one find no profile in it too early.
// Only another writer of the user's, who has come first, stops it without a failure.
void Publish(const char* name, Bytes contents) {
  RemoveSharedMemory(name);
  const File object = OpenSharedMemory(name, O_RDWR | O_CREAT | O_EXCL, kPublicFileMode);
  if (!object.IsOpen()) {
    Require(errno == EEXIST, StatusFromErrno(errno));
    return;
  }
  const CMStatus status = Guarded([&] { Fill(object, std::move(contents)); });
  if (status != kCMSuccess) RemoveSharedMemory(name);
  Check(status);
}

struct Outcome {
  CMStatus opening;
  CMStatus publishing;
};

Outcome Update(CMFourCC kind) {
  const auto* copy = std::ranges::find(kSharedCopies, kind, &SharedCopy::kind);
  if (copy == std::end(kSharedCopies)) return {kCMSuccess, kCMSuccess};
  Ref<CMProfile> profile;
  const CMStatus opening =
      _CMGetProfileOfSuite(copy->suite, SelectorOf(*copy), false, profile.Out());
  if (opening != kCMSuccess) return {opening, kCMSuccess};
  return {kCMSuccess, Guarded([&] {
            Bytes contents = ContentsFor(profile.get());
            if (!IsCurrent(copy->name, contents)) Publish(copy->name, std::move(contents));
          })};
}

}  // namespace

CMStatus UpdateSharedProfile(CMFourCC kind) {
  const auto [opening, publishing] = Update(kind);
  return opening != kCMSuccess ? opening : publishing;
}

CMStatus RenewSharedProfile(CMFourCC kind) { return Update(kind).publishing; }

void WithdrawSharedProfile(CMFourCC kind) noexcept {
  const auto* copy = std::ranges::find(kSharedCopies, kind, &SharedCopy::kind);
  // Where another user has taken the name of the user's folder, no copy of the user's is there.
  if (copy != std::end(kSharedCopies)) Guarded([&] { RemoveSharedMemory(copy->name); });
}

}  // namespace lumivane
