// What lies at the two ends of a sequence of profiles.
#pragma once

#include <cstddef>

#include "lumivane/profile_sets.h"
#include "platform/objects/ref.h"

namespace lumivane {

struct ChainEnd {
  CMFourCC space;
  bool needsDefault;  // it lies in the connection space, where no device's colours are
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
