// The header and the tags, as callers read and edit them.
#include "lumivane/elements.h"

#include <algorithm>

#include "manager/profile/flatten.h"
#include "manager/profile/profile.h"
#include "manager/profile/scratch.h"
#include "manager/storage/transfer.h"
#include "platform/base/numeric.h"

namespace lumivane {
namespace {

// Null when the tag is missing.
TagEntry* FindElement(ProfileObject& profile, icTagSignature signature) {
  // Every lookup by signature passes here, so 0 is refused for reading, adding and removing alike.
  // The pointer returned leads into profile.tags, and adding or removing a tag can make it
  // invalid.
  Require(signature != 0, kCMBadParameter);
  const auto tag = std::ranges::find(profile.tags, signature, &TagEntry::signature);
  return tag != profile.tags.end() ? &*tag : nullptr;
}

TagEntry& ExistingElement(ProfileObject& profile, icTagSignature signature) {
  TagEntry* tag = FindElement(profile, signature);
  Require(tag != nullptr, kCMTagNotFound);
  return *tag;
}

// A new entry has offset 0 and size 0: it covers no bytes, and its first write places it at the
// end of the store. Adding it can move the other entries, so references to them must not be held
// across this call.
TagEntry& FindOrAddElement(ProfileObject& profile, icTagSignature signature) {
  if (TagEntry* tag = FindElement(profile, signature)) return *tag;
  profile.tags.push_back({signature, 0, 0});
  profile.NoteTagsChanged();
  return profile.tags.back();
}

// Callers count tags from 1, while RemoveIndTag takes a position from 0.
TagEntry& ElementAt(ProfileObject& profile, uint32_t index) {
  Require(index >= 1 && index <= profile.tags.size(), kCMIndexOutOfRange);
  return profile.tags[index - 1];
}

void RemoveIndTag(ProfileObject& profile, size_t position) {
  profile.tags.erase(profile.tags.begin() + static_cast<ptrdiff_t>(position));
  profile.NoteTagsChanged();
}

// A tag nested in another, or one without bytes, has data of its own.
bool SharesData(const ProfileObject& profile, const TagEntry& tag) {
  // Two entries of 60 bytes at offset 200 share their data. One of 20 bytes at 200 only lies
  // within the other and does not count.
  return tag.size != 0 && std::ranges::any_of(profile.tags, [&](const TagEntry& other) {
           return &other != &tag && other.offset == tag.offset && other.size == tag.size;
         });
}

// Whether writing the tag's bytes could change another tag.
bool OverlapsAnother(const ProfileObject& profile, const TagEntry& tag) {
  return std::ranges::any_of(profile.tags, [&](const TagEntry& other) {
    // The ends are exclusive: a tag at 100 to 140 does not overlap one that starts at 140.
    return &other != &tag && other.offset < tag.End() && tag.offset < other.End();
  });
}

// The whole tag's size, for an offset inside it; an empty tag has one at 0.
uint32_t ElementSize(ProfileObject& profile, const TagEntry& tag, uint32_t offset) {
  Require(offset == 0 || offset < tag.size, kCMIndexOutOfRange);
  // A table entry can claim bytes past the end of the store, so its size is reported only if the
  // store really holds them. An empty tag claims none.
  Require(tag.size == 0 || tag.End() <= profile.scratch->IOGetSize(), kCMIndexOutOfRange);
  return tag.size;
}

// How many of `wanted` bytes a read at `offset` yields.
uint32_t ReadableCount(const TagEntry& tag, uint32_t offset, uint32_t wanted) {
  // Asking for nothing succeeds at any offset. Otherwise a read is cut at the tag's end: 20 bytes
  // wanted at offset 30 of a 40-byte tag yield 10.
  if (wanted == 0) return 0;
  Require(offset < tag.size, kCMIndexOutOfRange);
  return std::min(wanted, tag.size - offset);
}

void GetElement(ProfileObject& profile, const TagEntry& tag, uint32_t offset, uint32_t* size,
                void* data) {
  // Without a buffer this is a question about size, and the answer is the whole tag's size even
  // when the offset is not 0.
  if (data == nullptr) {
    SetIfWanted(size, 0);
    return SetIfWanted(size, ElementSize(profile, tag, offset));
  }
  // The caller's size is its buffer's capacity. It is set to 0 as it is taken, so that a refused
  // offset leaves 0 there. Without a size, the buffer must hold all that is left of the tag from
  // the offset.
  const uint32_t wanted = size != nullptr ? std::exchange(*size, 0) : tag.size;
  if (const uint32_t count = ReadableCount(tag, offset, wanted); count != 0) {
    profile.scratch->IORead({static_cast<uint8_t*>(data), count}, uint64_t{tag.offset} + offset,
                            size);
  }
}

// A change of one tag: it keeps its first `keptSize` bytes, takes `bytes` at `offset`, and is zero
// elsewhere.
struct Edit {
  // Has 64 bits because an offset plus a size can exceed 32. Such a sum is larger than any tag's
  // present size, so SetElement passes it on to EditAtEnd and ScratchSetSize uncut.
  uint64_t newSize;
  uint32_t keptSize = 0;
  uint32_t offset = 0;
  ByteView bytes = {};
};

// Nothing of the old tag is kept. The bytes are only viewed, so the caller's data must last until
// the edit is done.
Edit Replacing(const void* data, uint32_t size) {
  Require(size != 0 && data != nullptr, kCMBadParameter);
  return {.newSize = size, .bytes = ViewBytes(data, size)};
}

// A tag that reached past the end of the store must not take the bytes added there for its own.
void KeepStrayTagsOutside(ProfileObject& profile, uint32_t oldStoreSize) {
  // If the store ended at 350, a tag claiming 300 to 400 would take in 50 of the new bytes. Moved
  // to kLargestStore, it stays unreadable. The edited tag may be moved too, but SetElement then
  // gives it its new offset.
  for (TagEntry& tag : profile.tags) {
    if (tag.size != 0 && tag.End() > oldStoreSize) tag.offset = kLargestStore;
  }
}

// Makes room at the end of the store, and answers where the edited tag lies.
uint32_t EditAtEnd(ProfileObject& profile, const TagEntry& tag, const Edit& edit, bool overlaps) {
  const uint32_t storeSize = profile.scratch->IOGetSize();
  // The last tag grows where it is, or writing one piece by piece would copy it for every piece.
  const bool grows = !overlaps && tag.End() == storeSize && edit.keptSize == tag.size;
  const uint64_t start = grows ? tag.offset : RoundUp(storeSize, kTagAlignment);

  ScratchSetSize(profile, start + edit.newSize);
  ProfileAccessor& store = *profile.scratch;
  try {
    // The kept bytes go first, since the new ones may replace some of them.
    if (!grows) IOCopyPartial(store, store, tag.offset, start, edit.keptSize);
    store.IOWrite(edit.bytes, start + edit.offset);
  } catch (...) {
    // The entry still has its old offset and size, so cutting the store back to its former size is
    // enough. Guarded holds back a second failure, so that the first one reaches the caller.
    Guarded([&] { store.IOSetSize(storeSize); });
    throw;
  }
  KeepStrayTagsOutside(profile, storeSize);
  return start;
}

void SetElement(ProfileObject& profile, TagEntry& tag, const Edit& edit) {
  const uint32_t storeSize = profile.scratch->IOGetSize();
  // Bytes that are to be kept must exist in the store. An edit that keeps none may replace even a
  // tag that lies outside it.
  Require(edit.keptSize == 0 || uint64_t{tag.offset} + edit.keptSize <= storeSize, kCMEndOfData);

  const bool overlaps = OverlapsAnother(profile, tag);
  // Writing in place needs bytes that no other tag uses and a new size that fits both the old tag
  // and the store. A 40-byte tag at 200 that becomes 24 bytes stays at 200, and the 16 bytes after
  // it remain in the store unused. Otherwise the tag moves to the end or grows there, and a tag
  // that shared its bytes keeps the old ones.
  if (!overlaps && edit.newSize <= tag.size && tag.offset + edit.newSize <= storeSize) {
    profile.scratch->IOWrite(edit.bytes, uint64_t{tag.offset} + edit.offset);
  } else {
    tag.offset = EditAtEnd(profile, tag, edit, overlaps);
  }
  // Offset and size change only after the bytes are written, so a failed write leaves the entry as
  // it was.
  tag.size = edit.newSize;
  profile.NoteTagsChanged();
}

// Runs `change` on the tag; one that had to be added for it goes again if it fails.
template <class Change>
void ChangeOrAdd(ProfileObject& profile, icTagSignature signature, Change change) {
  const size_t countBefore = profile.tags.size();
  // The reference is held while `change` runs, so `change` must not add or remove tags.
  TagEntry& tag = FindOrAddElement(profile, signature);
  try {
    change(tag);
  } catch (...) {
    // A new entry is appended, so its position equals the earlier count. An entry that was there
    // before stays.
    if (profile.tags.size() > countBefore) RemoveIndTag(profile, countBefore);
    throw;
  }
}

}  // namespace

icHeader ReadHeader(CMProfileRef profile) {
  ProfileObject& valid = ValidProfile(profile);
  // The size is brought up to date before the MD5, because a profile's identifier is computed over
  // its header too, size included.
  UpdateProfileSize(valid);
  if (valid.CarriesIdentifier()) UpdateProfileMD5(valid);
  icHeader header = valid.header;
  // Only the copy handed out is cleared, not the profile's own header.
  if (!valid.CarriesIdentifier()) std::ranges::fill(header.profileID, 0);
  return header;
}

void WriteHeader(CMProfileRef profile, const icHeader& header) {
  ProfileObject& valid = ValidProfile(profile);
  // The size follows from the profile's content and the magic is fixed, so the caller's values for
  // these two are dropped.
  const uint32_t size = valid.header.size;
  valid.header = header;
  valid.header.size = size;
  valid.header.magic = kCMProfileMagic;
  valid.NoteHeaderChanged();
}

bool HasTag(CMProfileRef profile, icTagSignature tag) {
  return FindElement(ValidProfile(profile), tag) != nullptr;
}

Bytes ReadTag(CMProfileRef profile, icTagSignature tag) {
  ProfileObject& valid = ValidProfile(profile);
  const TagEntry& entry = ExistingElement(valid, tag);
  // ElementSize refuses a tag that reaches past the store before memory is taken for it. An empty
  // tag yields no bytes and no error.
  return ReadTagPart(profile, tag, 0, ElementSize(valid, entry, 0));
}

Bytes ReadTagPart(CMProfileRef profile, icTagSignature tag, uint32_t offset, uint32_t limit) {
  ProfileObject& valid = ValidProfile(profile);
  const TagEntry& entry = ExistingElement(valid, tag);
  const uint32_t count = ReadableCount(entry, offset, limit);
  if (count == 0) return {};
  const uint64_t start = uint64_t{entry.offset} + offset;
  // Only the part that is read has to lie in the store, not the whole tag. The sum has 64 bits, so
  // a large offset cannot wrap round and pass.
  Require(start + count <= valid.scratch->IOGetSize(), kCMAccessRefused);
  Bytes bytes(count);
  valid.scratch->IORead(bytes, start);
  return bytes;
}

// Goes through the public call, so empty `bytes` are refused as a bad parameter, and a failing
// status is thrown again here.
void WriteTag(CMProfileRef profile, icTagSignature tag, ByteView bytes) {
  Check(CMSetProfileElement(profile, tag, CheckedSize(bytes.size(), kCMOutOfMemory), bytes.data()));
}

}  // namespace lumivane

