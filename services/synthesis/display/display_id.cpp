/*
 * Fills a profile for an attached display from what the system knows about it. If the display
 * brings a profile that opens, its colour tags are copied and the colour settings in the
 * parameters are not consulted. Otherwise a specification is put together piece by piece, with the
 * caller's parameters first, the display's report next and typical values last. The description
 * and the make and model are added afterwards in both cases.
 */
#include "services/synthesis/display/display_id.h"

#include <utility>

#include "manager/profile/profile.h"
#include "platform/displays/displays.h"
#include "platform/objects/values.h"
#include "services/synthesis/common_parts.h"
#include "services/synthesis/display/display_keys.h"
#include "services/synthesis/parameters.h"

namespace lumivane {
namespace {

// Laid out like kParameterKeys, so that the same readers serve the caller's parameters and the
// display's report.
constexpr DisplayKeys kInformationKeys = {
    .red = {kPXDisplayRedPointX, kPXDisplayRedPointY},
    .green = {kPXDisplayGreenPointX, kPXDisplayGreenPointY},
    .blue = {kPXDisplayBluePointX, kPXDisplayBluePointY},
    .white = {kPXDisplayWhitePointX, kPXDisplayWhitePointY},
    .gammas = {kPXDisplayRedGamma, kPXDisplayGreenGamma, kPXDisplayBlueGamma},
    .tableChannels = kPXDisplayGammaChannels,
    .tableEntries = kPXDisplayGammaEntryCount,
    .tableEntrySize = kPXDisplayGammaEntrySize,
    .tableData = kPXDisplayGammaTable,
    .tableOrder = std::endian::big};

constexpr Chromaticity kTypicalWhite = {0.3127, 0.329};
constexpr double kTypicalGamma = 2.2;

// Only colour is taken from a display's own profile; its description is not in this list.
constexpr icTagSignature kColorTags[] = {
    kCMTagRedColorant,  kCMTagGreenColorant, kCMTagBlueColorant, kCMTagRedCurve,
    kCMTagGreenCurve,   kCMTagBlueCurve,     kCMTagWhitePoint,   kCMTagChromaticAdaptation,
    kCMTagDisplayGamma, kCMTagNativeDisplay};

// Null when the display brings none that opens. It borrows from `information`.
Ref<CMProfile> OpenOwnProfile(const PXDictionary& information) {
  Ref<CMProfile> own;
  if (const auto* data = information.FindAs<PXData>(kPXDisplayLVProfile)) {
    // Data that does not open leaves `own` null, and the caller then works from the reported
    // numbers. The profile must be released before `information`, whose bytes it reads.
    Attempt([&] { own = OpenProfile(MakeBufferLocation(data->View())); });
  }
  return own;
}

void CopyColorTags(CMProfileRef from, CMProfileRef to) {
  for (const icTagSignature tag : kColorTags) {
    Bytes bytes;
    // Each tag is tried by itself, so one that is missing does not stop the rest. The write is
    // outside Attempt, and a failure there ends the whole call.
    Attempt([&] { bytes = ReadTag(from, tag); });
    if (!bytes.empty()) WriteTag(to, tag, bytes);
  }
}

// A named set is used without a check. Primaries given as numbers, and then the reported ones,
// count only if they are plausible together with the white; if not, the next source is tried
// without an error.
Phosphors ChoosePhosphors(const PXDictionary& parameters, const PXDictionary& information,
                          Chromaticity white) {
  if (const auto named = ReadPhosphorSet(parameters)) return *named;

  const auto given = ReadPhosphors(parameters, kParameterKeys);
  if (given && CheckPhosphors(*given, white)) return *given;

  auto reported = ReadPhosphors(information, kInformationKeys);
  if (!reported || !CheckPhosphors(*reported, white)) return kTypicalPhosphors;
  // What a display says of its blue is only half believed.
  reported->blue = {(reported->blue.x + kTypicalPhosphors.blue.x) / 2,
                    (reported->blue.y + kTypicalPhosphors.blue.y) / 2};
  // A reported blue of (0.15, 0.06) leaves here as (0.1525, 0.0685). Red and green are kept as
  // reported.
  return *reported;
}

// A whole number counts too, since a display's file may spell 2.0 as 2.
double GetEdidGamma(const PXDictionary& information, size_t channel) {
  // The white's gamma stands in only when the channel has none. A channel value that is present
  // but implausible goes straight to 2.2.
  auto* number = information.FindAs<PXNumber>(kInformationKeys.gammas[channel]);
  if (number == nullptr) number = information.FindAs<PXNumber>(kPXDisplayWhiteGamma);
  return number != nullptr && IsPlausibleGamma(number->Real()) ? number->Real() : kTypicalGamma;
}

std::optional<NativeTable> ChooseTable(const PXDictionary& parameters,
                                       const PXDictionary& information) {
  // Once the parameters mention a table, they alone decide, and the display's table is not looked
  // at.
  if (MentionsTable(parameters, kParameterKeys)) return ReadTable(parameters, kParameterKeys);
  const auto* data = information.FindAs<PXData>(kInformationKeys.tableData);
  // A report without a table is fine, but one with an empty table ends the call.
  Require(data == nullptr || !data->View().empty(), kCMOutOfMemory);
  return ReadTable(information, kInformationKeys);
}

DisplayProfileSpec CompletedSpec(const PXDictionary& parameters, const PXDictionary& information) {
  // The white is settled first because the primaries are checked against it.
  const Chromaticity white =
      ReadWhite(parameters)
          .value_or(ReadPoint(information, kInformationKeys.white).value_or(kTypicalWhite));
  const Vector3 reportedGammas = {GetEdidGamma(information, 0), GetEdidGamma(information, 1),
                                  GetEdidGamma(information, 2)};
  return {
      .phosphors = ChoosePhosphors(parameters, information, white),
      .white = white,
      .gammas = ReadGammas(parameters).value_or(reportedGammas),
      .table = ChooseTable(parameters, information),
      .targetGamma = GetSpecGamma(parameters, kCMKeyTargetGamma).value_or(kAutomaticTargetGamma),
      .targetWhite = ReadTargetWhite(parameters)};
}

// The start of the week, in seconds since 1904 began; 0 when it is not known or does not fit.
uint32_t ManufactureDate(const PXDictionary& information) {
  constexpr int64_t kFirstYear = 1904;
  constexpr int64_t kSecondsPerDay = 24 * 60 * 60;
  // Both numbers are needed: a year without a week gives 0.
  const auto year = GetSpecLong(information, kPXDisplayYearManufacture);
  const auto week = GetSpecLong(information, kPXDisplayWeekManufacture);
  if (!year || !week) return 0;

  // Of the years that fit, the first and every fourth after it are leap years.
  const int64_t years = *year - kFirstYear;
  // (years + 3) / 4 counts the leap days of the years already past: 0 for 1904 and 1 for 1905.
  // Week 1 of 2000 is 365 * 96 + 24 = 35064 days, or 3029529600 seconds.
  const int64_t days = 365 * years + (years + 3) / 4 + 7 * (int64_t{*week} - 1);
  const int64_t seconds = days * kSecondsPerDay;
  // The sum is kept in 64 bits so that it can be tested here. Years before 1904 come out negative,
  // and from week 7 of 2040 the value is too large; both give 0.
  return std::in_range<uint32_t>(seconds) ? static_cast<uint32_t>(seconds) : 0;
}

void AddMakeAndModelTag(CMProfileRef profile, const PXDictionary& information) {
  constexpr size_t kReservedBytes = 16;
  BigEndianWriter tag;
  tag.TagType(kCMTagMakeAndModel);
  for (const char* key : {kPXDisplayVendorID, kPXDisplayProductID, kPXDisplaySerialNumber}) {
    // An identifier the display does not report is written as 0, so the fields after it keep their
    // places.
    tag.U32(GetSpecIdentifier(information, key).value_or(0));
  }
  tag.U32(ManufactureDate(information)).Zeros(kReservedBytes);
  WriteTag(profile, kCMTagMakeAndModel, tag.View());
}

}  // namespace

void CMMakeProfile_displayID(CMProfileRef profile, const PXDictionary& parameters) {
  // A missing display ID fails here, before anything is written to the profile.
  const Ref<PXDictionary> information =
      CopyDisplayInformation(Required(GetSpecIdentifier(parameters, kCMKeyDisplayID)));
  // Of a display that is not there no colour tags can be made, and a display profile without them
  // is no profile to save or match with.
  if (!information) Fail(kCMBadParameter);

  // `information` is declared earlier and so outlives `own`, which borrows from it.
  if (const Ref<CMProfile> own = OpenOwnProfile(*information)) {
    CopyColorTags(own.get(), profile);
  } else {
    _NewDisplayProfile(profile, CompletedSpec(parameters, *information));
  }
  // The product name may be a string or a dictionary of locales; "Display" serves when there is
  // neither.
  AddDescTags(profile, information->Find(kPXDisplayProductName), "Display");
  // The make and model are an extra: if they cannot be added, the profile is still good without
  // them.
  Attempt([&] { AddMakeAndModelTag(profile, *information); });
}

}  // namespace lumivane
