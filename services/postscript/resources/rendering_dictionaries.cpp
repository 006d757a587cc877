#include "services/postscript/resources/rendering_dictionaries.h"

#include "manager/profile/profile.h"
#include "platform/base/numeric.h"
#include "services/postscript/output/entries.h"
#include "services/postscript/output/procedures.h"

namespace lumivane::postscript {
namespace {

// The sizes that the dictionaries are made with; they grow when they must.
constexpr uint16_t kGrayEntries = 6;
constexpr uint16_t kTableEntries = 9;

// 4/29, which the cube-root function of Lab gives for black.
constexpr Real kBlackOfLab = {9039, 16, 5};

// The XYZ value that the end of a table's input stands for.
constexpr double kTableXYZRange = 1.9997;

// Relative intents take the source's white to the printer's; the absolute one leaves it alone.
// Each procedure finds the two whites and the two blacks below its component, and must take them.
void DefineTransformPQR(Writer& out, icRenderingIntent intent) {
  out.Write("/TransformPQR ");
  if (intent == kCMIntentAbsolute) {
    constexpr std::string_view kUnchanged = "{4 {exch pop} repeat} bind ";
    out.Write("[ ", kUnchanged, kUnchanged, kUnchanged, "] ");
  } else {
    out.Write("[ ", "{4 index 0 get div 2 index 0 get mul 4 {exch pop} repeat} bind ", "\n");
    out.Write("{4 index 1 get div 2 index 1 get mul 4 {exch pop} repeat} bind ", "\n");
    out.Write("{4 index 2 get div 2 index 2 get mul 4 {exch pop} repeat} bind ", "] ");
  }
  out.Write("def ", "\n");
}

void WriteHead(Writer& out, uint16_t entries, CMProfileRef printer, icRenderingIntent intent) {
  out.Write(entries, "dict dup begin ", "/ColorRenderingType ", "1 ", "def ", "\n");
  DefineArray(out, "/WhitePoint ",
              [&] { WriteTriple(out, Normalised(WhiteOfIntent(printer, ReadHeader(printer)))); });
  DefineTransformPQR(out, intent);
  out.Write("/RangePQR ", " [0.0 1.4 0.0 1.4 0.0 1.4] ", "def ", "\n");
}

// The profile's tables expect colours relative to the paper.
void DefineMatrixLMN(Writer& out, CMProfileRef printer, icRenderingIntent intent) {
  std::array<CMFixed, 3> scale = {kFixedOne, kFixedOne, kFixedOne};
  if (intent == kCMIntentAbsolute) {
    const White paper = MediaWhite(printer);
    scale = Ratios(Illuminant(ReadHeader(printer)), paper);
  }
  DefineArray(out, "/MatrixLMN ", [&] {
    WriteTriple(out, {scale[0], 0, 0});
    WriteTriple(out, {0, scale[1], 0});
    WriteTriple(out, {0, 0, scale[2]});
  });
}

// The cube-root function of Lab.
void DefineEncodeLMN(Writer& out, const icHeader& header) {
  DefineArray(out, "/EncodeLMN ", [&] {
    for (const CMFixed white : Illuminant(header)) {
      out.Write("{ ", Real{white},
                " div dup 0.008856 le {7.787 mul 0.13793 add}{1 3 div exp} ifelse ", "} bind ",
                "\n");
    }
  });
}

}  // namespace

void CreateMonoCRD(Writer& out, CMProfileRef printer, icRenderingIntent intent) {
  const icHeader header = ReadHeader(printer);
  const bool isLab = header.connectionSpace == kCMSpaceLab;
  WriteHead(out, kGrayEntries, printer, intent);
  DefineMatrixLMN(out, printer, intent);
  if (isLab) DefineEncodeLMN(out, header);
  DefineRangeLMN(out);

  const ToneCurve curve(printer, kCMTagGrayCurve);
  Require(isLab || header.connectionSpace == kCMSpaceXYZ, kCMMalformedProfile);
  // A gray device takes A alone, which is made of Y or of L*. Y goes on whole: half of it would
  // reach the tone curve at half the lightness, and the printer's white would print as a gray.
  out.Write(
      "/MatrixABC ",
      isLab ? "[ 0 500 0 116 -500 200 0 0 -200 ]" : "[ 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 0.0 ] ",
      "def ", "\n");
  DefineArray(out, "/EncodeABC ", [&] {
    if (isLab) out.Write("{ ", " 16 sub 100 div ");
    WriteInvertedToneCurve(out, curve);
    if (isLab) out.Write(" exec", "} bind ");
    out.Write("{} ", "{} ");
  });
  out.Write("end ");
}

void CreateLabCRD(Writer& out, CMProfileRef printer, icTagSignature tag, icRenderingIntent intent,
                  Encoding encoding) {
  constexpr std::string_view kToTableInput[kConnectionChannels] = {
      " 116 mul 16 sub 100 div ", " 500 mul 128 add 255 div ", " 200 mul 128 add 255 div "};
  const icHeader header = ReadHeader(printer);
  const bool isAbsolute = intent == kCMIntentAbsolute;
  WriteHead(out, kTableEntries + (isAbsolute ? 1 : 0), printer, intent);
  if (isAbsolute) DefineMatrixLMN(out, printer, intent);
  DefineEncodeLMN(out, header);
  DefineRangeLMN(out, kBlackOfLab);

  const LookupTable table(printer, tag, kConnectionChannels, TableChannels(header.dataSpace));
  out.Write("/MatrixABC ", "[ 0 1 0 1 -1 1 0 0 -1 ] ", "def ", "\n");
  DefineArray(out, "/EncodeABC ", [&] {
    for (size_t i = 0; i < kConnectionChannels; ++i) {
      out.Write("{ ", kToTableInput[i]);
      WriteArrayFunction(out, table.InputCurve(i));
      out.Write("exec ", "} bind ", "\n");
    }
  });
  WriteRenderTable(out, table, encoding, TableKey::kRenderTable);
  out.Write("end ");
}

void CreateXYZCRD(Writer& out, CMProfileRef printer, icTagSignature tag, icRenderingIntent intent,
                  Encoding encoding) {
  const icHeader header = ReadHeader(printer);
  WriteHead(out, kTableEntries, printer, intent);
  DefineMatrixLMN(out, printer, intent);
  DefineRangeLMN(out);

  const LookupTable table(printer, tag, kConnectionChannels, TableChannels(header.dataSpace));
  // PostScript lists a matrix by columns.
  DefineArray(out, "/MatrixABC ", [&] {
    for (size_t column = 0; column < kConnectionChannels; ++column) {
      for (size_t row = 0; row < kConnectionChannels; ++row) {
        out.Write(Real{CheckedFixed(table.MatrixEntry(row, column) / kTableXYZRange)});
      }
    }
  });
  DefineInputCurves(out, "/EncodeABC ", table);
  WriteRenderTable(out, table, encoding, TableKey::kRenderTable);
  out.Write("end ");
}

}  // namespace lumivane::postscript
