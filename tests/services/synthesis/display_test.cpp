/*
 * Makes display profiles in two ways, from a dictionary of keys and from a fixed record, and reads
 * back the tags that describe the display and its calibration. A request gives primaries, a white,
 * gammas or a measured table, and may add a target gamma and white that the calibration has to
 * reach. For a known display, the information set by InstallDisplay is combined with the caller's
 * keys, so it must be installed before the profile is made. Other tests cover refused requests and
 * the size estimate of the record call.
 */
#include <cmath>
#include <functional>

#include "platform/base/big_endian_reader.h"
#include "platform/base/big_endian_writer.h"
#include "tests/services/synthesis/requests.h"

namespace lumivane::test {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;
using Numbers = std::vector<double>;

constexpr int kTableEntries = 101;

// Two-byte entries in host order, a channel for each gamma.
Bytes PowerTable(const Numbers& gammas) {
  // Channels follow one another whole, so i / 101 is the channel and i % 101 the step: entry 150
  // is step 49 of the second channel.
  Bytes table(gammas.size() * kTableEntries * 2);
  for (size_t i = 0; i < table.size() / 2; ++i) {
    const double light = std::pow(i % kTableEntries / 100.0, gammas[i / kTableEntries]);
    Store<uint16_t>(&table[2 * i], std::lround(light * 65535));
  }
  return table;
}

// Blue is a little off sRGB's 0.15 and 0.06, yet the tests below expect exactly those in the
// profile made from these points.
const std::string kReportedPoints = R"(
    "DisplayRedPointX": 0.64, "DisplayRedPointY": 0.33, "DisplayGreenPointX": 0.3,
    "DisplayGreenPointY": 0.6, "DisplayBluePointX": 0.145, "DisplayBluePointY": 0.043)";

// The values go by position, so their order must match the struct's. The count of 5 takes in the
// zero after "Desk"; a count of 4 is refused below. The zeros at the end mean no targets and no
// table.
CMDisplayProfileSpec Record() {
  return {kCMDisplayProfileSpecSize,
          DoubleToFixed(0.64),
          DoubleToFixed(0.33),
          DoubleToFixed(0.3),
          DoubleToFixed(0.6),
          DoubleToFixed(0.15),
          DoubleToFixed(0.06),
          DoubleToFixed(0.3127),
          DoubleToFixed(0.329),
          DoubleToFixed(2.2),
          DoubleToFixed(2.2),
          DoubleToFixed(2.2),
          5,
          "Desk",
          0,
          nullptr,
          0,
          nullptr,
          0,
          0,
          0,
          0,
          0,
          nullptr};
}

Numbers FixedNumbers(const Ref<CMProfile>& profile, icTagSignature tag, size_t offset,
                     size_t count) {
  const Bytes bytes = TagOf(profile, tag);
  BigEndianReader reader = BigEndianReader(bytes).From(offset);
  Numbers numbers(count);
  for (double& number : numbers) number = reader.Fixed();
  return numbers;
}

// The chromaticities and the gammas.
Numbers NativeValues(const Ref<CMProfile>& profile) {
  // Six numbers for the primaries, two for the white and three gammas.
  return FixedNumbers(profile, kCMTagNativeDisplay, 12, 11);
}

// `make` binds the profile to the location.
void ExpectUsableSRGBWithGamma22(
    const std::function<Ref<CMProfile>(const CMProfileLocation&)>& make) {
  // The profile is written to a new folder and opened again from there, so the checks below see
  // what was saved and not the object that made it.
  const CMProfileLocation location = PathLocation(NewFolder() / "display.icc");
  ASSERT_EQ(CMUpdateProfile(make(location).get()), 0);
  const Ref<CMProfile> profile = OpenAt(location);
  CMBoolean valid = 0;
  EXPECT_EQ(CMValidateProfile(profile.get(), &valid, nullptr), 0);
  EXPECT_TRUE(valid);

  const std::pair<icTagSignature, Numbers> published[] = {
      {kCMTagRedColorant, {0.4361, 0.2225, 0.0139}},
      {kCMTagGreenColorant, {0.3851, 0.7169, 0.0971}},
      {kCMTagBlueColorant, {0.1431, 0.0606, 0.7141}},
      {kCMTagWhitePoint, {0.9505, 1, 1.0891}},
      {kCMTagChromaticAdaptation, {1.0478, 0.0229, -0.0501, 0.0295, 0.9905, -0.0171}}};
  // The length of each list decides how much of the tag is read: the adaptation matrix is compared
  // in its first two rows only.
  for (const auto& [tag, numbers] : published) {
    EXPECT_THAT(FixedNumbers(profile, tag, 8, numbers.size()),
                Pointwise(DoubleNear(0.001), numbers));
  }

  Ref<CMColorWorldObject> world;
  const auto srgb = FromBytes(MatrixProfile().Build());
  ASSERT_EQ(NCWNewColorWorld(world.Out(), profile.get(), srgb.get()), 0);
  // These are drives of 0.8, 0.5 and 0.3. The display turns a drive into light by the power 2.2,
  // and the sRGB profile encodes that light again.
  CMColor color = {{52428, 32768, 19661}};
  ASSERT_EQ(CWMatchColors(world.get(), &color, 1), 0);
  const auto shown = [](double drive) { return 65535 * icc::LinearToSRGB(std::pow(drive, 2.2)); };
  EXPECT_THAT(color.words, Pointwise(DoubleNear(100), {shown(0.8), shown(0.5), shown(0.3), 0.0}));
}

