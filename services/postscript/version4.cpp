/*
 * Chooses between two ways to make a view. If a tag of interest holds a version 4 type, a link to
 * or from Lab is computed to stand in for the profile; otherwise a copy with another version
 * number in its header is enough. The intent comes from the source's header, for the destination's
 * view too. For a rendering dictionary only the destination is replaced, and the source goes to
 * the generator as it came.
 */
#include "services/postscript/version4.h"

#include <algorithm>
#include <initializer_list>

#include "lumivane/elements.h"
#include "lumivane/worlds.h"
#include "manager/devices/defaults/suites.h"
#include "manager/profile/profile.h"
#include "platform/base/big_endian_reader.h"
#include "platform/base/icc_layout.h"
#include "services/postscript/input/tags.h"
#include "services/postscript/resources/generators.h"

namespace lumivane::postscript {
namespace {

enum class Direction { kSource, kDestination };

// A set with room for its second step.
struct TwoSteps {
  // `set` must come first: its address is passed on as that of the whole set, and the second step
  // is found by running past its one declared array element.
  NCMConcatProfileSet set;
  ConcatProfileSpec second;
};
// Padding between the two would make a count of 2 read the wrong bytes as the second step.
static_assert(offsetof(TwoSteps, second) ==
              offsetof(NCMConcatProfileSet, profileSpecs) + sizeof(ConcatProfileSpec));

// True when at least one of the tags is present with this type. Just the four bytes of the type
// are read, and a tag that is too short or fails to read counts as not having it.
bool V4TagsExist(CMProfileRef profile, std::initializer_list<icTagSignature> tags, CMFourCC type) {
  return std::ranges::any_of(tags, [&](icTagSignature tag) {
    const auto expectType = [&] {
      const Bytes stored = ReadTagPart(profile, tag, 0, sizeof type);
      BigEndianReader(stored).Expect(type);
    };
    return HasTag(profile, tag) && Attempt(expectType) == kCMSuccess;
  });
}

// Joins two profiles through the connection space: device values of `from` go in, and device
// values of `to` come out. Both steps use the same intent.
Ref<CMProfile> MakeLink(CMProfileRef from, CMProfileRef to, icRenderingIntent intent) {
  TwoSteps steps = {{.cmm = kCMBuiltInCMM,
                     .flags = kCMQualityBest << kCMFlagQualityShift | kCMFlagNoGamutCheck,
                     .flagsMask = UINT32_MAX,
                     .count = 2,
                     .profileSpecs = {{intent, kCMTransformDeviceToPCS, from}}},
                    {intent, kCMTransformPCSToDevice, to}};
  Ref<CMProfile> link;
  Check(NCWNewLinkProfile(link.Out(), nullptr, &steps.set, nullptr, nullptr));
  return link;
}

// A link to or from Lab, dressed as the profile. Its one table is kCMTagAToB0 in either direction.
Ref<CMProfile> CMConvertProfile4to2(CMProfileRef profile, uint32_t index, Direction direction) {
  // The header is the profile's own but for three fields, so the link keeps its class and data
  // space. It has to be written after the link is made, since it replaces the link's header.
  icHeader header = ReadHeader(profile);
  header.version = kCMProfileVersion2;
  header.renderingIntent = index;
  header.connectionSpace = kCMSpaceLab;

  const Ref<CMProfile> lab = OpenProfileAtPath(GenericProfilePath(kCMSpaceLab));
  Ref<CMProfile> link = direction == Direction::kSource ? MakeLink(profile, lab.get(), index)
                                                        : MakeLink(lab.get(), profile, index);
  WriteHeader(link.get(), header);
  // The white point too is the profile's, not one that belongs to the link.
  WriteTag(link.get(), kCMTagWhitePoint, ReadTagPart(profile, kCMTagWhitePoint, 0, kXYZTagSize));
  return link;
}

// For a profile whose tags, as far as they will be read, are of the older types.
Ref<CMProfile> RelabelledCopy(CMProfileRef profile) {
  icHeader header = ReadHeader(profile);
  header.version = kCMProfileVersion2;
  Ref<CMProfile> copy;
  Check(CMCopyProfile(copy.Out(), nullptr, profile));
  WriteHeader(copy.get(), header);
  return copy;
}

// One match is enough for a link: three plain curves and one parametric curve still need it.
Ref<CMProfile> ViewOfSource(CMProfileRef source) {
  const uint32_t index = IntentIndex(ReadHeader(source).renderingIntent);
  const bool needsLink =
      V4TagsExist(source, {SourceTableTag(source, index)}, kCMTypeLutAToB) ||
      V4TagsExist(source, {kCMTagRedCurve, kCMTagGreenCurve, kCMTagBlueCurve, kCMTagGrayCurve},
                  kCMTypeParametricCurve);
  return needsLink ? CMConvertProfile4to2(source, index, Direction::kSource)
                   : RelabelledCopy(source);
}

// Without a version 4 table for this intent, relabelling will do. The index is the source's
// intent, so a perceptual source asks for the destination's perceptual table whatever the
// destination's own header says.
Ref<CMProfile> ViewOfDestination(CMProfileRef source, CMProfileRef destination) {
  const uint32_t index = IntentIndex(ReadHeader(source).renderingIntent);
  const icTagSignature table = DestinationTableTag(index);
  if (!V4TagsExist(destination, {table}, kCMTypeLutBToA)) return RelabelledCopy(destination);
  Ref<CMProfile> view = CMConvertProfile4to2(destination, index, Direction::kDestination);
  // Lets the link's one table be found under the tag for this intent as well, with no second copy
  // of the data.
  Check(CMSetProfileElementReference(view.get(), kCMTagAToB0, table));
  return view;
}

// The view starts as the profile itself and is assigned only once makeView has returned. A failure
// on the way is absorbed by Attempt and leaves the profile in place.
template <class MakeView>
Ref<CMProfile> AsVersion2(CMProfileRef profile, MakeView makeView) {
  const bool isVersion4 = ValidProfile(profile).MajorVersion() == kCMProfileVersion4;
  Ref<CMProfile> view = Ref<CMProfile>::Share(profile);
  if (isVersion4) Attempt([&] { view = makeView(); });
  return view;
}

Ref<CMProfile> AdjustParamsForPS2ColorRendering(CMProfileRef source, CMProfileRef destination) {
  return AsVersion2(destination, [&] { return ViewOfDestination(source, destination); });
}

}  // namespace

void _nCMMGetPS2ColorSpace(CMProfileRef source, uint32_t flags, Writer& out) {
  const Ref<CMProfile> view = AsVersion2(source, [&] { return ViewOfSource(source); });
  _eCMMGetPS2ColorSpace(view.get(), flags, out);
}

void _nCMMGetPS2ColorRendering(CMProfileRef source, CMProfileRef destination, uint32_t flags,
                               Writer& out) {
  const Ref<CMProfile> view = AdjustParamsForPS2ColorRendering(source, destination);
  _eCMMGetPS2ColorRendering(source, view.get(), flags, out);
}

// Builds the same view as the rendering call, so that the size is that of the dictionary which
// would be written.
uint32_t _nCMMGetPS2ColorRenderingVMSize(CMProfileRef source, CMProfileRef destination) {
  const Ref<CMProfile> view = AdjustParamsForPS2ColorRendering(source, destination);
  return _eCMMGetPS2ColorRenderingVMSize(source, view.get());
}

}  // namespace lumivane::postscript
