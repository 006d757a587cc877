// What a real interpreter makes of the text, held against the library's own matching.
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "tests/services/postscript/fixtures.h"

namespace lumivane::test {
namespace {

using namespace icc;

// Runs the generated PostScript in Ghostscript and compares the results with CWMatchColors on the
// same colours. Colour space arrays are painted as a row of pixels by Paint, while Match supplies
// the expected levels; rendering dictionaries go through Render, which prints device values
// computed by PostScript procedures defined here. Both paths end in Interpret, which needs a gs
// command on the shell's path and treats leftover operands as an error. The last test calls the
// decoding procedures one by one, so that an unbalanced one is reported by name.
constexpr uint32_t kEncodings[] = {kCMPostScriptSevenBit, kCMPostScriptEightBit};

struct Interpreted {
  std::string printed;
  Bytes page;  // ends with one row of RGB pixels
};

// The program must leave nothing on the stack.
Interpreted Interpret(const std::string& program, size_t pixels = 1) {
  const std::filesystem::path folder = NewFolder();
  // An operand left behind makes the interpreter look up the undefined name LeftOnTheStack. That
  // raises an error, so the run ends with a nonzero status and the name shows up in the printed
  // text.
  const std::string whole = program + "\ncount 0 ne { LeftOnTheStack } if showpage\n";
  WriteFile(folder / "program.ps", ViewBytes(whole.data(), whole.size()));
  // At 72 dots per inch a unit of user space is one pixel, so the page is a row of `pixels` unit
  // squares. Errors go into the same file as normal output, which lets callers see both.
  const std::string command = "cd '" + folder.string() +
                              "' && gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -g" +
                              std::to_string(pixels) + "x1 -o page program.ps >printed 2>&1";
  const int status = std::system(command.c_str());
  const Bytes printed = ReadFile(folder / "printed");
  const std::string text(printed.begin(), printed.end());
  EXPECT_EQ(status, 0) << text;
  // After a failed run there may be no page, so black pixels take its place and Paint can still
  // count back from the end.
  return {text, status == 0 ? ReadFile(folder / "page") : Bytes(3 * pixels)};
}

std::string Operands(const Values& values) {
  std::string text;
  for (const double value : values) text += std::to_string(value) + ' ';
  return text;
}

// A pixel of each colour, in levels from 0 to 255.
Values Paint(const std::string& space, const std::vector<Values>& colors) {
  std::string program = space + " setcolorspace\n";
  for (size_t i = 0; i < colors.size(); ++i) {
    program += Operands(colors[i]) + "setcolor " + std::to_string(i) + " 0 1 1 rectfill\n";
  }
  const Interpreted result = Interpret(program, colors.size());
  EXPECT_EQ(result.printed, "");
  // The pixels are taken from the end because an image header of varying length precedes them; for
  // three colours they are the last nine bytes.
  return {result.page.end() - 3 * std::ssize(colors), result.page.end()};
}

Values Match(const ProfileBuilder& from, const ProfileBuilder& to,
             const std::vector<Values>& colors, size_t outputs) {
  const World world = WorldBetween(OpenBuilt(from).get(), OpenBuilt(to).get());
  Values levels;
  for (const Values& values : colors) {
    CMColor color{};
    // The words hold 16 bits, so 0.5 becomes lround(32767.5) = 32768. The matching below
    // overwrites them in place with the destination's values.
    for (size_t i = 0; i < values.size(); ++i) color.words[i] = std::lround(values[i] * UINT16_MAX);
    EXPECT_EQ(CWMatchColors(world.get(), &color, 1), kCMSuccess);
    // 65535 / 257 is 255, which brings a word to the scale of Paint's bytes without rounding it:
    // 32768 becomes about 127.5.
    for (size_t i = 0; i < outputs; ++i) levels.push_back(color.words[i] / 257.0);
  }
  return levels;
}

auto Near(const Values& expected, double levels) {
  // Pointwise also compares the lengths, so a short result fails rather than matching as far as it
  // goes.
  return testing::Pointwise(testing::DoubleNear(levels), expected);
}

const std::vector<Values> kGrays = {{0.3}, {0.5}, {0.8}, {1}};
const std::vector<Values> kRGBs = {{1, 1, 1},       {0.5, 0.5, 0.5}, {0.8, 0.45, 0.4},
                                   {0.5, 0.7, 0.4}, {0.4, 0.5, 0.8}, {0.9, 0.8, 0.5}};
const std::vector<Values> kCMYKs = {{0, 0, 0, 0},       {0.5, 0.1, 0.2, 0}, {0.1, 0.6, 0.3, 0.1},
                                    {0.2, 0, 0.7, 0.3}, {0, 0, 0, 0.6},     {1, 1, 1, 1}};
// A byte of XYZ, as tables hold, cannot tell the press's black from a lighter one.
const std::vector<Values> kCMYKsAboveBlack(kCMYKs.begin(), kCMYKs.end() - 1);

// Luminance is the square of the gray value.
ProfileBuilder GrayTable(CMFourCC connection) {
  const Mapping toConnection = [&](const Values& gray) {
    const double y = gray[0] * gray[0];
    const Vector3 xyz = {0.9642 * y, y, 0.8249 * y};
    // The table stores XYZ at half scale, where the full range stands for almost 2. Gray 0.5 has Y
    // = 0.25, which is stored as 0.125.
    return connection == kCMSpaceLab ? EncodeLab(XYZToLab(xyz), LabEncoding::kLegacy)
                                     : Values{xyz[0] / 2, xyz[1] / 2, xyz[2] / 2};
  };
  return GrayProfile(1, connection).Set(kCMTagAToB0, Lut16Tag({1, 3, 33, toConnection}));
}

struct SourceCase {
  const char* name;
  ProfileBuilder profile;
  const std::vector<Values>& colors;
  double levels = 3;
};

void ExpectPaintedLikeMatched(const std::vector<SourceCase>& cases) {
  for (const auto& [name, profile, colors, levels] : cases) {
    SCOPED_TRACE(name);
    const ProfileBuilder source = WithIntent(profile, kCMIntentRelative);
    const Values matched = Match(source, MatrixProfile(), colors, 3);
    for (const uint32_t encoding : kEncodings) {
      const Recording array = ColorSpace(source, encoding);
      ASSERT_EQ(array.status, kCMSuccess);
      EXPECT_THAT(Paint(array.text, colors), Near(matched, levels));
    }
  }
}

TEST(PostScriptInterpreter, PaintsGrayAsTheLibraryMatchesIt) {
  const Bytes parametric = ParametricCurveTag(0, {1.8});
  ExpectPaintedLikeMatched({
      {"gamma", GrayProfile(), kGrays},
      {"lightness", GrayProfile(1, kCMSpaceLab), kGrays},
      {"version 4", AsVersion4(GrayProfile()).Set(kCMTagGrayCurve, parametric), kGrays},
  });
  // GrayTable's profile pairs a gray curve of gamma 1 with a table that squares, so agreement with
  // gamma 2 shows that the table was used: gray 0.5 gives Y = 0.25, not 0.5.
  const Values squared = Match(GrayProfile(2), MatrixProfile(), kGrays, 3);
  for (const CMFourCC connection : {kCMSpaceLab, kCMSpaceXYZ}) {
    EXPECT_THAT(Paint(ColorSpace(GrayTable(connection)).text, kGrays), Near(squared, 3));
  }
}

TEST(PostScriptInterpreter, PaintsRGBAsTheLibraryMatchesIt) {
  const Bytes fromD65 = MatrixTag(AdaptationToD50(kD65));
  ExpectPaintedLikeMatched({
      {"sampled", MatrixProfile(), kRGBs},
      {"gamma", WideProfile(), kRGBs},
      {"adapted white", AsVersion4(MatrixProfile()).Set(kCMTagChromaticAdaptation, fromD65), kRGBs},
      {"parametric", MatrixProfileV4(), kRGBs},
      // One byte is coarse for XYZ.
      {"table", TableRGBProfile(), kRGBs, 6},
      {"version 4, with a table for one intent only", TableRGBProfileV4(), kRGBs},
  });
}

// The sample press, measured in XYZ.
ProfileBuilder PressInXYZ() {
  const Mapping print = [](const Values& cmyk) {
    const Vector3 xyz = LabToXYZ(PressToLab(cmyk));
    return Values{xyz[0] / 2, xyz[1] / 2, xyz[2] / 2};
  };
  const Mapping separate = [](const Values& xyz) {
    return LabToPress(XYZToLab({xyz[0] * 2, xyz[1] * 2, xyz[2] * 2}));
  };
  return ProfileBuilder(kCMClassOutput, kCMSpaceCMYK, kCMSpaceXYZ)
      .Describe("Press in XYZ")
      .Set(kCMTagAToB0, Lut16Tag({4, 3, 9, print}))
      .Set(kCMTagBToA0, Lut16Tag({3, 4, 17, separate}));
}

TEST(PostScriptInterpreter, PaintsCMYKAsTheLibraryMatchesIt) {
  ExpectPaintedLikeMatched({{"8 bits", PressProfile(kCMTypeLut8), kCMYKs},
                            {"16 bits", PressProfile(kCMTypeLut16), kCMYKs},
                            {"version 4", PressProfile(kCMTypeLutAToB), kCMYKs},
                            {"XYZ", PressInXYZ(), kCMYKsAboveBlack}});
}

TEST(PostScriptInterpreter, PaintsLabAndRunsStoredPrograms) {
  // L* 50 is level 119 of sRGB.
  for (const ProfileBuilder& lab : {LabProfile(), AsVersion4(LabProfile())}) {
    EXPECT_THAT(Paint(ColorSpace(lab).text, {{50, 0, 0}}), Near({119, 119, 119}, 2));
  }
  // The stored program contains a byte above 127, which seven bit text cannot carry as it is, yet
  // both encodings have to deliver the same working program. It selects DeviceRGB in place of the
  // profile's own Lab space, which is why the colour below is RGB and must come out exact.
  const Bytes binary = StoredTag(1, std::string("[ \x8e\x09") + "DeviceRGB cvn ]");
  for (const uint32_t encoding : kEncodings) {
    const Recording array =
        ColorSpace(LabProfile().Set(kCMTagPostScriptColorSpace, binary), encoding);
    EXPECT_THAT(Paint(array.text, {{1, 0, 1}}), Near({255, 0, 255}, 0));
  }
}

// Calls a procedure with its operands, as an interpreter does, and insists that it take them all
// and leave one result. One that does not is named in the printout, and only its top is kept.
constexpr const char* kCall = R"(
  /Call { % operands... count procedure (name) -> result
    4 dict begin /name exch def /proc exch def /n exch def
    count n sub /base exch def /proc load exec
    count base sub 1 sub dup 0 ne { (unbalanced ) print name print (\n) print } if
    dup 0 gt { { exch pop } repeat } { pop } ifelse
    end } def
)";

// The interpreter checks a rendering dictionary but paints without it, so this does what a printer
// would: `[X Y Z] Render` prints the device values that the current dictionary gives. The colours
// come relative to D50, the white of the sources.
constexpr const char* kRender = R"(
  /Min { 2 copy gt { exch } if pop } def
  /Max { 2 copy lt { exch } if pop } def
  /Mix { /m exch def /v exch def
         [ 0 1 2 { /c exch def 0 0 1 2 { dup v exch get exch 3 mul c add m exch get mul add } for
                 } for ] } def
  /Encode { /what exch def /p exch def /v exch def
            [ 0 1 2 { /i exch def v i get 1 p i get what Call } for ] } def
  /Stage { /run exch def dup where { exch get /run load exec } { pop } ifelse } def
  /Black [ 0 0 0 0 0 0 ] def
  /Transform { /v exch def % no MatrixPQR, so PQR is XYZ
    [ 0 1 2 { /i exch def [ 0.9642 1 0.8249 0.9642 1 0.8249 ] Black
              [ WhitePoint aload pop WhitePoint aload pop ] Black
              v i get 5 TransformPQR i get (TransformPQR) Call } for ] } def
  /Corner { % of the cell around v: 0..7 -> its three indices; sets weight
    /corner exch def /weight 1 def
    0 1 2 { /axis exch def
            /x v axis get 0 Max 1 Min points 1 sub mul def
            /upper corner axis neg bitshift 1 and def
            /low x cvi points 2 sub Min def
            /weight x low sub upper 0 eq { 1 exch sub } if weight mul def
            low upper add } for } def
  /LookUp { /table exch def /v exch def /points table 0 get def /inks table 4 get def
    [ 0 1 inks 1 sub { /ink exch def
        0 0 1 7 { Corner exch points mul add inks mul ink add
                  table 3 get 3 -1 roll get exch get weight mul add } for
        255 div 1 table 5 ink add get (RenderTable) Call } for ] } def
  /Render { Transform /MatrixLMN { Mix } Stage /EncodeLMN { (EncodeLMN) Encode } Stage
            /MatrixABC { Mix } Stage /EncodeABC { (EncodeABC) Encode } Stage
            /RenderTable where { pop RenderTable LookUp } { 0 1 getinterval } ifelse
            { 255 mul = } forall } def
)";