TEST(DisplayProfiles, FromEverySourceAreSavedValidatedAndMatched) {
  InstallDisplay(kReportedPoints);
  // The table must win over the gamma of 1.0, or the colors would miss by far. Its single channel
  // serves red, green and blue.
  const Keys tabled =
      kDisplay + Keys{{"gammaR", 1.0}} + TableKeys(1, kTableEntries, 2, PowerTable({2.2}));
  for (const Keys& keys : {kDisplay, tabled, kKnownDisplay + Keys{{"targetGamma", 2.2}}}) {
    ExpectUsableSRGBWithGamma22(
        [&](auto& location) { return Made(keys, EmptyProfile(&location)); });
  }
  ExpectUsableSRGBWithGamma22([](auto& location) {
    const CMDisplayProfileSpec record = Record();
    Ref<CMProfile> profile;
    EXPECT_EQ(CMNewDisplayProfile(profile.Out(), &location, nullptr, &record), 0);
    EXPECT_EQ(DescriptionOf(profile), "Desk");
    return profile;
  });
}

TEST(DisplayProfiles, WithoutTargetsDescribeTheNativeDisplay) {
  const auto profile = Made(kDisplay + Keys{{"whiteTemp", 9300}, {"gammaG", 2.0}});
  EXPECT_THAT(TagNames(profile), ElementsAre("rXYZ", "gXYZ", "bXYZ", "wtpt", "chad", "rTRC", "gTRC",
                                             "bTRC", "vcgt", "ndin", "desc", "cprt"));
  // 0x233 is 563, or 2.2 * 256 rounded.
  EXPECT_EQ(TagOf(profile, kCMTagRedCurve),
            BigEndianWriter().TagType(kCMTypeCurve).U32(1).U16(0x233).Finish());
  // Without targets the calibration changes nothing: for each channel an exponent of 1, from 0 to
  // 1.
  EXPECT_THAT(FixedNumbers(profile, kCMTagDisplayGamma, 12, 9),
              ElementsAre(1, 0, 1, 1, 0, 1, 1, 0, 1));
  EXPECT_THAT(NativeValues(profile),
              Pointwise(DoubleNear(2e-4),
                        Numbers{0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.2831, 0.297, 2.2, 2, 2.2}));

  icHeader header;
  ASSERT_EQ(CMGetProfileHeader(profile.get(), &header), 0);
  EXPECT_EQ(header.platform, FourCC("ZLPH"));
  EXPECT_GE(header.date.year, 2000);
}

