/*
 * Finds the colour space at each end of a sequence of profiles, and completes a one-step set whose
 * ends lie in the connection space. GetInputOutputSpaces reads the first and last headers and
 * marks the ends that need a default profile. CompletedSet takes that result and puts the default
 * profiles before and after the step.
 */
#include "manager/worlds/chain_ends.h"

#include "lumivane/defaults.h"
#include "manager/profile/profile.h"
#include "platform/base/big_endian_reader.h"
#include "platform/base/status.h"

namespace lumivane {
namespace {

// A last profile that runs from the connection space to the device ends in its data space; run the
// other way, it ends in the connection space and needs a default. An abstract profile needs one on
// either side, as its data space is no device's.
ChainEnd EndOf(const icHeader& header, bool deviceSide) {
  if (!deviceSide) return {header.connectionSpace, true};
  if (header.deviceClass == kCMClassNamedColor) return {kCMClassNamedColor, false};
  return {header.dataSpace, header.deviceClass == kCMClassAbstract};
}

// The table that a step starts from or ends in. A profile without it, or with one that cannot be
// read, is the CMM's to refuse.
LabCoding LabCodingOf(CMProfileRef profile, icTagSignature table) {
  return AttemptOr(LabCoding::kLegacy, [&] {
    if (!HasTag(profile, table)) return LabCoding::kLegacy;
    const CMFourCC type = BigEndianReader(ReadTagPart(profile, table, 0, sizeof(CMFourCC))).U32();
    return type == kCMTypeLut8 || type == kCMTypeLutAToB || type == kCMTypeLutBToA
               ? LabCoding::kFullRange
               : LabCoding::kLegacy;
  });
}

}  // namespace

ChainEnds GetInputOutputSpaces(CMProfileRef first, uint32_t firstTransform, CMProfileRef last,
                               uint32_t lastTransform) {
  const icHeader input = ReadHeader(first);
  const icHeader output = ReadHeader(last);
  ChainEnds ends = {EndOf(input, firstTransform == kCMTransformDeviceToPCS),
                    EndOf(output, lastTransform == kCMTransformPCSToDevice)};
  // A link runs one way, whatever its step says.
  if (input.deviceClass == kCMClassLink) ends.input = {input.dataSpace, false};
  if (output.deviceClass == kCMClassLink) ends.output = {output.connectionSpace, false};
  if (ends.input.space == kCMSpaceLab && !ends.input.needsDefault) {
    ends.input.lab = LabCodingOf(first, kCMTagAToB0);
  }
  if (ends.output.space == kCMSpaceLab && !ends.output.needsDefault) {
    // A link keeps its single table under AToB0, so that table codes its output too.
    ends.output.lab =
        LabCodingOf(last, output.deviceClass == kCMClassLink ? kCMTagAToB0 : kCMTagBToA0);
  }
  return ends;
}

CompletedSet::CompletedSet(const NCMConcatProfileSet& set, const ChainEnds& ends) {
  *Set() = set;
  // The copy brought the other fields over; the steps are counted afresh. With both defaults there
  // are three, which fills the storage.
  Set()->count = 0;
  if (ends.input.needsDefault) {
    AppendDefault(ends.input.space, kCMTransformDeviceToPCS, inputDefault_);
  }
  Append(set.profileSpecs[0]);
  if (ends.output.needsDefault) {
    AppendDefault(ends.output.space, kCMTransformPCSToDevice, outputDefault_);
  }
}

void CompletedSet::Append(const ConcatProfileSpec& step) {
  std::byte* steps = storage_ + offsetof(NCMConcatProfileSet, profileSpecs);
  Store(steps + Set()->count++ * sizeof step, step);
}

// The step holds a bare reference, which `owner` keeps alive, so the set must not be used after
// this object is gone.
void CompletedSet::AppendDefault(CMFourCC space, uint32_t transform, Ref<CMProfile>& owner) {
  Check(CMGetDefaultProfileBySpace(space, owner.Out()));
  Append({kCMIntentPerceptual, transform, owner.get()});
}

}  // namespace lumivane