// Each colour is turned into XYZ with the sRGB curve and primaries, then sent through the
// PostScript procedures above: TransformPQR, the LMN and ABC stages where the dictionary has them,
// and RenderTable. The printed numbers are device levels on a scale of 255, ink after ink and
// colour after colour.
Values Render(const std::string& dictionary, const std::vector<Values>& rgbs) {
  // The dictionary is set first, so that the interpreter checks it, and then put on the dictionary
  // stack, where the stages find its keys with `where`. The scratch dictionary above it takes the
  // definitions Render makes and keeps them out of the one under test. The inner parentheses join
  // a std::string first, since two character pointers cannot be added.
  std::string program =
      kCall + (kRender + dictionary) + " dup setcolorrendering begin 32 dict begin\n";
  for (const Values& rgb : rgbs) {
    const Vector3 linear = {SRGBToLinear(rgb[0]), SRGBToLinear(rgb[1]), SRGBToLinear(rgb[2])};
    const Vector3 xyz = Multiply(RGBToXYZ(kSRGBPrimaries), linear);
    // LookUp blends the eight grid points around a colour. A coordinate of 1 in a table of 33
    // points gives x = 32, but the lower index is held at 31 and its upper neighbour gets weight
    // 1, so no index passes the end. Without a RenderTable only the first component is printed,
    // the single value of a gray printer.
    program += "[ " + Operands({xyz.begin(), xyz.end()}) + "] Render\n";
  }
  const std::string printed = Interpret(program + "end end").printed;
  EXPECT_THAT(printed, testing::Not(testing::HasSubstr("unbalanced"))) << printed;
  std::istringstream numbers(printed);
  // Reading stops at the first word that is not a number, so an error message shortens the list
  // and the length check in Near reports it.
  return {std::istream_iterator<double>(numbers), {}};
}