TEST(DisplayProfiles, TheCalibrationMovesTheDisplayToItsTargets) {
  // D50 in linear sRGB, scaled until red is 1.
  const Numbers white = {1, 0.8295, 0.6139};
  const Numbers gammas = {2.2, 2, 1.5};
  const Keys keys = kDisplay + Keys{{"gammaG", gammas[1]},
                                    {"gammaB", gammas[2]},
                                    {"targetGamma", 1.8},
                                    {"targetWhite", 5000}};
  const auto byFormula = Made(keys);
  EXPECT_EQ(TagOf(byFormula, kCMTagBlueCurve),
            BigEndianWriter().TagType(kCMTypeCurve).U32(1).U16(0x1CD).Finish());
  EXPECT_THAT(FixedNumbers(byFormula, kCMTagWhitePoint, 8, 3),
              Pointwise(DoubleNear(0.001), Numbers{0.9642, 1, 0.8249}));

  const Bytes table =
      TagOf(Made(keys + TableKeys(3, kTableEntries, 2, PowerTable(gammas))), kCMTagDisplayGamma);
  BigEndianReader reader = BigEndianReader(table).From(8);
  // After the type, two zero words mark a table, followed by 3 channels of 256 entries of 2 bytes.
  // The reader then runs on through the channels in the loop, so nothing may be left at the end.
  EXPECT_THAT(reader.Array<uint16_t>(5), ElementsAre(0, 0, 3, 256, 2));
  for (size_t channel = 0; channel < 3; ++channel) {
    // The display raises what it is sent to its own gamma, so the calibration has to undo that.
    // For green the limit is the square root of 0.8295 and the exponent 0.9; squared by the
    // display, this gives 0.8295 times the drive to the power 1.8.
    const double limit = std::pow(white[channel], 1 / gammas[channel]);
    const double exponent = 1.8 / gammas[channel];
    EXPECT_THAT(FixedNumbers(byFormula, kCMTagDisplayGamma, 12 + 12 * channel, 3),
                Pointwise(DoubleNear(0.001), Numbers{exponent, 0, limit}));
    for (int i = 0; i < 256; ++i) {
      EXPECT_NEAR(reader.U16() / 65535.0, limit * std::pow(i / 255.0, exponent), 0.004) << i;
    }
  }
  EXPECT_EQ(reader.Remaining(), 0U);
}

TEST(DisplayProfiles, AByteTableWithFlatEndsStillReachesBlackAndWhite) {
  const Keys keys = kDisplay + TableKeys(1, 5, 1, {0, 0, 128, 255, 255});
  const auto native = Made(keys);
  // Bytes are widened by repeating them, so 128 becomes 0x8080.
  EXPECT_THAT(BigEndianReader(TagOf(native, kCMTagBlueCurve)).From(12).Array<uint16_t>(5),
              ElementsAre(0, 0, 0x8080, 0xFFFF, 0xFFFF));
  const Bytes information = TagOf(native, kCMTagNativeDisplay);
  // The length counts itself and all that follows: 4 bytes, 44 for eleven numbers, 6 for the
  // table's shape and 5 for its entries make 59.
  EXPECT_EQ(BigEndianReader(information).From(8).U32(), 59U);
  EXPECT_THAT(std::span(information).subspan(56),
              ElementsAre(0, 1, 0, 5, 0, 1, 0, 0, 128, 255, 255));

  const Bytes calibration = TagOf(Made(keys + Keys{{"targetGamma", 1.0}}), kCMTagDisplayGamma);
  ASSERT_EQ(calibration.size(), 18 + 512U);
  const auto levels = BigEndianReader(calibration).From(18).Array<uint16_t>(256);
  // Black could be met anywhere from 0 to 0.25 and white from 0.75 to 1, and the outer ends are
  // taken. Level 128 is 128/255, the table's middle entry, so it is met at 0.5.
  EXPECT_THAT((Numbers{1.0 * levels[0], 1.0 * levels[128], 1.0 * levels[255]}),
              ElementsAre(0, 32768, 65535));
}

TEST(DisplayProfiles, ABadTableIsReportedAndPassedOver) {
  // In turn: two channels, too many entries, 11 bytes where 3 * 2 * 2 are needed, a channel count
  // whose low 16 bits are 1, and a count with nothing else. The 14 bytes checked below are a curve
  // with a single gamma.
  for (const Keys& table :
       {TableKeys(2, 2, 1, Bytes(4)), TableKeys(1, 401, 1, Bytes(401)),
        TableKeys(3, 2, 2, Bytes(11)), TableKeys(65537, 2, 1, Bytes(2)), Keys{{"tableChans", 1}}}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(TagOf(Made(kDisplay + table), kCMTagRedCurve).size(), 14U);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "CMMakeProfile was given bad table data. Using gamma values instead.");
  }
}