using namespace lumivane;

CMStatus CMGetProfileHeader(CMProfileRef profile, icHeader* header) {
  if (!CheckValidProfile(profile)) return kCMInvalidProfile;
  if (header == nullptr) return kCMBadParameter;
  return Guarded([&] { *header = ReadHeader(profile); });
}

CMStatus CMSetProfileHeader(CMProfileRef profile, const icHeader* header) {
  if (!CheckValidProfile(profile)) return kCMInvalidProfile;
  if (header == nullptr) return kCMBadParameter;
  return Guarded([&] { WriteHeader(profile, *header); });
}

// A missing tag is no failure: the call succeeds and *found is false.
CMStatus CMProfileElementExists(CMProfileRef profile, icTagSignature tag, CMBoolean* found) {
  return Guarded([&] { SetIfWanted(found, HasTag(profile, tag)); });
}

CMStatus CMCountProfileElements(CMProfileRef profile, uint32_t* count) {
  const ProfileObject* valid = CheckValidProfile(profile);
  if (valid == nullptr) return kCMInvalidProfile;
  if (count == nullptr) return kCMBadParameter;
  *count = valid->tags.size();
  return kCMSuccess;
}

CMStatus CMGetIndProfileElementInfo(CMProfileRef profile, uint32_t index, icTagSignature* tag,
                                    uint32_t* size, CMBoolean* shared) {
  return Guarded([&] {
    ProfileObject& valid = ValidProfile(profile);
    const TagEntry& entry = ElementAt(valid, index);
    SetIfWanted(tag, entry.signature);
    // The check that the tag lies in the store runs only when the size is asked for. Without it,
    // the signature and the sharing of a stray tag can still be learned.
    if (size != nullptr) GetElement(valid, entry, 0, size, nullptr);
    if (shared != nullptr) *shared = SharesData(valid, entry);
  });
}

