// The two kinds of profile set. Each has exactly the size that it needs, and borrows its profiles.
#pragma once

#include <cstddef>
#include <vector>

#include "lumivane/lumivane.h"
#include "platform/base/bytes.h"

namespace lumivane::test {

// A record that ends in any number of items.
template <class Record, class Item, size_t kItemsOffset>
class OpenRecord {
 public:
  Record* get() { return reinterpret_cast<Record*>(bytes_.data()); }
  Item& operator[](size_t index) { return reinterpret_cast<Item*>(&bytes_[kItemsOffset])[index]; }

 protected:
  OpenRecord(const Record& head, const std::vector<Item>& items)
      : bytes_(kItemsOffset + items.size() * sizeof(Item)) {
    std::memcpy(bytes_.data(), &head, kItemsOffset);
    for (size_t i = 0; i < items.size(); ++i) (*this)[i] = items[i];
  }

 private:
  Bytes bytes_;
};

// For NCWConcatColorWorld and NCWNewLinkProfile.
struct ProfileSet : OpenRecord<NCMConcatProfileSet, ConcatProfileSpec,
                               offsetof(NCMConcatProfileSet, profileSpecs)> {
  explicit ProfileSet(const std::vector<ConcatProfileSpec>& steps = {}, uint32_t flags = 0,
                      uint32_t flagsMask = UINT32_MAX)
      : OpenRecord({0, flags, flagsMask, static_cast<uint32_t>(steps.size()), {}}, steps) {}
};

// For CWConcatColorWorld and CWNewLinkProfile.
struct LegacySet
    : OpenRecord<CMConcatProfileSet, CMProfileRef, offsetof(CMConcatProfileSet, profiles)> {
  explicit LegacySet(const std::vector<CMProfileRef>& profiles = {}, uint16_t keyIndex = 0)
      : OpenRecord({keyIndex, static_cast<uint16_t>(profiles.size()), {}}, profiles) {}
};

// From the first profile's device to the last one's, through the others within the connection
// space.
inline std::vector<ConcatProfileSpec> StepsThrough(const std::vector<CMProfileRef>& profiles,
                                                   icRenderingIntent intent = kCMIntentPerceptual) {
  std::vector<ConcatProfileSpec> steps;
  for (CMProfileRef profile : profiles) steps.push_back({intent, kCMTransformPCSToPCS, profile});
  steps.back().transformTag = kCMTransformPCSToDevice;
  steps.front().transformTag = kCMTransformDeviceToPCS;
  return steps;
}

}  // namespace lumivane::test