TEST(DisplayProfiles, AnImpossibleDisplayIsRefusedWithNothingWritten) {
  const Keys spelled =
      kDisplay + Keys{{"phosphorSet", {}},  {"phosphorRx", 0.6}, {"phosphorRy", 0.3},
                      {"phosphorGx", 0.25}, {"phosphorGy", 0.5}, {"phosphorBx", 0.125},
                      {"phosphorBy", 0.1},  {"whiteTemp", {}},   {"whitePointx", 0.3},
                      {"whitePointy", 0.3}};
  // The request must work as it stands, so that a refusal below comes from the change alone.
  Made(spelled);
  // gammaB is refused as an integer. The sixth change puts blue on the same point as green. Of the
  // large temperatures, 70500 - 65536 is 4964 and 65536 - 59036 is 6500, both of which would pass
  // if cut to 16 bits.
  const Keys changes[] = {{{"gammaR", 0.2}},
                          {{"gammaB", 2}},
                          {{"phosphorSet", "srgb"}},
                          {{"phosphorGy", {}}},
                          {{"phosphorBy", 0.0}},
                          {{"phosphorBx", 0.25}, {"phosphorBy", 0.5}},
                          {{"whitePointx", 0.0}},
                          {{"whitePointx", NAN}},
                          {{"whiteTemp", 3999}},
                          {{"whiteTemp", 3999}, {"targetWhite", 6500}},
                          {{"targetWhite", 25000}},
                          kKnownDisplay + Keys{{"displayID", 8}},
                          // Not the daylight of their low 16 bits, nor no target at all.
                          {{"whiteTemp", 70500}},
                          {{"targetWhite", 65536}},
                          {{"targetWhite", -59036}},
                          // Names that cannot be read are no names, not missing ones.
                          {{"phosphorSet", std::string(20, 's')}},
                          {{"phosphorSet", "sRGB\u00B2"}}};
  for (const Keys& change : changes) {
    SCOPED_TRACE(&change - changes);
    ExpectRefused(spelled + change);
  }
}

TEST(KnownDisplays, TakeEachValueFromTheCallerTheDisplayOrWhatIsTypical) {
  const std::string reported = kReportedPoints + R"(, "DisplayWhitePointX": 0.3,
      "DisplayWhitePointY": 0.31, "DisplayRedGamma": 2, "DisplayGreenGamma": 9.0,
      "DisplayWhiteGamma": 2.4)";
  const Keys points = {{"phosphorRx", 0.68}, {"phosphorRy", 0.31}, {"phosphorGx", 0.2},
                       {"phosphorGy", 0.7},  {"phosphorBx", 0.14}, {"phosphorBy", 0.05}};
  // The first case has only typical values. In the second the caller's sets are not usable or not
  // complete, so the display's are taken: its red gamma of 2, the typical 2.2 for a green of 9,
  // and the white's 2.4 for the blue it does not report. In the third the caller's full sets win.
  const struct {
    std::string information;
    Keys keys;
    Numbers expected;
  } cases[] = {
      {"", {}, {0.63, 0.34, 0.295, 0.605, 0.155, 0.077, 0.3127, 0.329, 2.2, 2.2, 2.2}},
      {reported,
       points + Keys{{"phosphorRx", 0.3}, {"gammaR", 1.0}, {"whitePointx", 0.4}},
       {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3, 0.31, 2, 2.2, 2.4}},
      {reported,
       points + Keys{{"whiteTemp", 5000}, {"gammaR", 1.0}, {"gammaG", 1.5}, {"gammaB", 3.0}},
       {0.68, 0.31, 0.2, 0.7, 0.14, 0.05, 0.3457, 0.3585, 1, 1.5, 3}}};
  for (const auto& test : cases) {
    InstallDisplay(test.information);
    const auto profile = Made(kKnownDisplay + test.keys + Keys{{"targetGamma", 5.0}});
    EXPECT_THAT(NativeValues(profile), Pointwise(DoubleNear(2e-4), test.expected));
    // A target gamma of 5 gives way to 1.8 here, since 0x1CD is 461 / 256, whereas the record call
    // refuses it.
    EXPECT_EQ(BigEndianReader(TagOf(profile, kCMTagRedCurve)).From(12).U16(), 0x1CD);
    EXPECT_EQ(DescriptionOf(profile), "Display");
  }
}

TEST(KnownDisplays, GiveTheirNameMakeAndTable) {
  InstallDisplay(R"("DisplayProductName": {"en": "Studio 27"}, "DisplayVendorID": 4268,
      "DisplaySerialNumber": 4000000000, "DisplayYearManufacture": 2001,
      "DisplayWeekManufacture": 10, "DisplayLVProfile": {"$data": "00"}, "DisplayGammaChannels": 1,
      "DisplayGammaEntryCount": 2, "DisplayGammaEntrySize": 2,
      "DisplayGammaTable": {"$data": "0001fffe"})");
  const auto profile = Made(kKnownDisplay);
  EXPECT_EQ(DescriptionOf(profile), "Studio 27");
  // 5 March 2001 in Unix time, and the seconds from 1904 to 1970.
  constexpr uint32_t kDate = 983750400U + 2082844800U;
  BigEndianWriter make;
  // The zero is the model, which the display does not report. The serial number is above the
  // signed 32-bit range and must come through whole.
  make.TagType(kCMTagMakeAndModel).U32(4268).U32(0).U32(4000000000).U32(kDate).Zeros(16);
  EXPECT_EQ(TagOf(profile, kCMTagMakeAndModel), make.Finish());
  const Bytes native = TagOf(profile, kCMTagNativeDisplay);
  // The display's two-byte entries appear in the profile in the same byte order in which they were
  // reported.
  EXPECT_THAT(std::span(native).subspan(62), ElementsAre(0, 1, 0xFF, 0xFE));
}

