#include "services/postscript/output/procedures.h"

#include "platform/base/big_endian_writer.h"
#include "services/postscript/output/curve_inverse.h"

namespace lumivane::postscript {
namespace {

// Holds the operand to the range from 0 to 1.
constexpr std::string_view kClipPrefix =
    "1.0 0.0 3 -1 roll 1 index 1 index le { exch pop} { pop } ifelse \n"
    " 1 index 1 index ge { exch pop } { pop } ifelse ";

// Takes that operand and a string of samples.
constexpr std::string_view kInterpolation =
    " dup length 1 sub 3 -1 roll mul dup dup floor cvi exch ceiling \n"
    " cvi 3 index exch get 4 -1 roll 3 -1 roll get\n"
    " dup 3 1 roll sub 3 -1 roll dup floor cvi sub mul add 255 div ";

constexpr size_t kSamplesPerLine = 32;
constexpr size_t kInverseSamplesPerLine = 64;

constexpr int kGammaFractionBits = 8;
constexpr double kGammaOne = 1 << kGammaFractionBits;

// Leaves the procedure open.
void BeginLookup(Writer& out, Samples samples, size_t perLine) {
  out.Write("{ ", kClipPrefix, "< ", "\n");
  out.WriteHexLines(samples, perLine);
  out.Write("> ", kInterpolation);
}

void WriteLookup(Writer& out, Samples samples, size_t perLine, std::string_view tail) {
  out.Write("\n");
  BeginLookup(out, samples, perLine);
  out.Write(tail, "} bind ", "\n");
}

void WriteInvertedArrayFunction16bits(Writer& out, std::vector<uint16_t> entries) {
  const Bytes inverse = BigEndianWriter().Array(InvertCurve(std::move(entries))).Finish();
  BeginLookup(out, {inverse, sizeof(uint16_t)}, kInverseSamplesPerLine);
  out.Write("} bind ");
}

uint16_t InvertGamma(uint16_t gamma) {
  // The inverse of the least gamma above 0 needs 17 bits.
  Require(gamma > 1, kCMMalformedProfile);
  return static_cast<uint16_t>(kGammaOne / gamma * kGammaOne);
}

void WriteGammaCurve(Writer& out, std::span<const uint16_t> entries, bool invert) {
  out.Write("{ ");
  if (!entries.empty()) {
    const uint16_t gamma = invert ? InvertGamma(entries.front()) : entries.front();
    out.Write(Real{gamma, kGammaFractionBits}, " exp ");
  }
  out.Write("} bind ");
}

}  // namespace

void WriteArrayFunction(Writer& out, Samples samples, std::string_view tail) {
  WriteLookup(out, samples, kSamplesPerLine, tail);
}

void WriteArrayFunctionWithStep(Writer& out, Samples samples, size_t step) {
  WriteLookup(out, samples.Every(step), /*perLine=*/1, "");
}

void WriteToneCurve(Writer& out, const ToneCurve& curve) {
  if (curve.IsSampled()) return WriteArrayFunction(out, curve.HighBytes());
  WriteGammaCurve(out, curve.Entries(), /*invert=*/false);
}

void WriteInvertedToneCurve(Writer& out, const ToneCurve& curve) {
  if (curve.IsSampled()) return WriteInvertedArrayFunction16bits(out, curve.Entries());
  WriteGammaCurve(out, curve.Entries(), /*invert=*/true);
}

}  // namespace lumivane::postscript
