// Putting a profile, or a stream that holds one, into a store.
#include <algorithm>
#include <array>
#include <cstring>

#include "manager/profile/flatten.h"
#include "manager/profile/profile.h"
#include "manager/profile/scratch.h"
#include "manager/storage/transfer.h"
#include "platform/base/big_endian_reader.h"
#include "platform/objects/values.h"

namespace lumivane {
namespace {

// The header and the tag count: a stream of the smallest profile that the library writes, one
// without tags, holds them and no more.
constexpr uint32_t kFirstUnflattenedBytes = kProfileHeadSize;

struct WritePosition {
  ProfileAccessor& store;
  uint64_t offset = 0;
};

struct FillPosition {
  std::span<uint8_t> bytes;
  size_t offset = 0;
};

CMCallbackStatus WriteToBytes(FlattenCommand command, int32_t* size, void* data, void* refCon) {
  if (command != kFlattenWrite) return kCMSuccess;
  auto& position = *static_cast<FillPosition*>(refCon);
  return static_cast<CMCallbackStatus>(Guarded([&] {
    const ByteView block = ViewBytes(data, *size);
    Require(block.size() <= position.bytes.size() - position.offset, kCMEndOfData);
    std::ranges::copy(block, position.bytes.begin() + position.offset);
    position.offset += block.size();
  }));
}

CMCallbackStatus WriteToStore(FlattenCommand command, int32_t* size, void* data, void* refCon) {
  if (command != kFlattenWrite) return kCMSuccess;
  auto& position = *static_cast<WritePosition*>(refCon);
  return static_cast<CMCallbackStatus>(Guarded([&] {
    position.store.IOWrite(ViewBytes(data, *size), position.offset);
    position.offset += *size;
  }));
}

void WriteProfile(ProfileObject& profile, ProfileAccessor& store, bool isNew) {
  // A header may be given any version, but a file that opening would refuse is not saved.
  Require(HasKnownVersion(profile.header), kCMMalformedProfile);
  FillStore(store, SizeToWrite(profile), isNew, [&] {
    WritePosition position{store};
    FlattenProfile(profile, WriteToStore, &position, FlattenForm::kFile);
    store.IOClose();
  });
}

void UpdateProfile(ProfileObject& profile) {
  if (!profile.isNew && !profile.tagsModified && !profile.headerModified) return;
  if (profile.location) {
    WriteProfile(profile, *profile.location, profile.isNew);
  } else if (profile.tagsModified) {
    // The flag that is about to go is all that says the size is stale.
    UpdateProfileSize(profile);
  }
  profile.isNew = profile.tagsModified = profile.headerModified = profile.md5Valid = false;
}

void CopyToLocation(ProfileObject& profile, const CMProfileLocation& location) {
  LocationCheck(location, LocationUse::kNew);
  const AccessorPtr store = IOAlloc(location);
  store->IOForbidMoving();
  WriteProfile(profile, *store, true);
}

void Unflatten(ProfileAccessor& source, ProfileAccessor& target) {
  std::array<uint8_t, kFirstUnflattenedBytes> first;
  source.IOOpen(OpenMode::kRead);
  source.IORead(first, 0);
  const uint32_t size = BigEndianReader(first).U32();
  Require(size >= first.size() && size <= kLargestStore, kCMEndOfData);
  Require(size <= kLargestProfile, kCMMalformedProfile);  // what could not be opened is not made

  FillStore(target, size, true, [&] {
    target.IOWrite(first, 0);
    IOCopyPartial(source, target, first.size(), first.size(), size - first.size());
  });
}

// Without this the caller could neither find nor free a block that was made or moved.
void ReportBlock(const ProfileAccessor& store, CMProfileLocation& location) {
  const ProfileLocationKind kind = store.IOLocationType();
  if (kind == kLocationHandle || kind == kLocationPointer) {
    std::memcpy(&location, store.IOLocationPtr(), LocationSize(kind));
  }
}

}  // namespace
}  // namespace lumivane

using namespace lumivane;

CMStatus CMUpdateProfile(CMProfileRef profile) {
  return Guarded([&] { UpdateProfile(ValidProfile(profile)); });
}

CMStatus CMCopyProfile(CMProfileRef* target, const CMProfileLocation* location,
                       CMProfileRef source) {
  SetIfWanted(target, nullptr);
  return Guarded([&] {
    ProfileObject& original = ValidProfile(source);
    if (target != nullptr) {
      // The copy is the caller's even when its first write fails; a later update may succeed.
      Ref<ProfileObject> copy = CMNewAccessFromAnother(original, location);
      ProfileObject& made = *copy;
      *target = HandOut(std::move(copy));
      UpdateProfile(made);
    } else if (NamedLocation(location) != nullptr) {
      CopyToLocation(original, *location);
    }
  });
}

PXDataRef CMProfileCopyICCData(const PXAllocator* allocator, CMProfileRef profile) {
  return GuardedValue([&] {
    ProfileObject& valid = ValidProfile(profile);
    Ref<PXData> data = MakeObject<PXData>(SizeToWrite(valid), allocator);
    // Streamed into the data itself: no location may write into a buffer.
    FillPosition position{data->BytesToFill()};
    FlattenProfile(valid, WriteToBytes, &position, FlattenForm::kFile);
    Require(position.offset == position.bytes.size(), kCMEndOfData);
    return data.Detach();
  });
}

CMStatus NCMUnflattenProfile(CMProfileLocation* target, CMFlattenUPP procedure, void* refCon,
                             CMBoolean* preferredCMMNotFound) {
  SetIfWanted(preferredCMMNotFound, false);
  if (target == nullptr || procedure == nullptr) return kCMBadParameter;
  return Guarded([&] {
    AccessorPtr source = IOAllocFlattenSource(procedure, refCon);
    AccessorPtr store = IOAlloc(*target);
    const CMStatus copied = Guarded([&] { Unflatten(*source, *store); });
    ReportBlock(*store, *target);
    source.reset();
    const CMStatus closed = IODispose(std::move(store));
    return copied != kCMSuccess ? copied : closed;
  });
}
