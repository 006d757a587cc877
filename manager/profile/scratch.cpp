#include "manager/profile/scratch.h"

#include <algorithm>
#include <array>

#include "manager/storage/transfer.h"
#include "platform/base/numeric.h"

namespace lumivane {
namespace {

constexpr uint32_t kLargestScratchInMemory = 0x100000;

AccessorPtr NewScratch(uint32_t size) {
  AccessorPtr store =
      size <= kLargestScratchInMemory ? IOAllocMemoryHandle() : IOAllocTemporaryFile();
  store->IOCreateAndOpen(size);
  store->IOSetDelete();
  return store;
}

// Tags whose data is shared, nested or overlapping, and so can only move together.
struct Block {
  std::span<TagEntry*> tags;
  uint32_t from;
  uint32_t size;
  uint64_t to = 0;

  uint64_t PackedEnd() const { return to + size; }
};

std::vector<TagEntry*> TagsByOffset(ProfileObject& profile) {
  const uint32_t storeSize = profile.scratch->IOGetSize();
  std::vector<TagEntry*> sorted;
  sorted.reserve(profile.tags.size());
  for (TagEntry& tag : profile.tags) {
    // An empty tag has no data to lose, wherever it claims to be.
    if (tag.size == 0) tag.offset = std::min(tag.offset, storeSize);
    Require(tag.End() <= storeSize, kCMInvalidProfile);
    sorted.push_back(&tag);
  }
  std::ranges::sort(sorted, {}, &TagEntry::offset);
  return sorted;
}

std::vector<Block> PlanBlocks(std::span<TagEntry*> sorted) {
  std::vector<Block> blocks;
  uint64_t next = 0;
  while (!sorted.empty()) {
    const uint32_t from = sorted.front()->offset;
    uint64_t end = from;
    size_t count = 0;
    for (const TagEntry* tag : sorted) {
      if (tag->offset != from && tag->offset >= end) break;
      end = std::max(end, tag->End());
      ++count;
    }
    blocks.push_back({sorted.first(count), from, static_cast<uint32_t>(end - from), next});
    next = RoundUp(blocks.back().PackedEnd(), kTagAlignment);
    sorted = sorted.subspan(count);
  }
  return blocks;
}

void Move(ProfileAccessor& store, const Block& block) {
  const auto to = static_cast<uint32_t>(block.to);
  IOCopyPartial(store, store, block.from, to, block.size);
  for (TagEntry* tag : block.tags) tag->offset = tag->offset - block.from + to;
}

void ZeroPadding(ProfileAccessor& store, const Block& block) {
  constexpr std::array<uint8_t, kTagAlignment> kZeros{};
  const uint64_t end = block.PackedEnd();
  store.IOWrite(ByteView(kZeros).first(RoundUp(end, kTagAlignment) - end), end);
}

}  // namespace

void ScratchInit(ProfileObject& profile, uint32_t size) { profile.scratch = NewScratch(size); }

void ScratchSetSize(ProfileObject& profile, uint64_t size) {
  if (size == profile.scratch->IOGetSize()) return;
  Require(DataAreaStart(profile.tags.size()) + size <= kLargestStore, kCMOutOfMemory);

  if (size > kLargestScratchInMemory &&
      profile.scratch->IOLocationType() == kLocationMemoryHandle) {
    AccessorPtr file = NewScratch(size);
    IOCopy(*profile.scratch, *file);
    profile.scratch = std::move(file);
  }
  profile.scratch->IOSetSize(size);
}

void ScratchCompact(ProfileObject& profile) {
  if (!profile.tagsModified) return;
  std::vector<TagEntry*> sorted = TagsByOffset(profile);
  const std::vector<Block> blocks = PlanBlocks(sorted);
  const uint64_t size = blocks.empty() ? 0 : RoundUp(blocks.back().PackedEnd(), kTagAlignment);
  if (size > profile.scratch->IOGetSize()) ScratchSetSize(profile, size);

  // Blocks keep their order, so this way none lands on another that has yet to move.
  ProfileAccessor& store = *profile.scratch;
  for (const Block& block : blocks) {
    if (block.to < block.from) Move(store, block);
  }
  for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
    if (block->to > block->from) Move(store, *block);
  }
  for (const Block& block : blocks) ZeroPadding(store, block);
  ScratchSetSize(profile, size);
}

uint32_t UpdateProfileSize(ProfileObject& profile) {
  if (profile.header.size != 0 && !profile.tagsModified) return profile.header.size;

  ScratchCompact(profile);
  // What the library writes it can open again: zeros after the last tag make up the difference.
  // A profile without tags cannot be opened whatever its size, and stays a bare header.
  const uint64_t dataStart = DataAreaStart(profile.tags.size());
  if (!profile.tags.empty() && dataStart + profile.scratch->IOGetSize() < kSmallestProfile) {
    ScratchSetSize(profile, kSmallestProfile - dataStart);
  }
  const uint64_t size = dataStart + profile.scratch->IOGetSize();
  Require(size <= kLargestStore, kCMOutOfMemory);
  if (size != profile.header.size) {
    profile.header.size = size;
    profile.NoteHeaderChanged();
  }
  return profile.header.size;
}

uint32_t SizeToWrite(ProfileObject& profile) {
  const uint32_t size = UpdateProfileSize(profile);
  Require(size <= kLargestProfile, kCMMalformedProfile);
  return size;
}

}  // namespace lumivane
