/*
 * Works out a display's colours and drive limits from its spec and writes them as tags.
 * MeasureDisplay does the part that can refuse a spec, so CheckDisplaySpec is just that step with
 * its result dropped. The tone curves describe the display as it is to behave, the calibration tag
 * holds the correction that gets it there, and the native tag records the uncorrected display. The
 * same target gamma and table decide the form of the first two, so their conditions have to stay
 * in step.
 */
#include "services/synthesis/display/display_profile.h"

#include <algorithm>
#include <cmath>

#include "lumivane/displays.h"
#include "manager/profile/profile.h"
#include "manager/profile/simple_tags.h"
#include "services/colour/adaptation.h"
#include "services/synthesis/common_parts.h"

namespace lumivane {
namespace {

constexpr size_t kChannels = 3;
constexpr icTagSignature kColorantTags[kChannels] = {kCMTagRedColorant, kCMTagGreenColorant,
                                                     kCMTagBlueColorant};
constexpr icTagSignature kCurveTags[kChannels] = {kCMTagRedCurve, kCMTagGreenCurve,
                                                  kCMTagBlueCurve};
// Independent of the native table's length, because DriveLevel interpolates. EstimateSize counts
// on it with 512 bytes for each channel.
constexpr uint16_t kCalibrationEntries = 256;

// Unlike DoubleToFixed, this moves negative numbers towards 0.
CMFixed StoredFixed(double value) { return SaturatingCast<CMFixed>(value * kFixedOne + 0.5); }

void AddXYZTag(CMProfileRef profile, icTagSignature tag, const Vector3& xyz) {
  SetXYZData(profile, tag, {StoredFixed(xyz[0]), StoredFixed(xyz[1]), StoredFixed(xyz[2])});
}

void SetChadData(CMProfileRef profile, const Matrix3& matrix) {
  BigEndianWriter tag;
  tag.TagType(kCMTypeFixedArray);
  // The matrix goes out row by row, as ICC readers expect it.
  for (const Vector3& row : matrix) {
    for (const double entry : row) tag.I32(StoredFixed(entry));
  }
  WriteTag(profile, kCMTagChromaticAdaptation, tag.View());
}

void AddToneCurve(CMProfileRef profile, const DisplayProfileSpec& spec, size_t channel) {
  // Without a target gamma the measured curve itself describes the display. With one, the
  // calibration has already straightened out the table, so the target gamma alone is the curve.
  if (spec.targetGamma == 0 && spec.table) {
    return SetCURVTag(profile, kCurveTags[channel], spec.table->Curve(channel));
  }
  const double gamma = spec.targetGamma != 0 ? spec.targetGamma : spec.gammas[channel];
  // An ICC curve with a single entry is a gamma with 8 fractional bits: 1.8 gives 460.8, and the
  // added half makes it 461.
  const uint16_t entry = SaturatingCast<int16_t>(gamma * kStoredGammaOne + 0.5);
  SetCURVTag(profile, kCurveTags[channel], {&entry, 1});
}

// The drive level at which a channel gives `light`.
double InverseNativeGammaLookup(const DisplayProfileSpec& spec, size_t channel, double light) {
  // A table takes precedence over the gammas. Without one, a gamma of 2 turns a light of 0.25 into
  // a drive level of 0.5. The gamma is a divisor and must not be 0.
  return spec.table ? spec.table->DriveLevel(channel, light)
                    : std::pow(light, 1 / spec.gammas[channel]);
}

using DriveLimits = std::array<CMFixed, kChannels>;

// The drive levels that show the target white as brightly as the display can. A native white
// that gives no primaries refuses the profile rather than leaving 'vcgt' out: without it the
// display would keep a white that the profile does not describe.
DriveLimits LimitsForWhite(const DisplayProfileSpec& spec, const Vector3& white) {
  // With no target white every channel may go to full drive, so the calibration dims nothing.
  if (spec.targetWhite == 0) return {kFixedOne, kFixedOne, kFixedOne};

  // Each primary is a row, so transposing gives the matrix from channel amounts to XYZ, and its
  // inverse tells how much of each primary makes a given white. It is built on the native white,
  // since it stands for the display before correction.
  const std::optional<Matrix3> toNative =
      Inverse(Transposed(ConvertSpecToXYZ(spec.phosphors, spec.white).primaries));
  if (!toNative) Fail(kCMBadParameter);
  const Vector3 amounts = Multiply(*toNative, white);

  DriveLimits limits;
  for (size_t channel = 0; channel < kChannels; ++channel) {
    // Dividing by the largest amount keeps that channel at full light: 1.0, 0.9 and 0.8 stay,
    // while 1.25, 1.0 and 0.75 become 1, 0.8 and 0.6. A white outside the primaries' triangle
    // needs a negative amount; the clamp makes it 0 before it reaches std::pow.
    const double light = ClampReal(amounts[channel] / std::ranges::max(amounts), 0.0, 1.0);
    limits[channel] = StoredFixed(InverseNativeGammaLookup(spec, channel, light));
  }
  return limits;
}

void WriteCalibrationFormula(BigEndianWriter& tag, const DisplayProfileSpec& spec,
                             const DriveLimits& limits) {
  tag.U32(kCMGammaTypeFormula);
  for (size_t channel = 0; channel < kChannels; ++channel) {
    // The display applies its own gamma after this one, so the two multiply. For a native 2.2 and
    // a target of 1.8 the correction is about 0.818, and 0.818 times 2.2 is 1.8 again. With no
    // target, 1 leaves the response alone.
    const double gamma = spec.targetGamma != 0 ? spec.targetGamma / spec.gammas[channel] : 1;
    // Gamma, lowest and highest drive level: black stays at 0 and white stops at the channel's
    // limit.
    tag.I32(StoredFixed(gamma)).I32(0).I32(limits[channel]);
  }
}

void WriteCalibrationTable(BigEndianWriter& tag, const NativeTable& table, double targetGamma,
                           const DriveLimits& limits) {
  const uint16_t channels = table.Shape().channels;
  tag.U32(kCMGammaTypeTable).U16(channels).U16(kCalibrationEntries).U16(sizeof(uint16_t));
  for (size_t channel = 0; channel < channels; ++channel) {
    for (uint32_t i = 0; i < kCalibrationEntries; ++i) {
      // The light wanted at this step: with a target gamma of 1.8, entry 128 of 0 to 255 asks for
      // about 0.29. DriveLevel then finds the native drive that gives it.
      const double light = std::pow(i / (kCalibrationEntries - 1.0), targetGamma);
      const double drive = table.DriveLevel(channel, light) * FixedToDouble(limits[channel]);
      tag.U16(RoundToInteger<uint16_t>(drive * UINT16_MAX));
    }
  }
}

// The curves that take the display from its native behaviour to the targets.
void AddCalibrationTag(CMProfileRef profile, const DisplayProfileSpec& spec,
                       const DriveLimits& limits) {
  BigEndianWriter tag;
  tag.TagType(kCMTypeDisplayGamma);
  // A table without a target gamma needs no reshaping, so the formula with gamma 1 is enough to
  // carry the limits.
  if (spec.targetGamma != 0 && spec.table) {
    WriteCalibrationTable(tag, *spec.table, spec.targetGamma, limits);
  } else {
    WriteCalibrationFormula(tag, spec, limits);
  }
  WriteTag(profile, kCMTagDisplayGamma, tag.View());
}

void AddNativeDisplayTag(CMProfileRef profile, const DisplayProfileSpec& spec) {
  BigEndianWriter tag;
  tag.TagType(kCMTagNativeDisplay);
  // The count is known only at the end, so its place is remembered and filled with 0 for now.
  // Without a table it comes to 48: 4 for itself, 32 for the four points and 12 for the gammas.
  const size_t countPosition = tag.Size();
  tag.U32(0);
  const Phosphors& phosphors = spec.phosphors;
  for (const Chromaticity& point : {phosphors.red, phosphors.green, phosphors.blue, spec.white}) {
    tag.I32(StoredFixed(point.x)).I32(StoredFixed(point.y));
  }
  for (const double gamma : spec.gammas) tag.I32(StoredFixed(gamma));
  if (spec.table) spec.table->Write(tag);
  tag.Patch(countPosition, tag.Size() - countPosition);  // The count includes itself.
  WriteTag(profile, kCMTagNativeDisplay, tag.View());
}

// What the colour tags are made of.
struct Colorimetry {
  DisplayXYZ xyz;
  Matrix3 toD50;
  DriveLimits limits;
};

// The target white, if there is one, stands in for the native white in the colour tags.
// LimitsForWhite still gets the whole spec, as it needs the native white too.
Colorimetry MeasureDisplay(const DisplayProfileSpec& spec) {
  const DisplayXYZ xyz = ConvertSpecToXYZ(
      spec.phosphors, spec.targetWhite != 0 ? GetXYFromTemp(spec.targetWhite) : spec.white);
  return {xyz, AdaptationBetween(kBradford, xyz.white, kD50), LimitsForWhite(spec, xyz.white)};
}

}  // namespace

icHeader DisplayHeader() { return SynthesisHeader(kCMClassDisplay, kCMSpaceRGB, kCMSpaceXYZ); }

void CheckDisplaySpec(const DisplayProfileSpec& spec) { MeasureDisplay(spec); }

void _NewDisplayProfile(CMProfileRef profile, const DisplayProfileSpec& spec) {
  const auto [xyz, toD50, limits] = MeasureDisplay(spec);

  WriteHeader(profile, DisplayHeader());
  for (size_t channel = 0; channel < kChannels; ++channel) {
    AddXYZTag(profile, kColorantTags[channel], Adapt(toD50, xyz.primaries[channel]));
  }
  // The white goes in as it is, while the colorants above are adapted to D50, the white of the ICC
  // connection space. The adaptation tag that follows links the two.
  AddXYZTag(profile, kCMTagWhitePoint, xyz.white);
  SetChadData(profile, toD50);
  for (size_t channel = 0; channel < kChannels; ++channel) AddToneCurve(profile, spec, channel);
  AddCalibrationTag(profile, spec, limits);
  AddNativeDisplayTag(profile, spec);
}

}  // namespace lumivane
