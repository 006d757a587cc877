// Profile bytes through validation, worlds in every direction, matching, checking and links.
#include <cmath>

#include "fuzz/harness.h"
#include "manager/worlds/color_world.h"
#include "tests/support/sample_profiles.h"

namespace lumivane::fuzz {
namespace {

// Validates the input profile, joins it with a partner into a world or a link, and sends 16 pixels
// through the world as a bitmap, as a list of colours and as floats. ChooseSteps settles the
// profiles and transforms, Fuzz picks the way of building, and Match runs only when a world came
// out. Refused combinations are ordinary results; what Fuzz insists on is that the profile's
// reference count ends at 1.
constexpr uint32_t kPixels = 16;

// Built on first use and kept for the life of the process, so the steps can hold bare pointers to
// them.
const std::vector<Ref<CMProfile>>& Partners() {
  static const std::vector<Ref<CMProfile>> partners = {
      Open(test::MatrixProfileV4().Build()), Open(test::WideProfile(1.8).Build()),
      Open(test::GrayProfile().Build()),     Open(test::GrayProfile(1, kCMSpaceLab).Build()),
      Open(test::LinkProfile().Build()),     Open(test::NamedColorProfile().Build())};
  return partners;
}

std::vector<ConcatProfileSpec> ChooseSteps(CMProfileRef subject, Choices& choices) {
  // The rendering intent is drawn inside, after the transform when that is drawn too. Braced lists
  // are evaluated from left to right, so one input gives the same steps each time.
  const auto step = [&](CMProfileRef profile, uint32_t transform) {
    return ConcatProfileSpec{choices.Below(5), transform, profile};
  };
  // Drawn even for the cases that leave it unused, so the choice of case reads from the same
  // place.
  CMProfileRef partner = choices.OneOf(Partners()).get();
  switch (choices.Below(5)) {
    case 0:
      return {step(subject, kCMTransformDeviceToPCS), step(partner, kCMTransformPCSToDevice)};
    case 1:
      return {step(partner, kCMTransformDeviceToPCS), step(subject, kCMTransformPCSToDevice)};
    case 2:
      // The subject stands in the middle, between two device transforms of one partner.
      return {step(partner, kCMTransformDeviceToPCS), step(subject, kCMTransformPCSToPCS),
              step(partner, kCMTransformPCSToDevice)};
    case 3:
      return {step(subject, choices.Below(10)), step(subject, choices.Below(10))};
    default:
      return {step(subject, choices.Below(10))};
  }
}

// Describes one row of 16 pixels and leaves `rowBytes` at 0 for the caller to set. Spaces not
// listed are described as RGB, whatever their number of channels.
CMBitmap BitmapOf(CMFourCC space, void* pixels) {
  const auto row = [&](CMPixelLayout layout, int32_t size) {
    return CMBitmap{pixels, kPixels, 1, 0, size, layout, 0, 0};
  };
  switch (space) {
    case kCMSpaceGray:
      return row(kCMLayoutGray8, 8);
    case kCMSpaceCMYK:
      return row(kCMLayoutCMYK8, 32);
    case kCMSpaceLab:
      return row(kCMLayoutLab8, 24);
    default:
      return row(kCMLayoutRGB8, 24);
  }
}

// At each of the working precisions, with the ends of every range among the colours.
void Match(CMColorWorld world, Choices& choices) {
  CMColor colors[kPixels] = {
      {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}}, {{1}}, {{0, 0xFFFF}}, {{0x8000, 0x8000, 0x8000}}};
  // The fifth colour comes from the input; those after it stay zero.
  choices.Fill(colors[4].bytes);
  // One bit for each colour: 16 colours take 2 bytes.
  uint8_t outside[kPixels / 8];
  CMColor results[kPixels];
  CWCheckColors(world, colors, kPixels, outside);

  const CMFourCC from = CWGetColorWorldInputSpace(world);
  const CMFourCC to = CWGetColorWorldOutputSpace(world);
  CMBitmap source = BitmapOf(from, colors);
  CMBitmap destination = BitmapOf(to, results);
  // Both arrays have the same size, and a row may span it all: the widest layout above needs 16
  // times 32 bits, or 64 bytes.
  source.rowBytes = destination.rowBytes = sizeof colors;
  CWMatchBitmap(world, &source, nullptr, nullptr, &destination);
  // Converts in place, so it must follow the calls that read `colors` as the source.
  CWMatchColors(world, colors, kPixels);

  // Room for eight channels a pixel; the values not listed are zero.
  float samples[kPixels * 8] = {1,        1,     1,      1, NAN,       -1,   0.5F,
                                INFINITY, 1e30F, 1e-30F, 2, -INFINITY, 0.25F};
  float matched[kPixels * 8];
  const CMFloatBitmap floatSource = CMFloatBitmapMakeChunky(samples, 1, kPixels, from);
  CMFloatBitmap floatDestination = CMFloatBitmapMakeChunky(matched, 1, kPixels, to);
  CMMatchFloatBitmap(world, &floatSource, &floatDestination);

  _CWColorWorldGetProperty(world,
                           Ref<PXString>::Adopt(PXStringFromUTF8(kCMParametricInfoKey)).get());
}

}  // namespace

void Fuzz(ByteView input) {
  const Ref<CMProfile> profile = OpenResized(input);
  if (!profile) return;
  Choices choices = ChoicesInHeader(input);
  CMBoolean valid = false;
  CMValidateProfile(profile.get(), &valid, nullptr);

  // Zeros ask for the best quality, which samples no table and so keeps most runs quick.
  const uint32_t flags = (choices.Byte() & kCMFlagBlackPointCompensation) |
                         ((choices.Below(16) ^ kCMQualityBest) << kCMFlagQualityShift);
  const std::vector<ConcatProfileSpec> steps = ChooseSteps(profile.get(), choices);
  Ref<CMColorWorldObject> world;
  Ref<CMProfile> link;
  // Six of the eight values, 0 among them, lead to MakeWorld.
  switch (choices.Below(8)) {
    case 1:
      // Takes only the outer profiles and drops the chosen transforms; with a single step both are
      // the subject.
      NCWNewColorWorld(world.Out(), steps.front().profile, steps.back().profile);
      break;
    case 2:
      // Leaves `world` empty, so Match is passed over.
      NCWNewLinkProfile(link.Out(), nullptr, test::ProfileSet(steps, flags).get(), nullptr,
                        nullptr);
      break;
    default:
      world = MakeWorld(steps, flags);
  }
  if (world) Match(world.get(), choices);
  // The world and the link are still alive here, so this fails if either holds on to the profile,
  // as well as when a call leaks a reference.
  Insist(PXReferenceCount(profile.get()) == 1);
}

}  // namespace lumivane::fuzz
