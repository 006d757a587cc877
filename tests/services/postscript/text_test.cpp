// The text itself, byte for byte.
#include "tests/services/postscript/fixtures.h"

namespace lumivane::test {
namespace {

using namespace icc;
using namespace std::string_literals;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// The blanks count in the comparison: these entries end in one before the newline, and RangePQR
// has two after its name but none inside its brackets.
const std::string kD50Point = "/WhitePoint [ 0.9642 1.0000 0.8249 ] def \n";
const std::string kRangeLMN = "/RangeLMN [ 0.0 2.0000 0.0 2.0000 0.0 2.0000 ] def \n";
const std::string kRangePQR = "/RangePQR  [0.0 1.4 0.0 1.4 0.0 1.4] def \n";
const std::string kRamp = "00ff\n";

// Half the illuminant in X and Y, and a quarter in Z.
const Bytes kDimWhite = XYZTag({0.4821, 0.5, 0.206225});
// The array tests find a MatchedOnHost entry for this tag under the absolute intent, and none
// under saturation or once a byte is cut off.
const Bytes kHostMarker = BigEndianWriter().TagType(FourCC("cmoh")).U32(FourCC("cmoh")).Finish();

// The procedure clamps its operand to 0..1, scales it by the string's last index, fetches the
// bytes at the floor and the ceiling of that position, interpolates between them and divides by
// 255. With 00ff and 0.25 the bytes are 0 and 255, and 255 * 0.25 / 255 is 0.25 again, so that
// curve is the identity. The tail then works on this 0..1 result.
std::string Procedure(const std::string& lines, const std::string& tail = "") {
  return "\n{ 1.0 0.0 3 -1 roll 1 index 1 index le { exch pop} { pop } ifelse \n"
         " 1 index 1 index ge { exch pop } { pop } ifelse < \n" +
         lines +
         ">  dup length 1 sub 3 -1 roll mul dup dup floor cvi exch ceiling \n"
         " cvi 3 index exch get 4 -1 roll 3 -1 roll get\n"
         " dup 3 1 roll sub 3 -1 roll dup floor cvi sub mul add 255 div " +
         tail + "} bind \n";
}

std::string Repeated(const std::string& text, size_t count) {
  std::string all;
  while (count-- > 0) all += text;
  return all;
}

// What the first hexadecimal string holds.
Bytes FirstString(const std::string& text) {
  Bytes bytes;
  // A curve opens with "< " and a newline but a grid string with "< " and its digits, so the
  // search passes over grids. Newlines are stepped over singly, digits in pairs.
  for (size_t at = text.find("< \n") + 3; text.at(at) != '>'; at += text[at] == '\n' ? 1 : 2) {
    if (text[at] != '\n') bytes.push_back(std::stoi(text.substr(at, 2), nullptr, 16));
  }
  return bytes;
}

// A single entry is a gamma in 8.8 fixed point, so 0x0108 is 264 / 256 = 1.03125. Several entries
// are samples spread evenly over 0..1.
Bytes CurveOf(const std::vector<uint16_t>& entries) {
  return BigEndianWriter().TagType(kCMTypeCurve).U32(entries.size()).Array(entries).Finish();
}

ProfileBuilder Cube(CMFourCC connection, const Bytes& table = Lut16Tag(Corners(3, 3))) {
  return ProfileBuilder(kCMClassOutput, kCMSpaceRGB, connection)
      .Describe("Cube")
      .Set(kCMTagAToB0, table)
      .Set(kCMTagBToA1, table);
}

// The corners of the cube, with outputs equal to inputs. A string covers one value of the first
// channel, and the last channel runs fastest: (0,0,0) and (0,0,255) make the first line.
const std::string kCubeGrid =
    "[ 2 2 2 \n[ < 0000000000ff\n00ff0000ffff\n> \n< ff0000ff00ff\nffff00ffffff\n> \n] ";
const std::string kCubeInputs = "/DecodeDEF [ " + Repeated(Procedure(kRamp), 3) + "] def \n";
const std::string kCubeRenderTable =
    "/RenderTable " + kCubeGrid + "3 " + Repeated(Procedure(kRamp), 3) + "] def end ";

TEST(PostScriptText, LabArrayCarriesTheNormalisedWhiteOfItsIntent) {
  // The inverse of the cube root in L*a*b*. The branches meet at .206896, where both give about
  // .008856. Y needs no factor, as the white's Y is 1.
  const std::string cube = "{dup .206896 ge{dup dup mul mul}\n {.137931 sub .1284185 mul}ifelse";
  EXPECT_EQ(ColorSpace(WithIntent(LabProfile(), 7)).text,
            "[/CIEBasedABC <<\n /RangeABC [0 100 -128 127 -128 127]\n"
            " /DecodeABC [{16 add 116 div}bind{500 div}bind{200 div}bind]\n"
            " /MatrixABC [1 1 1 1 0 0 0 0 -1]\n /DecodeLMN\n [" +
                cube + " 0.9642 mul}bind\n " + cube + "}bind\n " + cube +
                " 0.8249 mul}bind]\n /WhitePoint [0.9642 1.0000 0.8249 ]\n>>]");
  EXPECT_THAT(
      ColorSpace(WithIntent(LabProfile(), kCMIntentAbsolute).Set(kCMTagWhitePoint, kDimWhite)).text,
      HasSubstr("/WhitePoint [0.9642 1.0000 0.4124 ]"));
}

TEST(PostScriptText, GrayArrayPrefersATableToTheCurve) {
  ProfileBuilder gray = GrayProfile(2.2).Set(kCMTagWhitePoint, kDimWhite);
  // WhitePoint is the stored white divided by its own Y, and DecodeLMN carries the rest: 0.9642 *
  // 0.5 is the stored 0.4821. The exponent is 2.1992 because the tag holds 563 / 256.
  EXPECT_EQ(ColorSpace(gray).text,
            "[ /CIEBasedA 5 dict dup begin /WhitePoint [ 0.9642 1.0000 0.4124 ] def \n"
            "/DecodeA { { 2.1992  exp } bind  exec} bind \ndef \n"
            "/MatrixA [ 0.9642 1.0000 0.8249 ] def \n" +
                kRangeLMN +
                "/DecodeLMN [ { 0.5000  mul} bind { 0.5000  mul} bind { 0.2500  mul} bind ] def \n"
                "end ] ");

  // The gray curve is still in the profile, but the table is used. Only its first output, L*,
  // appears; it is scaled to 100 and then turned into Y.
  gray.Set(kCMTagAToB0, Lut8Tag(Corners(1, 3))).Header().connectionSpace = kCMSpaceLab;
  EXPECT_THAT(ColorSpace(gray).text,
              HasSubstr("/DecodeA { " + Procedure("00\nff\n") +
                        " exec 100 mul dup 8 ge { 16 add 116 div 3 exp } { 903.3 div } ifelse"
                        "} bind \ndef \n"));
}

TEST(PostScriptText, MatrixArrayHasEachKindOfCurveAndRoundsHalvesAwayFromZero) {
  ProfileBuilder rgb = WithIntent(WideProfile(), kCMIntentAbsolute);
  // The curves take three forms: nothing for the identity, an exponent for one entry, a string for
  // 33, with a line break after 32. 1.03125 is an exact half in the last printed place and becomes
  // 1.0313.
  rgb.Set(kCMTagMatchedOnHost, kHostMarker)
      .Set(kCMTagRedCurve, IdentityCurveTag())
      .Set(kCMTagGreenCurve, CurveOf({0x0108}))
      .Set(kCMTagBlueCurve, CurveOf(std::vector<uint16_t>(33, 0xA1FF)))
      .Set(kCMTagRedColorant, XYZTag({0.5, 0.25, -2.0 / 65536}))
      .Set(kCMTagGreenColorant, XYZTag({-1.5, 1.5, 0}))
      .Set(kCMTagBlueColorant, XYZTag({0.125, 0.0625, 0.75}));
  // MatrixABC lists the red, green and blue colorants in turn. Red's Z of -2/65536 keeps its sign
  // as -0.0000, and green's Y of 1.5 comes out as 1.0000, while its X of -1.5 is kept. The 5
  // counts the entries, the marker included.
  EXPECT_EQ(ColorSpace(rgb).text,
            "[ /CIEBasedABC 5 dict dup begin \n/MatchedOnHost 1 def\n" + kD50Point +
                "/DecodeABC [ { } bind { 1.0313  exp } bind " +
                Procedure(Repeated("a1", 32) + "\na1\n") +
                "] def \n"
                "/MatrixABC [ 0.5000 0.2500 -0.0000 -1.5000 1.0000 0.0000 0.1250 0.0625 0.7500 "
                "] def \n/RangeLMN [ 0.0 0.9642 0.0 1.0000 0.0 0.8249 ] def \nend ] ");

  rgb.Tag(kCMTagMatchedOnHost).pop_back();
  EXPECT_THAT(ColorSpace(rgb).text, StartsWith("[ /CIEBasedABC 4 dict dup begin \n/WhitePoint"));
}

TEST(PostScriptText, ColorantsGoBackToTheDeviceWhite) {
  // The published matrix of sRGB under D65 begins so.
  const auto expectD65 = [](const ProfileBuilder& profile) {
    EXPECT_THAT(ColorSpace(profile).text,
                testing::AllOf(testing::ContainsRegex("WhitePoint . 0.950. 1.0000 1.089. "),
                               HasSubstr("/MatrixABC [ 0.4124 0.2126 0.0193 0.3576 0.7152 ")));
  };
  const Bytes d65 = XYZTag({0.95046, 1, 1.08906});
  expectD65(MatrixProfile().Set(kCMTagWhitePoint, d65));
  expectD65(MatrixProfile().Set(kCMTagChromaticAdaptation, MatrixTag(AdaptationToD50(kD65))));

  // A matrix that is the identity but for rounding leaves the stored white alone.
  const Bytes rounded = MatrixTag(Diagonal({0.9998, 1, 1.0002}));
  // Undoing this matrix would print a white X of 0.9642 / 0.9998, which is 0.9644.
  EXPECT_THAT(ColorSpace(MatrixProfile().Set(kCMTagChromaticAdaptation, rounded)).text,
              HasSubstr(kD50Point));

  ProfileBuilder own = MatrixProfile().Set(kCMTagWhitePoint, d65);
  own.Set(kCMTagRedColorant, XYZTag({0.5, 0.25, 0.125}))
      .Set(kCMTagChromaticAdaptation, MatrixTag(Diagonal({2, 1, 0.5})));
  // The adaptation matrix goes before the stored white: red is divided by 2, 1 and 0.5, which
  // gives 0.25 three times.
  EXPECT_THAT(ColorSpace(own).text, HasSubstr("/MatrixABC [ 0.2500 0.2500 0.2500 "));
  // Here the ratio of the stored white to D50 is used instead: 0.5 * 0.95046 / 0.9642 = 0.4929.
  EXPECT_THAT(ColorSpace(WithIntent(own, kCMIntentAbsolute)).text,
              HasSubstr("/MatrixABC [ 0.4929 0.2500 0.1650 "));
}

TEST(PostScriptText, TableArrays) {
  const auto decode = [](const std::string& white) {
    return "{  dup 0.206897 ge { 3 exp } { 0.1379310 sub 7.787 div } ifelse " + white +
           "  mul} bind ";
  };
  const std::string table = kCubeInputs + "/Table " + kCubeGrid + "] def \n/DecodeABC [ ";
  // The tails turn table outputs into L*a*b* terms: 1 gives (100 + 16) / 116 = 1 for L*, and 0.5
  // gives 256 * 0.5 - 128 = 0 for a* and b*. MatrixABC then divides those two by 500 and 200.
  EXPECT_EQ(ColorSpace(Cube(kCMSpaceLab).Set(kCMTagMatchedOnHost, kHostMarker)).text,
            "[ /CIEBasedDEF 7 dict dup begin \n" + kD50Point + table +
                Procedure(kRamp, " 100 mul 16 add 116 div ") +
                Repeated(Procedure(kRamp, " 256 mul 128 sub "), 2) +
                "] def \n/MatrixABC [ 1 1 1 0.002 0 0 0 0 -0.005] def \n"
                "/RangeLMN [ 0.1379 2 0.1379 2 0.1379 2 ] def \n/DecodeLMN [ " +
                decode("0.9642") + decode("1.0000") + decode("0.8249") + "] def \nend ] ");

  ProfileBuilder xyz = WithIntent(Cube(kCMSpaceXYZ), kCMIntentAbsolute);
  xyz.Set(kCMTagMatchedOnHost, kHostMarker).Set(kCMTagWhitePoint, kDimWhite);
  EXPECT_EQ(ColorSpace(xyz).text,
            "[ /CIEBasedDEF 7 dict dup begin \n/MatchedOnHost 1 def\n"
            "/WhitePoint [ 0.9642 1.0000 0.4124 ] def \n" +
                table + Repeated(Procedure(kRamp, " 2 mul "), 3) + "] def \n" + kRangeLMN +
                "/DecodeLMN [ { 0.5000  mul} bind { 0.5000  mul} bind { 0.2500  mul} bind ] def \n"
                "end ] ");

  // The data space has to follow the table's four inputs. The profile still has its marker and its
  // dim white, but saturation uses neither. The fourth input adds a level of brackets to the
  // table.
  xyz.Set(kCMTagAToB0, Lut16Tag(Corners(4, 3))).Header().dataSpace = kCMSpaceCMYK;
  const std::string cmyk = ColorSpace(WithIntent(xyz, kCMIntentSaturation)).text;
  EXPECT_THAT(cmyk, StartsWith("[ /CIEBasedDEFG 5 dict dup begin \n" + kD50Point + "/DecodeDEFG "));
  EXPECT_THAT(cmyk, HasSubstr("/Table [ 2 2 2 2 \n[ [ < 000000000000\n0000ff0000ff\n> \n"
                              "< 00ff0000ff00\n00ffff00ffff\n> \n] [ < ff0000ff0000\n"));
  EXPECT_THAT(cmyk, Not(HasSubstr("DecodeLMN")));
}

TEST(PostScriptText, EightBitTablesAreBinaryTokens) {
  // 0x90 opens a binary string whose length follows low byte first, so 0x0c 0x00 means 12 bytes:
  // four points of three outputs. The s suffix keeps the zero bytes in the string.
  const std::string first = "\x90\x0c\0\0\0\0\0\0\xff\0\xff\0\0\xff\xff"s;
  const std::string second = "\x90\x0c\0\xff\0\0\xff\0\xff\xff\xff\0\xff\xff\xff"s;
  EXPECT_THAT(ColorSpace(Cube(kCMSpaceLab), kCMPostScriptEightBit | 0xF0).text,
              HasSubstr("\n[ " + first + second + "] ] def "));
  EXPECT_THAT(ColorSpace(Cube(kCMSpaceLab, Lut8Tag(Corners(3, 3))), kCMPostScriptEightBit).text,
              HasSubstr("\n[ " + first + "\n" + second + "\n] ] def "));
  EXPECT_EQ(ColorSpace(Cube(kCMSpaceLab), kCMPostScriptSevenBit).text,
            ColorSpace(Cube(kCMSpaceLab), 0).text);
}

TEST(PostScriptText, RenderingDictionaries) {
  const auto each = [](const auto& text, const std::vector<std::string>& items) {
    std::string all;
    for (const std::string& item : items) all += text(item);
    return all;
  };
  // The operand lies above four arrays. It is divided by component i of the source white, at index
  // 4, and multiplied by that of the destination white, at index 2; then the arrays are dropped.
  const auto scaling = [](const std::string& i) {
    return "{4 index " + i + " get div 2 index " + i + " get mul 4 {exch pop} repeat} bind ";
  };
  const auto cubeRoot = [](const std::string& white) {
    return "{ " + white +
           "  div dup 0.008856 le {7.787 mul 0.13793 add}{1 3 div exp} ifelse } bind \n";
  };
  const auto input = [](const std::string& scale) {
    return "{ " + scale + Procedure(kRamp) + "exec } bind \n";
  };
  const std::string head = " dict dup begin /ColorRenderingType 1 def \n" + kD50Point;
  const std::string relative =
      head + "/TransformPQR [ " + scaling("0") + "\n" + scaling("1") + "\n" + scaling("2") +
      "] def \n" + kRangePQR +
      "/MatrixLMN [ 1.0000 0.0000 0.0000 0.0000 1.0000 0.0000 0.0000 0.0000 1.0000 ] def \n";
  const std::string encodeLMN =
      "/EncodeLMN [ " + each(cubeRoot, {"0.9642", "1.0000", "0.8249"}) + "] def \n";

  // MatrixABC moves Y into the first component. The inverse gamma is rounded to 8.8 fixed point
  // before it is printed: 256 / 2.2 is about 116, and 116 / 256 is 0.4531.
  EXPECT_EQ(Rendering(AsPrinter(GrayProfile(2.2))).text,
            "6" + relative + kRangeLMN +
                "/MatrixABC [ 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 0.0 ] def \n"
                "/EncodeABC [ { 0.4531  exp } bind {} {} ] def \nend ");
  EXPECT_EQ(Rendering(AsPrinter(GrayProfile(2, kCMSpaceLab))).text,
            "6" + relative + encodeLMN + kRangeLMN +
                "/MatrixABC [ 0 500 0 116 -500 200 0 0 -200 ]def \n/EncodeABC [ "
                "{  16 sub 100 div { 0.5000  exp } bind  exec} bind {} {} ] def \nend ");

  // Here TransformPQR only drops its arrays, and MatrixLMN scales the stored white up to D50:
  // 0.9642 / 0.4821 = 2. MatrixABC takes differences of the cube roots, which EncodeABC scales to
  // table inputs, so an a* of 0 becomes 128 / 255.
  EXPECT_EQ(Rendering(Cube(kCMSpaceLab).Set(kCMTagWhitePoint, kDimWhite), kCMIntentAbsolute).text,
            "10" + head + "/TransformPQR [ " + Repeated("{4 {exch pop} repeat} bind ", 3) +
                "] def \n" + kRangePQR +
                "/MatrixLMN [ 2.0000 0.0000 0.0000 0.0000 2.0000 0.0000 0.0000 0.0000 4.0001 "
                "] def \n" +
                encodeLMN + "/RangeLMN [ " + Repeated("0.13792 2.0000 ", 3) +
                "] def \n/MatrixABC [ 0 1 0 1 -1 1 0 0 -1 ] def \n/EncodeABC [ " +
                each(input, {" 116 mul 16 sub 100 div ", " 500 mul 128 add 255 div ",
                             " 200 mul 128 add 255 div "}) +
                "] def \n" + kCubeRenderTable);

  // The matrix is given by rows and sent by columns, at about half its size, since a table input
  // of 1 stands for nearly 2 in XYZ. The column 2, 0, 4 becomes 1.0001, 0.0000, 2.0003.
  const Bytes mixing = Lut16Tag(Corners(3, 3), {}, {}, {{{2, -1, 0}, {0, 2, 0}, {4, 0, 2}}});
  EXPECT_EQ(Rendering(Cube(kCMSpaceXYZ, mixing), kCMIntentRelative).text,
            "9" + relative + kRangeLMN +
                "/MatrixABC [ 1.0001 0.0000 2.0003 -0.5001 1.0001 0.0000 0.0000 0.0000 1.0001 "
                "] def \n/EncodeABC [ " +
                Repeated(Procedure(kRamp), 3) + "] def \n" + kCubeRenderTable);

  // The white point is the one thing that follows the printer's own intent.
  ProfileBuilder absolute = WithIntent(Cube(kCMSpaceLab), kCMIntentAbsolute);
  EXPECT_THAT(Rendering(absolute.Set(kCMTagWhitePoint, kDimWhite), kCMIntentRelative).text,
              StartsWith("9 dict dup begin /ColorRenderingType 1 def \n"
                         "/WhitePoint [ 0.9642 1.0000 0.4124 ]"));
}

TEST(PostScriptText, SampledGrayCurvesAreInverted) {
  // Each inverse gives the x at which its curve reaches y, before clamping. The falling curve 1,
  // 0.25, 0 is at 0.25 when x is 0.5, and both of its branches agree there. With as many falls as
  // rises a curve counts as rising, and levels above its peak go to 1.
  const struct {
    const char* name;
    Bytes curve;
    Curve inverse;
  } cases[] = {
      {"rising", CurveOf({0, 0xFFFF}), [](double y) { return y; }},
      {"falling", CurveOf({0xFFFF, 0x4000, 0}),
       [](double y) { return y < 0.25 ? 1 - 2 * y : (1 - y) * 2 / 3; }},
      {"short of both ends", CurveOf({0x4000, 0xC000}), [](double y) { return 2 * y - 0.5; }},
      {"falling short", CurveOf({0xC000, 0x4000}), [](double y) { return 1.5 - 2 * y; }},
      {"as many falls as rises", CurveOf({0, 0x8000, 0x100}),
       [](double y) { return y < 0.5 ? y : 1; }},
      {"longer than 16 bits count", SampledCurveTag([](double x) { return x * x; }, 65536),
       [](double y) { return std::sqrt(y); }},
  };
  for (const auto& [name, curve, inverse] : cases) {
    const std::string text = Rendering(AsPrinter(GrayProfile()).Set(kCMTagGrayCurve, curve)).text;
    EXPECT_THAT(text,
                testing::ContainsRegex("EncodeABC . . 1.0 0.0 [^<]*< \n([0-9a-f]{128}\n){16}>"));
    EXPECT_THAT(text, HasSubstr("255 div } bind {} {} ]"));
    const Bytes samples = FirstString(text);
    ASSERT_EQ(samples.size(), 1024) << name;
    for (size_t i = 0; i < samples.size(); ++i) {
      ASSERT_NEAR(samples[i], 255 * std::clamp(inverse(i / 1023.0), 0.0, 1.0), 1) << name << i;
    }
  }
}

TEST(PostScriptText, StoredProgramsAreSentInPlaceOfBuiltOnes) {
  // Four bytes become five characters, but four zero bytes the single letter z. Lines break at 160
  // characters in the third case, where 32 groups leave an empty last line, and at 161 in the
  // fourth, where z comes first.
  const struct {
    std::string stored;
    std::string lines;
  } cases[] = {{"gray\0\0\0\0Lab"s, "B6%F+z9OVBQ\n"},
               {"", "\n"},
               {Repeated("gray", 32), Repeated("B6%F+", 32) + "\n\n"},
               {"\0\0\0\0"s + Repeated("gray", 33), "z" + Repeated("B6%F+", 32) + "\nB6%F+\n"}};
  for (const auto& [stored, lines] : cases) {
    ProfileBuilder profile = Cube(kCMSpaceLab);
    // Programs stored with 1 are sent as ASCII85, except that the color space goes out raw when
    // eight-bit text is asked for. The one stored with 2 goes out unchanged.
    profile.Set(kCMTagPostScriptColorSpace, StoredTag(1, stored))
        .Set(kCMTagPostScriptRendering3, StoredTag(1, stored))
        .Set(kCMTagPostScriptRendering1, StoredTag(2, stored));
    EXPECT_EQ(ColorSpace(profile).text, "<~\n" + lines + "~> cvx exec ");
    EXPECT_EQ(Rendering(profile, kCMIntentAbsolute).text, "<~" + lines + "~> cvx exec ");
    EXPECT_EQ(ColorSpace(profile, kCMPostScriptEightBit).text, stored);

    // There is one write between open and close, even for the empty program.
    const Recording plain = Rendering(profile, kCMIntentRelative);
    EXPECT_EQ(plain.text, stored);
    EXPECT_EQ(plain.commands,
              (std::vector<int32_t>{kFlattenOpenWrite, kFlattenWrite, kFlattenClose}));
  }
}

}  // namespace
}  // namespace lumivane::test