TEST(KnownDisplays, ThatBringAProfileHaveItsColorTagsCopied) {
  icc::ProfileBuilder own = WideProfile().Remove(kCMTagChromaticAdaptation);
  std::string hex;
  for (const uint8_t byte : own.Build()) {
    hex += {"0123456789abcdef"[byte / 16], "0123456789abcdef"[byte % 16]};
  }
  InstallDisplay(R"("DisplayLVProfile": {"$data": ")" + hex + "\"}");
  // The named primaries have no effect: the color tags come from the display's own profile, and no
  // calibration or native display tag is made.
  const auto profile = Made(kKnownDisplay + Keys{{"phosphorSet", "sRGB"}});
  EXPECT_THAT(TagNames(profile), ElementsAre("rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC", "wtpt",
                                             "desc", "mmod", "cprt"));
  EXPECT_EQ(TagOf(profile, kCMTagGreenColorant), own.Tag(kCMTagGreenColorant));
  icHeader header;
  ASSERT_EQ(CMGetProfileHeader(profile.get(), &header), 0);
  EXPECT_EQ(header.deviceClass, kCMClassDisplay);
}

TEST(DisplayRecords, AreCheckedAndTheirProfilesSizeEstimated) {
  const Bytes table = PowerTable({2.2, 2.2, 2.2});
  CMDisplayProfileSpec full = Record();
  full.tableChannels = 3;
  full.tableEntries = kTableEntries;
  full.tableEntrySize = 2;
  full.tableData = table.data();

  // Tags are padded to four bytes. A gamma curve takes 14, so 16, and one of 101 entries 12 + 202,
  // so 216. The native display tag is 56 bytes alone and 62 + 606 = 668 with the table, and a
  // calibration is 48 as a formula or 18 + 1536, so 1556, as a table.
  constexpr uint32_t kRest = 96 + 448;
  constexpr uint32_t kPlain = 3 * 16 + 56 + 48 + kRest;
  constexpr uint32_t kWithCurves = 3 * 216 + 668 + 48 + kRest;
  const struct {
    std::function<void(CMDisplayProfileSpec&)> change;
    uint32_t size = 0;
    CMStatus status = kCMBadParameter;
  } cases[] = {{[](auto& r) { r.size += 4; }, kWithCurves, 0},
               {[](auto& r) { r.targetGamma = FourCC("auto"); }, 3 * 16 + 668 + 1556 + kRest, 0},
               {[](auto& r) { r.size = kCMDisplayProfileSpecShortSize; }, kPlain, 0},
               {[](auto& r) { r.tableChannels = 0, r.targetWhite = FourCC("9300"); }, kPlain, 0},
               // Refused whether a profile is asked for or only its size.
               {[](auto& r) { r.targetWhite = 25000; }},
               {[](auto& r) { r.asciiCount = 4; }},
               {[](auto& r) { r.greenX = r.redX, r.greenY = r.redY; }},
               {[](auto& r) { r.size -= 1; }},
               {[](auto& r) { r.blueY = 0; }},
               {[](auto& r) { r.targetGamma = 5 << 16; }},
               {[](auto& r) { r.targetWhite = 3999; }},
               {[](auto& r) { r.tableEntries = 1; }},
               {[](auto& r) { r.tableData = nullptr; }}};
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    CMDisplayProfileSpec record = full;
    test.change(record);
    // The 1 shows that a refused call sets the size to 0 and does not just leave it alone.
    uint32_t size = 1;
    EXPECT_EQ(CMNewDisplayProfile(nullptr, nullptr, &size, &record), test.size != 0 ? 0 : -50);
    EXPECT_EQ(size, test.size);

    Ref<CMProfile> profile;
    EXPECT_EQ(CMNewDisplayProfile(profile.Out(), nullptr, &size, &record), test.status);
    EXPECT_EQ(size, test.size);
    EXPECT_EQ(static_cast<bool>(profile), test.status == 0);
    // The estimate may be too large but never too small for the profile that is made.
    EXPECT_LE(profile ? FileForm(profile).size() : 0, size);
  }
  EXPECT_EQ(CMNewDisplayProfile(nullptr, nullptr, nullptr, &full), kCMBadParameter);
}

}  // namespace
}  // namespace lumivane::test
