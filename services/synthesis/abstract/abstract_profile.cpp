/*
 * Builds the tags of an abstract profile by calling an edit procedure once for each point of a
 * regular Lab grid and storing the results as a 16-bit table. The two public entry points differ
 * only in where the procedure comes from: the caller's keys, or the built-in adjustments. Both
 * pass through the same grid check and the same writer. The procedure is called only while the
 * tags are being added, so its reference constant need not live longer.
 */
#include "services/synthesis/abstract/abstract_profile.h"

#include <algorithm>
#include <utility>

#include "lumivane/synthesis.h"
#include "manager/profile/profile.h"
#include "manager/profile/simple_tags.h"
#include "platform/base/big_endian_writer.h"
#include "platform/math/adaptation.h"
#include "services/synthesis/abstract/lab_adjustments.h"
#include "services/synthesis/common_parts.h"
#include "services/synthesis/parameters.h"

namespace lumivane {
namespace {

constexpr int32_t kFewestGridPoints = 2;
constexpr int32_t kMostGridPoints = 50;
constexpr uint8_t kLabChannels = 3;

constexpr double kLargestLightness = 100;
constexpr double kLargestOpponent = 128;  // of a* and b*, to either side
constexpr uint16_t kLargestLightnessCode = 0xFF00;
constexpr double kCodesPerLightness = kLargestLightnessCode / kLargestLightness;
constexpr double kCodesPerOpponent = 255;  // so that 128 too is kLargestLightnessCode

// For each channel a curve of two entries, which changes nothing.
constexpr uint16_t kCurveEntries = 2;
constexpr auto kIdentityCurves =
    std::to_array<uint16_t>({0, UINT16_MAX, 0, UINT16_MAX, 0, UINT16_MAX});

// A missing count is an error, not a default. The lower limit protects the division in GridAxis;
// the upper one keeps the count within the table's single byte.
uint32_t GridPoints(const PXDictionary& keys) {
  const int32_t points = Required(GetSpecLong(keys, kCMKeyGridPoints));
  Require(points >= kFewestGridPoints && points <= kMostGridPoints, kCMBadParameter);
  return points;
}

// Evenly spaced values with both ends included: 0 to 100 in 3 points gives a step of 50 and the
// values 0, 50 and 100. The running sum is kept in double and narrowed only when stored.
std::vector<float> GridAxis(double first, double last, uint32_t points) {
  const double step = (last - first) / (points - 1);
  std::vector<float> axis(points);
  for (float& value : axis) value = static_cast<float>(std::exchange(first, first + step));
  return axis;
}

// The coordinates are copies, so the edit may change them freely without disturbing the axes. L*
// 100 becomes 100 * 652.8 = 65280; an edit that returns 101 would give 65933 and is held to 65280.
void WriteEdited(BigEndianWriter& tag, float L, float a, float b, CMLabEditProc edit,
                 void* refCon) {
  edit(&L, &a, &b, refCon);
  tag.U16(std::min(RoundToInteger<uint16_t>(L * kCodesPerLightness), kLargestLightnessCode));
  tag.U16(RoundToInteger<uint16_t>((a + kLargestOpponent) * kCodesPerOpponent));
  tag.U16(RoundToInteger<uint16_t>((b + kLargestOpponent) * kCodesPerOpponent));
}

void AddAbstractA2B(CMProfileRef profile, uint32_t gridPoints, CMLabEditProc edit, void* refCon) {
  BigEndianWriter tag;
  // 8 bytes of type, 4 of counts, 36 of matrix, 4 of curve lengths and 12 for each of the two sets
  // of curves. The grid comes on top: at 50 points, 2 * 3 * 125000 = 750000 bytes.
  constexpr size_t kSizeWithoutGrid = 76;
  tag.Reserve(kSizeWithoutGrid +
              sizeof(uint16_t) * kLabChannels * CheckedPower(gridPoints, kLabChannels));
  tag.TagType(kCMTypeLut16).U8(kLabChannels).U8(kLabChannels).U8(gridPoints).U8(0);
  for (const Vector3& row : identity_mtx) tag.Fixed(row[0]).Fixed(row[1]).Fixed(row[2]);
  tag.U16(kCurveEntries).U16(kCurveEntries).Array(kIdentityCurves);

  const std::vector<float> opponents = GridAxis(-kLargestOpponent, kLargestOpponent, gridPoints);
  // The nesting is the table's layout: the first channel varies slowest and the last fastest.
  // Swapping loops would store right colours at wrong places.
  for (const float lightness : GridAxis(0, kLargestLightness, gridPoints)) {
    for (const float a : opponents) {
      for (const float b : opponents) WriteEdited(tag, lightness, a, b, edit, refCon);
    }
  }
  WriteTag(profile, kCMTagAToB0, tag.Array(kIdentityCurves).View());
}

void AddAbstractTags(CMProfileRef profile, uint32_t gridPoints, CMLabEditProc edit, void* refCon) {
  SetXYZData(profile, kCMTagWhitePoint, kFixedD50);
  AddAbstractA2B(profile, gridPoints, edit, refCon);
}

}  // namespace

icHeader AbstractHeader() { return SynthesisHeader(kCMClassAbstract, kCMSpaceLab, kCMSpaceLab); }

void AddProcedureTags(CMProfileRef profile, const PXDictionary& keys) {
  const auto edit = reinterpret_cast<CMLabEditProc>(GetSpecPointer(keys, kCMKeyProcedure));
  Require(edit != nullptr, kCMBadParameter);
  AddAbstractTags(profile, GridPoints(keys), edit, GetSpecPointer(keys, kCMKeyRefCon));
}

void AddAdjustmentTags(CMProfileRef profile, const PXDictionary& keys) {
  // A local is enough, because the table is complete before this returns.
  LabAdjustments adjustments = ReadLabAdjustments(keys);
  AddAbstractTags(profile, GridPoints(keys), _LabToLabValsProc, &adjustments);
}

}  // namespace lumivane
