// What lies at the two ends of a sequence of profiles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumivane/profile_sets.h"
#include "platform/objects/ref.h"

namespace lumivane {

// How colour lists carry Lab at an end: as the table that serves the end codes it. 16-bit tables
// of the older kind put L* 100 at 0xFF00 and a* or b* 0 at 0x8000 in steps of 256; the 8-bit and
// the element tables put them at 0xFFFF and 0x8080 in steps of 257.
enum class LabCoding : uint8_t { kLegacy, kFullRange };

struct ChainEnd {
  CMFourCC space;
  bool needsDefault;  // it lies in the connection space, where no device's colours are
  LabCoding lab = LabCoding::kLegacy;  // when `space` is Lab
};

struct ChainEnds {
  ChainEnd input;
  ChainEnd output;
};

// Throws what reading a header does.
ChainEnds GetInputOutputSpaces(CMProfileRef first, uint32_t firstTransform, CMProfileRef last,
                               uint32_t lastTransform);

// A set of one step, with the default profiles that its ends need around it.
class CompletedSet {
 public:
  CompletedSet(const NCMConcatProfileSet& set, const ChainEnds& ends);

  NCMConcatProfileSet* Set() { return reinterpret_cast<NCMConcatProfileSet*>(storage_); }

 private:
  static constexpr size_t kMaxSteps = 3;

  void Append(const ConcatProfileSpec& step);
  void AppendDefault(CMFourCC space, uint32_t transform, Ref<CMProfile>& owner);

  alignas(NCMConcatProfileSet) std::byte storage_[offsetof(NCMConcatProfileSet, profileSpecs) +
                                                  kMaxSteps * sizeof(ConcatProfileSpec)] = {};
  Ref<CMProfile> inputDefault_;
  Ref<CMProfile> outputDefault_;
};

}  // namespace lumivane
