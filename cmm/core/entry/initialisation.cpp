// A profile set becomes the contents of a world. The world gets them only when all has succeeded.
#include <algorithm>

#include "cmm/conversion/compaction/compaction.h"
#include "cmm/core/entry/color_world.h"
#include "cmm/core/entry/entry_points.h"
#include "cmm/core/entry/entry_trace.h"
#include "cmm/core/entry/tagged_ref_con.h"
#include "cmm/core/runtime/preferences.h"

namespace lumivane::cmm {
namespace {

// The upper half of a header's flags belongs to the CMM that the header names; another maker's
// profile carries its own meanings there, or noise. Quality, lookup and the gamut check are read
// only from a profile made for this CMM or for none in particular.
constexpr uint32_t kFlagsOfTheNamedCMM = 0xFFFF0000;

// Only the first profile's header counts, so the container must not be empty; the entries refuse a
// count of 0 first. For another maker's profile, flags of 0x00030001 come back as 0x00000001.
uint32_t HeaderFlags(const CMMProfileInfoContainer& steps) {
  const icHeader& header = steps.front().profile->Header();
  const bool forUs = header.cmmType == 0 || header.cmmType == kCMBuiltInCMM;
  return forUs ? header.flags : header.flags & ~kFlagsOfTheNamedCMM;
}

// A preference in range overrules the flags. The cast turns a preference of -1 into 0xFFFFFFFF,
// which is above the best quality and so leaves the choice to the flags.
uint32_t Quality(uint32_t flags) {
  const auto preferred = static_cast<uint32_t>(GetPrefs().quality);
  return preferred <= kCMQualityBest ? preferred
                                     : (flags & kCMFlagQualityMask) >> kCMFlagQualityShift;
}

// A table could not follow the black curves that each job may bring.
bool MayCompact(const CMMColorWorldData& world) {
  return world.colorConversionType == kCMConversionGeneral &&
         (world.transformFlags & kCMChainNeedsBlackCurves) == 0;
}

// The best quality keeps its chain whole unless the lookup flag is set. Draft quality implies
// lookup even without the flag.
void CompactMatchSequence(CMMColorWorldData& world, uint32_t flags) {
  const bool lookup = (flags & kCMFlagLookupOnly) != 0 || world.quality == kCMQualityDraft;
  if (!MayCompact(world) || (world.quality == kCMQualityBest && !lookup)) return;

  CMMConvNode*& chain = world.matchSequence;
  const SequenceEnds ends = {world.sourceSpace, world.destinationSpace};
  // A null answer means that no table was made, and the chain stays as it is.
  if (CMMConvNode* compact = MakeCompactConversion(chain, ends, world.quality, *world.memory)) {
    // The exchange puts the table in the world first and hands the old chain over for disposal.
    DisposeSequence(std::exchange(chain, compact));
  }
  // Works on whichever chain is left, the table or the original.
  if (lookup) chain = MakeLookupConversion(chain, *world.memory);
}

// The quality must be set before the compaction, which reads it, and so must the two spaces and
// the conversion type.
void CMMMakeColorMatchConversion(CMMProfileInfoContainer& steps, CMMColorWorldData& world,
                                 uint32_t flags) {
  steps.GetMaxNofChannels();  // refuses a space that is unknown
  const SequenceEnds ends = EndsOf(steps);
  Require(ends.source != kPCSLabSpace && ends.destination != kPCSLabSpace, kCMSpacesDoNotConnect);
  world.sourceSpace = ends.source;
  world.destinationSpace = ends.destination;
  world.quality = Quality(flags);

  CMMColorConversionInfo info;
  world.matchSequence = ConversionManager(*world.memory).MakeColorMatchSequence(steps, &info);
  world.colorConversionType = info.colorConversionType;
  world.transformFlags = info.transformFlags;
  world.bpcActive = info.bpcActive;

  CompactMatchSequence(world, flags);
  // Counted last, because compaction may have replaced the chain.
  world.matchChannels = GetMaxNofChannels(world.matchSequence, ends);
}

// The given count is a lower bound: with 4 from the steps and 3 from the chain, the world gets 4.
void SetCheckSequence(CMMColorWorldData& world, CMMConvNode* chain, uint32_t channels) {
  world.checkSequence = chain;
  world.checkChannels = std::max(channels, GetMaxNofChannels(chain, {world.sourceSpace, kNoSpace}));
}

void CMMMakeColorCheckConversion(const CMMProfileInfoContainer& steps, CMMColorWorldData& world,
                                 uint32_t flags) {
  Trace("Zelph CMM :CMMMakeColorCheckConversion flags (0x%08x)\n", flags);
  const uint32_t channels = steps.GetMaxNofChannels();
  SetCheckSequence(world, ConversionManager(*world.memory).MakeColorCheckSequence(steps), channels);
}

// Takes the finished world by value and moves it in as the last step, so a failure while building
// leaves the instance's data untouched.
void CMMFinishUpConcat(CMMColorWorldData world, CMMColorWorld& instance) {
  world.timing = GetPrefs().time != 0;
  world.useVectorUnit = GetPrefs().VectorUnitAllowed();
  instance.data = std::move(world);
  // Reads the instance, since the local world has been moved from.
  TraceWorld("CMMFinishUpConcat", instance.data);
}

// Both forms fill a world that has nothing but its memory.
void BuildWorld(const NCMConcatProfileSet* set, CMMColorWorldData& world) {
  CMMProfileInfoContainer steps(set, *world.memory);
  // The caller decides the bits in the mask and the header the rest. With flags 0, mask 0x00010000
  // and header flags 0x00010001, the result is 0x00000001.
  const uint32_t flags = (set->flags & set->flagsMask) | (HeaderFlags(steps) & ~set->flagsMask);
  CMMMakeColorMatchConversion(steps, world, flags);
  if ((flags & kCMFlagNoGamutCheck) != 0) return;

  // The check needs steps of its own, because its last one is turned into a gamut conversion.
  CMMProfileInfoContainer checkSteps(set, *world.memory);
  checkSteps.back().conversionType = CMMConversionType::kGamut;
  CMMMakeColorCheckConversion(checkSteps, world, flags);
}

void BuildWorld(const CMConcatProfileSet* set, CMMColorWorldData& world) {
  CMMProfileInfoContainer steps(set, *world.memory);
  steps.AdjustProfileInfo(/*gamut=*/false);
  // This form of set brings no flags, so the header alone supplies them.
  const uint32_t flags = HeaderFlags(steps);
  CMMMakeColorMatchConversion(steps, world, flags);
  if ((flags & kCMFlagNoGamutCheck) != 0) return;

  CMMProfileInfoContainer checkSteps(set, *world.memory);
  checkSteps.AdjustProfileInfo(/*gamut=*/true);
  if (world.matchSequence != nullptr) {
    CMMMakeColorCheckConversion(checkSteps, world, flags);
  } else {
    // Without a match chain there is nothing to derive a check from, so an identity check stands
    // in. The 0 leaves the channel count to that chain.
    SetCheckSequence(world, ConversionManager(*world.memory).MakeIdentityColorCheckSequence(), 0);
  }
}

template <class Set>
void Initialise(CMMColorWorld& instance, const Set* set) {
  // The memory comes first, since the chains are allocated from it. It sits behind a unique
  // pointer, so moving the world later moves no node.
  CMMColorWorldData world{.memory = std::make_unique<CMMMemMgr>()};
  BuildWorld(set, world);
  CMMFinishUpConcat(std::move(world), instance);
}

// A tagged record receives both the type and the transform flags, an untagged word only the type.
// The caller must have checked the address with CarriesArguments.
void ReportClassification(const CMMColorWorldData& world, void* refCon) {
  if (std::optional<CMTaggedRefCon> record = TaggedRecordAt(refCon)) {
    record->first = world.colorConversionType;
    record->second = world.transformFlags;
    Store(refCon, *record);
  } else {
    Store(refCon, world.colorConversionType);
  }
}

}  // namespace

CMStatus NCMMConcatInit(void** storage, NCMConcatProfileSet* set, CMConcatCallBackUPP progress,
                        void* refCon) {
  ReadPrefs();
  TraceSet("DoNConcatInit", set);
  if (set->count == 0) return kCMBadParameter;
  return TracedOutcome("DoNConcatInit", [&] {
    Initialise(WorldOf(storage), set);
    // Comes after the initialisation, so a failed one writes nothing to the caller's word.
    if (CarriesArguments(progress, refCon)) ReportClassification(WorldOf(storage).data, refCon);
  });
}

CMStatus CMMConcatInit(void** storage, CMConcatProfileSet* set) {
  ReadPrefs();
  Trace("DoConcatInit profileSet (0x%08lx): count = %d keyIndex = %d\n", TracedAddress(set),
        set->count, set->keyIndex);
  if (set->count == 0) return kCMBadParameter;
  return TracedOutcome("DoConcatInit", [&] { Initialise(WorldOf(storage), set); });
}

// Runs as a concatenation of two profiles, in which the source is the first and its header
// therefore supplies the flags.
CMStatus NCMMInit(void** storage, CMProfileRef source, CMProfileRef destination) {
  struct Pair {
    CMConcatProfileSet set;
    CMProfileRef second;  // continues the set's array
  };
  Pair pair = {{.keyIndex = 0, .count = 2, .profiles = {source}}, destination};
  return CMMConcatInit(storage, &pair.set);
}

}  // namespace lumivane::cmm
