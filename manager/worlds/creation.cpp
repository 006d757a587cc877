// Makes worlds and device links, each with the first CMM that can.
#include <optional>
#include <span>

#include "lumivane/defaults.h"
#include "manager/profile/profile.h"
#include "manager/profile/simple_tags.h"
#include "manager/worlds/chain_ends.h"
#include "manager/worlds/cmm_candidates.h"
#include "manager/worlds/color_world.h"
#include "platform/base/status.h"

using namespace lumivane;

namespace {

// Runs an exported call that hands over the reference that `make` answers.
template <class Reference, class Make>
CMStatus HandOver(Reference* result, Make make) {
  // The result is cleared before any work, so a caller that ignores the status finds null and not
  // an old value. It is assigned only once `make` has returned; a throw skips the assignment and
  // comes back as a status.
  if (result == nullptr) return kCMBadParameter;
  *result = nullptr;
  return Guarded([&] { *result = make(); });
}

// The first candidate for which `attempt` succeeds. Throws the status of the last that tried.
template <class Call>
OwnedCMM FirstToSucceed(const CMMCandidates& candidates, CMMSelector selector, Call attempt) {
  // Stays the answer when no candidate can be opened for `selector`.
  CMStatus status = kCMEntryMissing;
  size_t index = 0;
  // Each instance lives for one turn of the loop, so one that failed is closed before the next is
  // opened. The loop relies on OpenCMMListFunction to move `index` on.
  while (OwnedCMM cmm = OpenCMMListFunction(candidates, index, selector).instance) {
    status = attempt(cmm.get());
    if (status == kCMSuccess) return cmm;
  }
  Fail(status);
}

// Null stands for the system profile.
bool CanEndPair(CMProfileRef profile) {
  const CMFourCC kind = GetProfileClass(profile);
  return profile == nullptr || kind == kCMClassInput || kind == kCMClassDisplay ||
         kind == kCMClassOutput || kind == kCMClassColorSpace || kind == kCMClassNamedColor;
}

// For the calls that add no default profile: a chain that would need one at either end is refused
// before a CMM is set up.
void RequireDeviceEnds(const ChainEnds& ends) {
  Require(!ends.input.needsDefault && !ends.output.needsDefault, kCMBadParameter);
}

// Leaves `cmm` alone after a failure.
CMStatus SetupSingleWorld(OwnedCMM& cmm, CMFourCC type, CMProfileRef source,
                          CMProfileRef destination) {
  // Held in a local until it is initialised, so a failed instance is closed on return and `cmm`
  // never holds one that cannot be used.
  OwnedCMM opened = FindAndOpenCMM(type);
  if (opened == nullptr) return kCMUnsupportedConversion;
  const CMStatus status = CallNCMMInit(opened.get(), source, destination);
  if (status == kCMSuccess) cmm = std::move(opened);
  return status;
}

OwnedCMM SetupPair(CMProfileRef source, CMProfileRef destination) {
  // The built-in CMM comes last again, so that a failure is told in its words.
  const CMFourCC types[] = {kCMBuiltInCMM, GetProfileCMMType(destination),
                            GetProfileCMMType(source)};
  OwnedCMM cmm;
  for (const CMFourCC type : types) {
    // A type of 0 adds no try. If the destination gives 0 and the source names a CMM, the tries
    // are the built-in one, the source's, then the built-in one again. Failures here are dropped.
    if (type != 0 && SetupSingleWorld(cmm, type, source, destination) == kCMSuccess) return cmm;
  }
  // Check throws the status of this last try, so the return below is reached only with an
  // initialised instance.
  Check(SetupSingleWorld(cmm, kCMBuiltInCMM, source, destination));
  return cmm;
}

// A view of the caller's own array, valid only while the set is.
std::span<const ConcatProfileSpec> StepsOf(const NCMConcatProfileSet* set) {
  return {set->profileSpecs, set->count};
}

std::span<const CMProfileRef> StepsOf(const CMConcatProfileSet* set) {
  return {set->profiles, set->count};
}

// The set must have a step, which CandidatesFor makes sure of beforehand. With one step, first and
// last are the same, and its transform tag serves both ends.
ChainEnds EndsOf(const NCMConcatProfileSet* set) {
  const ConcatProfileSpec& first = StepsOf(set).front();
  const ConcatProfileSpec& last = StepsOf(set).back();
  return GetInputOutputSpaces(first.profile, first.transformTag, last.profile, last.transformTag);
}

// Both refuse a set that is not fit for use.
CMMCandidates CandidatesFor(const NCMConcatProfileSet* set) {
  Require(set != nullptr && set->count != 0, kCMBadParameter);
  return FillCMMList(set->cmm, nullptr);
}

CMMCandidates CandidatesFor(const CMConcatProfileSet* set) {
  // This refuses an empty set too: with a count of 0 no index is below it.
  Require(set != nullptr && set->keyIndex < set->count, kCMBadParameter);
  CMProfileRef key = StepsOf(set)[set->keyIndex];
  Require(key != nullptr, kCMBadParameter);
  return FillCMMList(0, key);
}

CMProfileRef SaveLink(Ref<CMProfile> link, const CMProfileLocation* target) {
  // The link is written out only when the target names a place. `link` still owns the profile
  // here, so a failed update releases it instead of handing it over.
  if (NamedLocation(target) != nullptr) Check(CMUpdateProfile(link.get()));
  return link.Detach();
}

}  // namespace

