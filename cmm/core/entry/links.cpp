// A profile set becomes a device-link profile: its chain, sampled into one table.
#include <span>

#include "cmm/conversion/compaction/compaction.h"
#include "cmm/core/entry/entry_points.h"
#include "cmm/core/entry/entry_trace.h"
#include "cmm/core/profiles/special_profiles.h"
#include "cmm/core/runtime/preferences.h"

namespace lumivane::cmm {
namespace {

constexpr char kLinkDescription[] = "Zelph CMM DevLinkProfile";
constexpr uint32_t kGridOfChain = 0;

// Builds the full chain in the given memory, samples it into one table and wraps that in a
// profile. The caller's memory must outlive the profile.
CMMRef<CMMDevLinkProfile> MakeCMMDevLinkProfile(CMMProfileInfoContainer& steps, CMMMemMgr& memory) {
  steps.GetMaxNofChannels();  // refuses a space that is unknown
  const SequenceEnds ends = EndsOf(steps);
  CMMConvNode* chain = ConversionManager(memory).MakeColorMatchSequence(steps);
  // Sampling has to come before the disposal below, as it reads the chain.
  auto table = MakeLutTypeTagFromSequence(chain, ends, kGridOfChain, memory);
  DisposeSequence(chain);
  return MakeCounted<CMMDevLinkProfile>(memory, kLinkDescription, memory, ends.source,
                                        ends.destination, std::move(table),
                                        steps.MakeSequenceDescTag());
}

// A count of 0 gives an empty span and no lines, so this may run before the count is checked.
void TraceSteps(const NCMConcatProfileSet* set) {
  const std::span<const ConcatProfileSpec> specs(&set->profileSpecs[0], set->count);
  for (size_t i = 0; i < specs.size(); ++i) {
    Trace(
        " DoNNewLinkProfile (0x%08lx): profileSpec[%zu] profile = 0x%08lx "
        "transformTag = %d intent = %d\n",
        TracedAddress(set), i, TracedAddress(specs[i].profile),
        static_cast<int32_t>(specs[i].transformTag),
        static_cast<int32_t>(specs[i].renderingIntent));
  }
}

}  // namespace

CMStatus NCMMNewLinkProfile(void** /*storage*/, CMProfileRef profile, NCMConcatProfileSet* set,
                            CMConcatCallBackUPP /*progress*/, void* /*refCon*/) {
  // Lives until the function returns, and so also covers the lines that TracedOutcome writes.
  const TraceMute mute(GetPrefs().logLink == 0);
  TraceSet("DoNNewLinkProfile", set);
  TraceSteps(set);
  if (set->count == 0) return kCMBadParameter;
  return TracedOutcome("DoNNewLinkProfile", [&] {
    CMMMemMgr memory;
    CMMProfileInfoContainer steps(set, memory);
    // Fills the profile that the caller passed in; the other entry has a new one made at the
    // location.
    MakeCMMDevLinkProfile(steps, memory)->ConvertToCMProfileRef(profile);
  });
}

CMStatus CMMNewLinkProfile(void** /*storage*/, CMProfileRef* result,
                           const CMProfileLocation* location, CMConcatProfileSet* set) {
  if (set->count == 0) return kCMBadParameter;
  *result = nullptr;
  // This entry is muted whatever the preferences say.
  const TraceMute mute(true);
  return Guarded([&] {
    CMMMemMgr memory;
    CMMProfileInfoContainer steps(set, memory);
    steps.AdjustProfileInfo(/*gamut=*/false);
    Ref<CMProfile> link;
    // The new profile belongs to the local reference until Detach hands it over, so after a
    // failure the caller finds the null stored above.
    MakeCMMDevLinkProfile(steps, memory)->ConvertToCMProfileRef(link.Out(), location);
    *result = link.Detach();
  });
}

}  // namespace lumivane::cmm
