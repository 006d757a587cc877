#include "cmm/core/profiles/profile_info_container.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "cmm/core/profiles/private_tag.h"
#include "cmm/core/profiles/profile_identity.h"
#include "cmm/core/profiles/profile_maker.h"
#include "cmm/core/runtime/trace.h"

namespace lumivane::cmm {
namespace {

using enum CMMConversionType;
using Steps = TVector<CMMProfileInfo>;

CMMProfileInfo MakeStep(CMProfileRef reference, CMMMemMgr& memory,
                        CMMDevConvType devConv = CMMDevConvType::kNone) {
  CMMProfileInfo step = {CMMProfileMaker::MakeProfile(reference, memory, devConv)};
  step.matrixBased = CMMProfileMaker::IsMatrixBased(*step.profile);
  step.monochrome = CMMProfileMaker::IsMonochrome(*step.profile);
  return step;
}

// The private tags read so far, each with a hash of its bytes, so that finding a tag's earlier
// twin costs no more than reading the tags did: a tag is compared with the first of the same hash
// alone, and bytes made to match another's hash cost one comparison, not one with each.
class PrivateTags {
 public:
  // The earlier tag with the same bytes as `tag`, or none.
  std::optional<size_t> Add(const CMMTag& tag) {
    const auto* raw = dynamic_cast<const CMMRawTag*>(&tag);
    const ByteView bytes = raw != nullptr ? raw->Raw() : ByteView();
    const size_t hash = std::hash<std::string_view>()(AsText(bytes));
    const auto first = std::ranges::find_if(
        tags_, [&](const Read& read) { return read.raw != nullptr && read.hash == hash; });
    std::optional<size_t> same;
    if (raw != nullptr && first != tags_.end() && std::ranges::equal(first->raw->Raw(), bytes)) {
      same = first - tags_.begin();
    }
    tags_.push_back({raw, hash});
    return same;
  }

 private:
  static std::string_view AsText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }

  struct Read {
    const CMMRawTag* raw;  // null for a tag of a class of its own
    size_t hash;
  };
  std::vector<Read> tags_;
};

// Appends the steps in the profile's private tags, up to the first that is missing, and gives how
// many there were: none for a profile that is not a container. Tags may share their bytes, and
// such steps share one profile, which is opened, and whose tables are derived, once.
uint32_t CountAndProcessAATags(CMMProfile& profile, Steps& steps, CMMMemMgr& memory) {
  PrivateTags read;
  uint32_t index = 0;
  for (; index < kMaxPrivateTags; ++index) {
    const CMMTag* tag = profile.GetTag(MakeAATagSignature(index));
    if (tag == nullptr) break;
    if (const std::optional<size_t> same = read.Add(*tag)) {
      steps.push_back(CMMProfileInfo(steps[*same]));
      continue;
    }
    const auto embedded = CMMPrivateTagToProfile::MakeProfile(*tag);
    steps.push_back(MakeStep(embedded.profile.get(), memory, CMMDevConvType{tag->GetTagType()}));
    steps.back().conversionType = embedded.conversionType;
  }
  return index;
}

// The steps that a container carries; else the step itself.
Steps Expand(CMMProfileInfo step, CMMMemMgr& memory) {
  Steps steps(memory);
  if (CountAndProcessAATags(*step.profile, steps, memory) == 0) steps.push_back(std::move(step));
  return steps;
}

icRenderingIntent GetRenderingIntent(const CMMProfile& profile, uint32_t intent) {
  return intent == kCMIntentFromProfile ? profile.GetProfileIntent() : KnownIntent(intent);
}

void TraceSpec(const NCMConcatProfileSet* set, uint32_t index, const ConcatProfileSpec& spec) {
  Trace(
      " CMMProfileInfoContainer (0x%08lx): profileSpec[%u] profile = 0x%08lx transformTag = %d "
      "intent = %d\n",
      TracedAddress(set), index, TracedAddress(spec.profile),
      static_cast<int32_t>(spec.transformTag), static_cast<int32_t>(spec.renderingIntent));
}

// Which of two neighbouring steps a conversion can do without.
struct Redundancy {
  bool first = false;
  bool second = false;
};

Redundancy FindRedundancy(const CMMProfileInfo& first, const CMMProfileInfo& second) {
  const auto ignoresIntent = [](const CMMProfileInfo& step) {
    return step.matrixBased || step.monochrome;
  };
  const auto are = [&](CMMConversionType firstType, CMMConversionType secondType) {
    return first.conversionType == firstType && second.conversionType == secondType;
  };
  const bool sameIntent = (ignoresIntent(first) && ignoresIntent(second)) ||
                          first.renderingIntent == second.renderingIntent;
  const CMMColorSpaceType source = first.profile->GetSrcColorSpace(first.conversionType);
  const CMMColorSpaceType destination = second.profile->GetDstColorSpace(second.conversionType);

  const bool roundTrip = are(kDeviceToPCS, kPCSToDevice) && source == destination;
  const Redundancy found = {roundTrip || (sameIntent && are(kPCSToPCS, kPCSToDevice)),
                            roundTrip || (sameIntent && are(kDeviceToPCS, kPCSToPCS))};
  if ((found.first || found.second) && ProfilesIdentical(*first.profile, *second.profile)) {
    return found;
  }
  return {};
}

}  // namespace