CMStatus NCWNewColorWorld(CMColorWorld* world, CMProfileRef source, CMProfileRef destination) {
  return HandOver(world, [&] {
    Require(CanEndPair(source) && CanEndPair(destination), kCMBadParameter);
    // One end may be left to the system profile, but not both.
    Require(source != nullptr || destination != nullptr, kCMBadParameter);
    // Declared outside the block because `source` or `destination` borrows its profile until the
    // world is made.
    Ref<CMProfile> system;
    if (source == nullptr || destination == nullptr) {
      Check(CMGetSystemProfile(system.Out()));
      (source == nullptr ? source : destination) = system.get();
    }
    const ChainEnds ends =
        GetInputOutputSpaces(source, kCMTransformDeviceToPCS, destination, kCMTransformPCSToDevice);
    RequireDeviceEnds(ends);
    return CMColorWorldCreate(SetupPair(source, destination), ends);
  });
}

CMStatus NCWConcatColorWorld(CMColorWorld* world, NCMConcatProfileSet* set,
                             CMConcatCallBackUPP progress, void* refCon) {
  return HandOver(world, [&] {
    // Comes first because it refuses a null or empty set, on which front() and back() below would
    // be undefined.
    const CMMCandidates candidates = CandidatesFor(set);
    Require(StepsOf(set).front().profile != nullptr && StepsOf(set).back().profile != nullptr,
            kCMMissingProfile);
    ChainEnds ends = EndsOf(set);

    // Outlives the block below, since `set` may point into it until a CMM has taken the chain.
    std::optional<CompletedSet> completed;
    // Only a lone step is completed with defaults; a longer set goes to the CMMs as the caller
    // gave it.
    if (set->count == 1 && (ends.input.needsDefault || ends.output.needsDefault)) {
      set = completed.emplace(*set, ends).Set();
      ends = EndsOf(set);  // the default profiles' tables code their Lab
    }
    // The lambda captures `set` by reference and so passes on the completed set where there is
    // one.
    OwnedCMM cmm = FirstToSucceed(candidates, CMMSelector::kNConcatInit, [&](CMMInstanceRef next) {
      return CallNCMMConcatInit(next, set, progress, refCon);
    });
    return CMColorWorldCreate(std::move(cmm), ends);
  });
}

CMStatus CWConcatColorWorld(CMColorWorld* world, CMConcatProfileSet* set) {
  return HandOver(world, [&] {
    const CMMCandidates candidates = CandidatesFor(set);
    // The last profile is read from PCS to device, as the end of a chain. A lone profile is read
    // from device to PCS, so the world's output is then its PCS side.
    const ChainEnds ends =
        GetInputOutputSpaces(StepsOf(set).front(), kCMTransformDeviceToPCS, StepsOf(set).back(),
                             set->count == 1 ? kCMTransformDeviceToPCS : kCMTransformPCSToDevice);
    RequireDeviceEnds(ends);
    OwnedCMM cmm = FirstToSucceed(candidates, CMMSelector::kConcatInit, [&](CMMInstanceRef next) {
      return CallCMMConcatInit(next, set);
    });
    return CMColorWorldCreate(std::move(cmm), ends);
  });
}

CMStatus NCWNewLinkProfile(CMProfileRef* profile, const CMProfileLocation* target,
                           NCMConcatProfileSet* set, CMConcatCallBackUPP progress, void* refCon) {
  return HandOver(profile, [&] {
    const CMMCandidates candidates = CandidatesFor(set);
    // Made once, before any CMM is tried; every candidate is given this same profile to fill.
    Ref<CMProfile> link = NewProfile(target);
    const OwnedCMM cmm =
        FirstToSucceed(candidates, CMMSelector::kNNewLinkProfile, [&](CMMInstanceRef next) {
          return CallNCMMNewLinkProfile(next, link.get(), set, progress, refCon);
        });
    return SaveLink(std::move(link), target);
  });
}

CMStatus CWNewLinkProfile(CMProfileRef* profile, const CMProfileLocation* target,
                          CMConcatProfileSet* set) {
  return HandOver(profile, [&] {
    Require(target != nullptr, kCMBadParameter);
    Ref<CMProfile> link;
    // Here the CMM makes the profile itself. Out() drops what an earlier candidate may have
    // stored, so each one starts from null.
    const OwnedCMM cmm = FirstToSucceed(
        CandidatesFor(set), CMMSelector::kNewLinkProfile,
        [&](CMMInstanceRef next) { return CallCMMNewLinkProfile(next, link.Out(), target, set); });
    return SaveLink(std::move(link), target);
  });
}