struct PrinterCase {
  const char* name;
  ProfileBuilder profile;
  size_t inks;
  icRenderingIntent intent = kCMIntentRelative;
};

void ExpectRenderedLikeMatched(const std::vector<PrinterCase>& cases) {
  for (const auto& [name, profile, inks, intent] : cases) {
    SCOPED_TRACE(name);
    const ProfileBuilder printer = AsPrinter(profile);
    // Match takes its colours from MatrixProfile, while Rendering builds the dictionary from
    // WideProfile with the same intent. The two agree only if the dictionary depends on the
    // source's intent and not on its colours, which Render supplies as XYZ.
    const Values matched = Match(WithIntent(MatrixProfile(), intent), printer, kRGBs, inks);
    for (const uint32_t encoding : kEncodings) {
      const Recording dictionary = Rendering(printer, intent, encoding);
      ASSERT_EQ(dictionary.status, kCMSuccess);
      // Near gray, half a unit of a* or b* moves the sample press's inks by four levels.
      EXPECT_THAT(Render(dictionary.text, kRGBs), Near(matched, 5));
    }
  }
}

TEST(PostScriptInterpreter, RendersGrayAsTheLibraryMatchesIt) {
  const Bytes sampled = SampledCurveTag(SRGBToLinear, 64);
  ExpectRenderedLikeMatched({
      {"gamma", GrayProfile(), 1},
      {"lightness", GrayProfile(1.2, kCMSpaceLab).Set(kCMTagGrayCurve, sampled), 1},
      {"version 4", AsVersion4(GrayProfile()).Set(kCMTagGrayCurve, sampled), 1},
  });
}

