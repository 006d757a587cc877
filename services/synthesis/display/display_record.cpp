// A display's profile from the fixed record of CMNewDisplayProfile.
#include <algorithm>

#include "lumivane/descriptions.h"
#include "lumivane/synthesis.h"
#include "manager/profile/profile.h"
#include "manager/profile/simple_tags.h"
#include "manager/profile/text/descriptions.h"
#include "platform/base/stamps.h"
#include "services/synthesis/common_parts.h"
#include "services/synthesis/display/display_profile.h"
#include "services/synthesis/parameters.h"

namespace lumivane {
namespace {

constexpr uint32_t kLowestTargetWhite = 4000;
constexpr uint32_t kHighestTargetWhite = 25000;

// Zero marks a field that was not filled in. The gammas checked here are used as divisors later
// on.
double NonZero(CMFixed value) {
  Require(value != 0, kCMBadParameter);
  return FixedToDouble(value);
}

// The field holds either a named code or a gamma in 16.16 form, and the names are tried first.
// 0x00020000 is a gamma of 2; anything outside 0.25 to 4 is refused.
double DecodeTargetGamma(uint32_t code) {
  switch (code) {
    case kCMTargetNative:
      return 0;
    case kCMTargetAutomatic:
      return kAutomaticTargetGamma;
    case kCMTargetGamma1_0:
      return 1;
    case kCMTargetGamma1_8:
      return 1.8;
    case kCMTargetGamma2_2:
      return 2.2;
    default:
      const double gamma = FixedToDouble(static_cast<CMFixed>(code));
      Require(IsPlausibleGamma(gamma), kCMBadParameter);
      return gamma;
  }
}

// Native and automatic mean the same here, unlike for the gamma, where automatic picks a value.
// Other codes are plain kelvin; the upper limit fits 16 bits, so the cast loses nothing.
uint16_t DecodeTargetWhite(uint32_t code) {
  switch (code) {
    case kCMTargetNative:
    case kCMTargetAutomatic:
      return 0;
    case kCMTargetWhiteD50:
      return 5000;
    case kCMTargetWhiteD65:
      return 6500;
    case kCMTargetWhite9300:
      return 9300;
    default:
      Require(code >= kLowestTargetWhite && code <= kHighestTargetWhite, kCMBadParameter);
      return static_cast<uint16_t>(code);
  }
}

// A short record has no table fields, so they must not be read.
std::optional<NativeTable> DecodeTable(const CMDisplayProfileSpec* record) {
  // Zero channels is how a full record says that it has no table; its other table fields are then
  // ignored.
  if (record->size == kCMDisplayProfileSpecShortSize || record->tableChannels == 0) return {};
  const TableShape shape = {record->tableChannels, record->tableEntries, record->tableEntrySize};
  // A bad table refuses the whole record, whereas ReadTable falls back to the gammas.
  Require(shape.IsValid() && record->tableData != nullptr, kCMBadParameter);
  // The caller's memory is borrowed, not copied, so the spec must not outlive the call that was
  // given the record.
  return NativeTable(shape, record->tableData, std::endian::native);
}

DisplayProfileSpec DecodeFields(const CMDisplayProfileSpec* record) {
  // The size decides which fields exist, so it is checked before they are read. One between the
  // two sizes would cut the table fields short and is refused, while a larger one is accepted.
  Require(
      record->size == kCMDisplayProfileSpecShortSize || record->size >= kCMDisplayProfileSpecSize,
      kCMBadParameter);
  return {.phosphors = {{NonZero(record->redX), NonZero(record->redY)},
                        {NonZero(record->greenX), NonZero(record->greenY)},
                        {NonZero(record->blueX), NonZero(record->blueY)}},
          .white = {NonZero(record->whiteX), NonZero(record->whiteY)},
          .gammas = {NonZero(record->redGamma), NonZero(record->greenGamma),
                     NonZero(record->blueGamma)},
          .table = DecodeTable(record),
          .targetGamma = DecodeTargetGamma(record->targetGamma),
          .targetWhite = DecodeTargetWhite(record->targetWhite)};
}

// The whole record, so that a refused one is never given a size.
DisplayProfileSpec DecodeRecord(const CMDisplayProfileSpec* record) {
  DisplayProfileSpec spec = DecodeFields(record);
  CheckDisplaySpec(spec);
  // The texts themselves are not kept: these calls are here to refuse a bad one before any size is
  // stored.
  TerminatedText(record->asciiName, record->asciiCount);
  TerminatedText(record->unicodeName, record->unicodeCount);
  return spec;
}

// With 8 ASCII units, no Unicode and no script name this gives 23 + 8 + 0 + 67 = 98. The sum is
// done in 64 bits, so large counts don't wrap.
uint64_t DescriptionSize(const CMDisplayProfileSpec* record) {
  constexpr uint64_t kSizeWithoutTexts = 23;
  constexpr uint8_t kSmallestScriptArea = 67;
  // The script name starts with its length byte. The area never counts as less than 67 bytes,
  // however short the name.
  const uint8_t scriptLength = record->scriptName != nullptr ? record->scriptName[0] : 0;
  return kSizeWithoutTexts + record->asciiCount +
         uint64_t{record->unicodeCount} * sizeof(uint16_t) +
         std::max(scriptLength, kSmallestScriptArea);
}

// Adds up the size without building the profile, so a change to what the tag writers put out must
// be repeated here. With no table and a description of 98 bytes, the tags rounded up to 4 bytes
// give 448 + 3 * 16 + 48 + 56 + 100 = 700.
uint32_t EstimateSize(const DisplayProfileSpec& spec, uint64_t descriptionSize) {
  // The header, the tag table, the colorimetric tags and the rights notice.
  constexpr uint64_t kFixedSize = 448;
  // The sizes of the tags that depend on the table: as they are without it, and what precedes it.
  uint64_t curve = 14;
  uint64_t calibration = 48;
  uint64_t nativeDisplay = 56;
  constexpr uint64_t kCalibrationHead = 18;
  constexpr uint64_t kCalibrationChannel = 512;
  constexpr uint64_t kNativeDisplayHead = 62;

  if (spec.table) {
    const TableShape& shape = spec.table->Shape();
    nativeDisplay = kNativeDisplayHead + shape.ByteSize();
    // Follows the choices of AddToneCurve and AddCalibrationTag: a table lengthens either the
    // curves or the calibration, never both. The native tag holds it in either case.
    if (spec.targetGamma == 0) {
      curve = kCurveHeadSize + shape.entries * sizeof(uint16_t);
    } else {
      calibration = kCalibrationHead + shape.channels * kCalibrationChannel;
    }
  }
  uint64_t size = kFixedSize;
  for (const uint64_t tag : {curve, curve, curve, calibration, nativeDisplay, descriptionSize}) {
    size += RoundUp(tag, kTagAlignment);
  }
  // The sum has 64 bits and the answer 32, so it is checked before it is narrowed.
  return CheckedSize(size, kCMBadParameter);
}

}  // namespace
}  // namespace lumivane