CMMProfileInfoContainer::CMMProfileInfoContainer(const NCMConcatProfileSet* set, CMMMemMgr& memory)
    : Steps(memory) {
  const ConcatProfileSpec* specs = set->profileSpecs;
  for (uint32_t i = 0; i < set->count; ++i) {
    CMMProfileInfo step = MakeStep(specs[i].profile, memory);
    step.blackPointCompensation =
        (set->flags & set->flagsMask & kCMFlagBlackPointCompensation) != 0;
    if (Tracing()) {
      TraceSpec(set, i, specs[i]);
      step.profile->DumpProfileInfo();
    }

    const icRenderingIntent intent = GetRenderingIntent(*step.profile, specs[i].renderingIntent);
    step.conversionType =
        step.profile->GetConversionType(specs[i].transformTag, i == 0, i == set->count - 1);
    for (CMMProfileInfo& part : Expand(std::move(step), memory)) {
      // An embedded step may claim any type, but a gamut's one value is no colour to go on with.
      Require(part.conversionType != kGamut, kCMMalformedProfile);
      part.renderingIntent = intent;
      push_back(std::move(part));
    }
  }
}

CMMProfileInfoContainer::CMMProfileInfoContainer(const CMConcatProfileSet* set, CMMMemMgr& memory)
    : Steps(memory) {
  const CMProfileRef* profiles = set->profiles;
  icRenderingIntent intent = kCMIntentPerceptual;
  for (uint32_t i = 0; i < set->count; ++i) {
    CMMProfileInfo step = MakeStep(profiles[i], memory);
    step.blackPointCompensation =
        (step.profile->Header().flags & kCMFlagBlackPointCompensation) != 0;
    if (Tracing()) step.profile->DumpProfileInfo();

    if (i == 0) intent = step.profile->GetProfileIntent();
    for (CMMProfileInfo& part : Expand(std::move(step), memory)) {
      part.renderingIntent = std::exchange(intent, part.profile->GetProfileIntent());
      push_back(std::move(part));
    }
  }
}

void CMMProfileInfoContainer::AdjustProfileInfo(bool gamut) {
  for (size_t i = 0; i < size(); ++i) at(i).conversionType = AdjustProfileInfoInner(i, gamut);
}

// The type of one step. The steps before it have theirs already.
CMMConversionType CMMProfileInfoContainer::AdjustProfileInfoInner(size_t index, bool gamut) const {
  const auto classOf = [&](size_t i) { return at(i).profile->Header().deviceClass; };
  const bool afterPCS = index > 0 && IsToPCS(at(index - 1).conversionType);
  const bool last = index == size() - 1;
  if (gamut && last) return kGamut;

  switch (classOf(index)) {
    case kCMClassInput:
    case kCMClassDisplay:
    case kCMClassOutput:
    case kCMClassColorSpace:
      if (!afterPCS) return kDeviceToPCS;
      return last || classOf(index + 1) == kCMClassLink ? kPCSToDevice : kPCSToPCS;
    case kCMClassLink:
      Require(!afterPCS, kCMBadParameter);
      return kDeviceLink;
    case kCMClassAbstract:
      Require(afterPCS, kCMMalformedProfile);
      return kPCSToPCS;
    case kCMClassNamedColor:
      if (afterPCS) return last ? kPCSToIndex : kPCSToPCS;
      Require(index == 0, kCMBadParameter);
      return kIndexToPCS;
    default:
      Fail(kCMMalformedProfile);
  }
}

void CMMProfileInfoContainer::EliminateNULLTransforms() {
  while (EliminateOnce()) {
  }
}

// Steps are marked by giving up their profile, and removed when the pass ends.
bool CMMProfileInfoContainer::EliminateOnce() {
  for (size_t i = 0; i + 1 < size(); ++i) {
    if (!at(i).profile) continue;
    const Redundancy redundant = FindRedundancy(at(i), at(i + 1));
    if (redundant.first) at(i).profile = nullptr;
    if (redundant.second) at(i + 1).profile = nullptr;
  }
  return std::erase_if(*this, [](const CMMProfileInfo& step) { return !step.profile; }) != 0;
}

uint32_t CMMProfileInfoContainer::GetMaxNofChannels() const {
  uint32_t most = CMMGetChannelCountFromCMMSpace(kCMSpaceXYZ);
  for (const CMMProfileInfo& step : *this) {
    if (step.conversionType != kGamut) {
      most = std::max(most, CMMGetChannelCountFromCMMSpace(step.profile->GetColorSpace()));
    }
    most = std::max(most, CMMGetChannelCountFromCMMSpace(step.profile->GetPCS()));
  }
  return most;
}

std::unique_ptr<CMMProfileSequenceDescTag> CMMProfileInfoContainer::MakeSequenceDescTag() const {
  TVector<CMMProfileDescription> descriptions(Memory());
  for (const CMMProfileInfo& step : *this) {
    CMMProfile& profile = *step.profile;
    descriptions.push_back({&profile.Header(),
                            profile.GetTagAs<CMMTextDescTag>(kCMTagManufacturerDescription),
                            profile.GetTagAs<CMMTextDescTag>(kCMTagModelDescription),
                            profile.GetTagAs<CMMTechnologyTag>(kCMTagTechnology)});
  }
  return MakeUnique<CMMProfileSequenceDescTag>(Memory(), descriptions, Memory());
}

}  // namespace lumivane::cmm