TEST(PostScriptInterpreter, RendersThroughTablesAsTheLibraryMatches) {
  // A paper white away from the D50 white gives the absolute intent something to scale; with equal
  // whites it would look like the relative one.
  const Bytes paper = XYZTag({0.85, 0.9, 0.7});
  ExpectRenderedLikeMatched({
      {"XYZ", TableRGBProfile(), 3, kCMIntentPerceptual},
      {"XYZ, version 4", TableRGBProfileV4(), 3, kCMIntentPerceptual},
      {"8 bits", PressProfile(kCMTypeLut8), 4},
      {"absolute", PressProfile().Set(kCMTagWhitePoint, paper), 4, kCMIntentAbsolute},
      {"version 4", PressProfile(kCMTypeLutAToB).Set(kCMTagWhitePoint, paper), 4,
       kCMIntentAbsolute},
  });
}

// Every decoding procedure of a colour space, called with values of its range (the language
// clamps its operands to that), on both sides of the branches the procedures have.
constexpr const char* kCheck = R"(
  /Check { /d exch def
    [ [ /DecodeA /RangeA ] [ /DecodeABC /RangeABC ] [ /DecodeLMN /RangeLMN ]
      [ /DecodeDEF /RangeDEF ] [ /DecodeDEFG /RangeDEFG ] ] { aload pop /range exch def /key exch def
      d key known {
        /r d range known { d range get } { [ 0 1 0 1 0 1 0 1 ] } ifelse def
        /i 0 def
        d key get dup xcheck { [ exch ] } if { /p exch def
          /lo r i 2 mul get def /hi r i 2 mul 1 add get def
          [ 0.02 0.6 ] { hi lo sub mul lo add 1 /p load key 20 string cvs Call pop } forall
          /i i 1 add def } forall } if } forall } def
)";