CMStatus CMGetProfileElement(CMProfileRef profile, icTagSignature tag, uint32_t* size, void* data) {
  return CMGetPartialProfileElement(profile, tag, 0, size, data);
}

CMStatus CMGetPartialProfileElement(CMProfileRef profile, icTagSignature tag, uint32_t offset,
                                    uint32_t* size, void* data) {
  return Guarded([&]() -> CMStatus {
    // Asking for a tag that may be missing is common, and too cheap to be worth an exception.
    ProfileObject& valid = ValidProfile(profile);
    const TagEntry* entry = FindElement(valid, tag);
    if (entry == nullptr) return kCMTagNotFound;
    GetElement(valid, *entry, offset, size, data);
    return kCMSuccess;
  });
}

CMStatus CMGetIndProfileElement(CMProfileRef profile, uint32_t index, uint32_t* size, void* data) {
  return Guarded([&] {
    ProfileObject& valid = ValidProfile(profile);
    GetElement(valid, ElementAt(valid, index), 0, size, data);
  });
}

CMStatus CMSetProfileElement(CMProfileRef profile, icTagSignature tag, uint32_t size,
                             const void* data) {
  return Guarded([&] {
    ProfileObject& valid = ValidProfile(profile);
    // The arguments are checked before ChangeOrAdd, so a bad one adds no tag.
    const Edit edit = Replacing(data, size);
    ChangeOrAdd(valid, tag, [&](TagEntry& entry) { SetElement(valid, entry, edit); });
  });
}

