/*
 * Writes PostScript colour-space arrays piece by piece: a family name, a dictionary, its entries,
 * and the end of both. The two table kinds share BeginTableSpace, which leaves the dictionary open
 * for them to add entries and call EndSpace. The entries form a chain that an interpreter runs
 * from device values to XYZ, with curves or a table first, then a matrix where there is one, then
 * DecodeLMN. Tags are read while the array is being written, so one that turns out to be
 * unreadable ends it midway with an exception.
 */
#include "services/postscript/resources/color_space_arrays.h"

#include "manager/profile/profile.h"
#include "manager/profile/simple_tags.h"
#include "platform/base/numeric.h"
#include "services/postscript/input/primaries.h"
#include "services/postscript/output/entries.h"
#include "services/postscript/output/procedures.h"

namespace lumivane::postscript {
namespace {

// How many entries each kind always has.
constexpr uint16_t kGrayEntries = 5;
// White point, DecodeABC, MatrixABC and RangeLMN. These counts size the dictionary, so an entry
// added to an array belongs in its count as well.
constexpr uint16_t kMatrixEntries = 4;
constexpr uint16_t kLabTableEntries = 7;
// The absolute intent adds DecodeLMN as a sixth, which CreateDEFGXYZCS counts itself.
constexpr uint16_t kXYZTableEntries = 5;

// The XYZ value that the end of a table's output stands for.
constexpr CMFixed kTableXYZRange = 2 * kFixedOne;

void WriteMatchedOnHostPair(Writer& out) { out.Write("/MatchedOnHost 1 def\n"); }

// `entries` does not count the marker.
void BeginSpace(Writer& out, std::string_view family, uint16_t entries, bool matchedOnHost) {
  // The marker is an entry of the same dictionary, so four entries are announced as 5.
  if (matchedOnHost) ++entries;
  out.Write("[ ", family, entries, "dict dup begin ", "\n");
  if (matchedOnHost) WriteMatchedOnHostPair(out);
}

void EndSpace(Writer& out) { out.Write("end ", "] "); }

// From colours relative to the medium to absolute ones.
void DefineMediaScaling(Writer& out, const White& medium, const icHeader& header) {
  DefineArray(out, "/DecodeLMN ", [&] {
    for (const CMFixed ratio : Ratios(medium, Illuminant(header))) {
      out.Write("{ ", Real{ratio}, " mul", "} bind ");
    }
  });
}

// From the gray value to Y.
void DefineDecodeA(Writer& out, CMProfileRef profile, const icHeader& header, icTagSignature tag) {
  if (tag == kCMTagGrayCurve) {
    const ToneCurve curve(profile, tag);
    out.Write("/DecodeA ", "{ ");
    WriteToneCurve(out, curve);
  } else {
    const LookupTable table(profile, tag, 1, kConnectionChannels);
    out.Write("/DecodeA ", "{ ");
    // The grid holds the three outputs of each point side by side; a gray needs only the first,
    // which is L* or X.
    WriteArrayFunctionWithStep(out, table.Grid(), kConnectionChannels);
  }
  // What was written above is a procedure of its own. Nested in this one it would merely be
  // pushed, so it has to be run explicitly.
  out.Write(" exec");

  if (header.connectionSpace == kCMSpaceLab) {
    // Undoes L*, with 8 as the border between the cube and the straight part. A curve result of
    // 0.5 is L* 50, and (66 / 116) cubed gives a Y of 0.184.
    out.Write(" 100 mul dup 8 ge { 16 add 116 div 3 exp } { 903.3 div } ifelse");
  } else if (header.connectionSpace == kCMSpaceXYZ && tag != kCMTagGrayCurve) {
    // The table's first output is an encoded X, to which the Y of a gray is proportional: X of
    // 2.0 at the end of its range, and the illuminant's X at white. Read as Y unscaled, the
    // device's white would print at 48% gray.
    const double toY = static_cast<double>(kTableXYZRange) / Illuminant(header)[0];
    // With an illuminant X of 0.9642 the factor is 2 / 0.9642 = 2.0743, which takes a white stored
    // as 0.4821 to 1.
    out.Write(" ", Real{CheckedFixed(toY * kFixedOne)}, "mul ");
  }
  out.Write("} bind ", "\n", "def ", "\n");
}

// Begins a CIEBasedDEF or CIEBasedDEFG array, and takes it as far as the table's outputs, each of
// which is decoded by its tail.
void BeginTableSpace(Writer& out, CMProfileRef profile, icTagSignature tag, Encoding encoding,
                     uint16_t entries, bool matchedOnHost,
                     const std::array<std::string_view, kConnectionChannels>& tails) {
  const icHeader header = ReadHeader(profile);
  // CMYK has four inputs and so needs the DEFG family; other tables are written as DEF, with
  // three.
  const bool isCMYK = header.dataSpace == kCMSpaceCMYK;
  BeginSpace(out, isCMYK ? "/CIEBasedDEFG " : "/CIEBasedDEF ", entries, matchedOnHost);
  DefineArray(out, "/WhitePoint ",
              [&] { WriteTriple(out, Normalised(WhiteOfIntent(profile, header))); });

  const LookupTable table(profile, tag, TableChannels(header.dataSpace), kConnectionChannels);
  DefineInputCurves(out, isCMYK ? "/DecodeDEFG " : "/DecodeDEF ", table);
  WriteRenderTable(out, table, encoding, TableKey::kTable);
  out.Write("\n");
  DefineArray(out, "/DecodeABC ", [&] {
    // The output curves leave values from 0 to 1, and the tail brings each into the units that the
    // caller's later entries expect.
    for (size_t i = 0; i < tails.size(); ++i) {
      WriteArrayFunction(out, table.OutputCurve(i), tails[i]);
    }
  });
}

}  // namespace

void CreateLabCS(Writer& out, CMProfileRef profile) {
  const White white = Normalised(WhiteOfIntent(profile, ReadHeader(profile)));
  // The first component, (L* + 16) / 116, goes to all three of LMN by the matrix; a* / 500 is
  // added to the first and b* / 200 taken from the third. DecodeLMN cubes each from .206896 up,
  // and uses a straight line below. L* 100 with no a* or b* gives 1, 1, 1, and so the white. The
  // middle procedure has no factor, because the normalised white has a Y of 1.
  out.Write(
      "[/CIEBasedABC <<\n"
      " /RangeABC [0 100 -128 127 -128 127]\n"
      " /DecodeABC [{16 add 116 div}bind{500 div}bind{200 div}bind]\n"
      " /MatrixABC [1 1 1 1 0 0 0 0 -1]\n"
      " /DecodeLMN\n"
      " [{dup .206896 ge{dup dup mul mul}\n"
      " {.137931 sub .1284185 mul}ifelse ",
      Real{white[0]},
      "mul}bind\n"
      " {dup .206896 ge{dup dup mul mul}\n"
      " {.137931 sub .1284185 mul}ifelse}bind\n"
      " {dup .206896 ge{dup dup mul mul}\n"
      " {.137931 sub .1284185 mul}ifelse ",
      Real{white[2]},
      "mul}bind]\n"
      " /WhitePoint [");
  WriteTriple(out, white);
  out.Write("]\n>>]");
}

void CreateMonoCS(Writer& out, CMProfileRef profile, icTagSignature tag) {
  const icHeader header = ReadHeader(profile);
  out.Write("[ ", "/CIEBasedA ", kGrayEntries, "dict dup begin ");
  DefineArray(out, "/WhitePoint ", [&] { WriteTriple(out, Normalised(MediaWhite(profile))); });
  DefineDecodeA(out, profile, header, tag);
  // A gray of 1 becomes the illuminant here, and DecodeLMN then scales that to the medium's white.
  DefineArray(out, "/MatrixA ", [&] { WriteTriple(out, Illuminant(header)); });
  DefineRangeLMN(out);
  DefineMediaScaling(out, MediaWhite(profile), header);
  EndSpace(out);
}

void CreateRGBCS(Writer& out, CMProfileRef profile) {
  BeginSpace(out, "/CIEBasedABC ", kMatrixEntries, WasMatchedOnHost(profile));
  // Opened by hand instead of by DefineArray, because the white is needed again for RangeLMN
  // below; EndArrayEntry closes it.
  out.Write("/WhitePoint ", "[ ");
  const Primaries primaries(profile);
  const White white = Normalised(primaries.DeviceWhite());
  WriteTriple(out, white);
  EndArrayEntry(out);
  DefineArray(out, "/DecodeABC ", [&] {
    for (const auto tag : {kCMTagRedCurve, kCMTagGreenCurve, kCMTagBlueCurve}) {
      WriteToneCurve(out, ToneCurve(profile, tag));
    }
  });
  DefineArray(out, "/MatrixABC ", [&] {
    // Three numbers for each colorant, in the same order as the curves above, so that each curve
    // feeds its own colorant.
    for (const auto tag : {kCMTagRedColorant, kCMTagGreenColorant, kCMTagBlueColorant}) {
      WriteTriple(out, primaries.Colorant(tag));
    }
  });
  DefineArray(out, "/RangeLMN ", [&] {
    for (const CMFixed limit : white) out.Write(kZero, Real{limit});
  });
  EndSpace(out);
}

void CreateDEFGLabCS(Writer& out, CMProfileRef profile, icTagSignature tag, Encoding encoding) {
  BeginTableSpace(out, profile, tag, encoding, kLabTableEntries, /*matchedOnHost=*/false,
                  {" 100 mul 16 add 116 div ", " 256 mul 128 sub ", " 256 mul 128 sub "});
  // 0.002 and -0.005 are 1/500 and -1/200: a* is added to the first component and b* taken from
  // the third, while lightness goes to all three.
  out.Write("/MatrixABC ", "[ ", "1 1 1 0.002 0 0 0 0 -0.005", "] ", "def ", "\n");
  out.Write("/RangeLMN ", "[ ", "0.1379 2 0.1379 2 0.1379 2 ", "] ", "def ", "\n");
  DefineArray(out, "/DecodeLMN ", [&] {
    // A profile without a media white is refused, even for an intent that has no use for it.
    GetXYZData(profile, kCMTagWhitePoint);
    for (const CMFixed white : WhiteOfIntent(profile, ReadHeader(profile))) {
      // Undoes the cube root of Lab: 1 stays 1 and becomes the white, and 0.1379310 becomes 0.
      // That is also why RangeLMN starts at 0.1379.
      out.Write("{ ", " dup 0.206897 ge { 3 exp } { 0.1379310 sub 7.787 div } ifelse ", Real{white},
                " mul", "} bind ");
    }
  });
  EndSpace(out);
}

void CreateDEFGXYZCS(Writer& out, CMProfileRef profile, icTagSignature tag, Encoding encoding) {
  const icHeader header = ReadHeader(profile);
  const bool isAbsolute = header.renderingIntent == kCMIntentAbsolute;
  // A CMYK profile never gets the marker, and is not even asked about it.
  const bool matchedOnHost = header.dataSpace != kCMSpaceCMYK && WasMatchedOnHost(profile);
  BeginTableSpace(out, profile, tag, encoding, kXYZTableEntries + (isAbsolute ? 1 : 0),
                  matchedOnHost, {" 2 mul ", " 2 mul ", " 2 mul "});
  DefineRangeLMN(out);
  if (isAbsolute) DefineMediaScaling(out, MediaWhite(profile), header);
  EndSpace(out);
}

}  // namespace lumivane::postscript