// The dictionaries' procedures are called as the language calls them by Render.
TEST(PostScriptInterpreter, EveryDecodingProcedureTakesItsOperandAndLeavesOneResult) {
  const Bytes sampled = SampledCurveTag(SRGBToLinear, 64);
  const struct {
    const char* name;
    ProfileBuilder profile;
  } cases[] = {
      {"gray", GrayProfile()},
      {"sampled gray", GrayProfile().Set(kCMTagGrayCurve, sampled)},
      {"gray of L*", GrayProfile(1, kCMSpaceLab)},
      {"gray table of XYZ", GrayTable(kCMSpaceXYZ)},
      {"gray table of Lab", GrayTable(kCMSpaceLab)},
      {"matrix", MatrixProfile()},
      {"gamma", WideProfile()},
      {"Lab", LabProfile()},
      {"RGB table of XYZ", TableRGBProfile()},
      {"absolute RGB table of XYZ", WithIntent(TableRGBProfile(), kCMIntentAbsolute)},
      {"CMYK table of Lab", PressProfile()},
      {"CMYK table of XYZ", PressInXYZ()},
  };
  for (const auto& [name, profile] : cases) {
    SCOPED_TRACE(name);
    const Recording array = ColorSpace(profile);
    ASSERT_EQ(array.status, kCMSuccess);
    // The dictionary is element 1 of the array, after the family name. For a component with the
    // range 0 to 100, Check calls the procedure with 2 and 60. Call prints the name of one that
    // leaves more or fewer than one result, hence the empty printout.
    EXPECT_EQ(Interpret(kCall + (kCheck + array.text) + " 1 get Check").printed, "");
  }
}

}  // namespace
}  // namespace lumivane::test