using namespace lumivane;

CMStatus CMNewDisplayProfile(CMProfileRef* profile, const CMProfileLocation* location,
                             uint32_t* size, const CMDisplayProfileSpec* spec) {
  // Cleared before the arguments are checked, so a caller that ignores the status finds null and 0
  // instead of old values.
  SetIfWanted(profile, nullptr);
  SetIfWanted(size, 0);
  // Either output may be left out, but not both. With only `size` wanted, no profile is made.
  if ((profile == nullptr && size == nullptr) || spec == nullptr) return kCMBadParameter;
  return Guarded([&] {
    const DisplayProfileSpec display = DecodeRecord(spec);
    if (size != nullptr) *size = EstimateSize(display, DescriptionSize(spec));
    if (profile == nullptr) return;

    // The reference owns the profile until the last step, so a failure in between releases it and
    // leaves the caller's pointer null.
    Ref<CMProfile> made = NewProfile(location);
    _NewDisplayProfile(made.get(), display);
    Check(CMSetProfileDescriptions(made.get(), spec->asciiName, spec->asciiCount, spec->scriptName,
                                   spec->scriptCode, spec->unicodeName, spec->unicodeCount));
    AddCopyrightTag(made.get(), RightsNotice(LocalTime()));
    *profile = made.Detach();
  });
}