CMStatus CMSetPartialProfileElement(CMProfileRef profile, icTagSignature tag, uint32_t offset,
                                    uint32_t size, const void* data) {
  return Guarded([&] {
    ProfileObject& valid = ValidProfile(profile);
    Require(size != 0 && data != nullptr, kCMBadParameter);
    TagEntry& entry = FindOrAddElement(valid, tag);
    // All present bytes are kept and the tag never shrinks. Writing 20 bytes at offset 30 of a
    // 40-byte tag makes it 50, while 5 bytes at offset 10 leave it at 40.
    SetElement(valid, entry,
               {.newSize = std::max<uint64_t>(entry.size, uint64_t{offset} + size),
                .keptSize = entry.size,
                .offset = offset,
                .bytes = ViewBytes(data, size)});
  });
}

CMStatus CMSetIndProfileElement(CMProfileRef profile, uint32_t index, uint32_t size,
                                const void* data) {
  return Guarded([&] {
    ProfileObject& valid = ValidProfile(profile);
    const Edit edit = Replacing(data, size);
    // An index can only name a tag that exists, so there is no added entry to take back on
    // failure.
    SetElement(valid, ElementAt(valid, index), edit);
  });
}

CMStatus CMSetProfileElementSize(CMProfileRef profile, icTagSignature tag, uint32_t size) {
  return Guarded([&] {
    ProfileObject& valid = ValidProfile(profile);
    Require(size != 0, kCMBadParameter);
    ChangeOrAdd(valid, tag, [&](TagEntry& entry) {
      // No bytes are written, only the extent changes. From 40 to 24 the first 24 are kept, from
      // 40 to 64 all 40 are, and a tag just added keeps 0.
      SetElement(valid, entry, {.newSize = size, .keptSize = std::min(entry.size, size)});
    });
  });
}

CMStatus CMSetProfileElementReference(CMProfileRef profile, icTagSignature existingTag,
                                      icTagSignature newTag) {
  return Guarded([&] {
    ProfileObject& valid = ValidProfile(profile);
    Require(newTag != 0, kCMBadParameter);
    // Taken as a copy, because adding the new entry can move the whole table.
    const TagEntry existing = ExistingElement(valid, existingTag);
    // Both entries now name the same bytes. A later write through either finds the overlap and
    // goes to the end of the store, so the other keeps its content. If `newTag` existed, only its
    // entry is replaced.
    FindOrAddElement(valid, newTag) = {newTag, existing.offset, existing.size};
    valid.NoteTagsChanged();
  });
}

CMStatus CMRemoveProfileElement(CMProfileRef profile, icTagSignature tag) {
  return Guarded([&] {
    ProfileObject& valid = ValidProfile(profile);
    // The entry's distance from the start of the table is its position. Only the entry goes: its
    // bytes stay in the store, where another tag may use them.
    RemoveIndTag(valid, &ExistingElement(valid, tag) - valid.tags.data());
  });
}
