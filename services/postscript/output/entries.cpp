#include "services/postscript/output/entries.h"

#include "services/postscript/output/procedures.h"

namespace lumivane::postscript {
namespace {

void WritePlane(Writer& out, const LookupTable& table, Samples plane, Encoding encoding) {
  if (encoding == Encoding::kSevenBit) {
    out.Write("< ");
    out.WriteHexLines(plane, plane.Count() / table.GridPoints());
    out.Write("> ", "\n");
  } else {
    out.WriteBinaryString(plane);
    if (table.HasByteSamples()) out.Write("\n");
  }
}

// An array with an element for each value of the first of the `inputs` that vary in `block`.
void WriteBlock(Writer& out, const LookupTable& table, Samples block, int inputs,
                Encoding encoding) {
  if (inputs == 2) return WritePlane(out, table, block, encoding);
  out.Write("[ ");
  for (size_t i = 0; i < table.GridPoints(); ++i) {
    WriteBlock(out, table, block.Part(i, table.GridPoints()), inputs - 1, encoding);
  }
  out.Write("] ");
}

}  // namespace

void WriteTriple(Writer& out, const std::array<CMFixed, 3>& values) {
  for (const CMFixed value : values) out.Write(Real{value});
}

void DefineRangeLMN(Writer& out, const Real& low) {
  constexpr Real kHigh = {2, 0};
  DefineArray(out, "/RangeLMN ", [&] { out.Write(low, kHigh, low, kHigh, low, kHigh); });
}

void DefineInputCurves(Writer& out, std::string_view key, const LookupTable& table) {
  DefineArray(out, key, [&] {
    for (size_t i = 0; i < table.Inputs(); ++i) WriteArrayFunction(out, table.InputCurve(i));
  });
}

void WriteRenderTable(Writer& out, const LookupTable& table, Encoding encoding, TableKey key) {
  out.Write(key == TableKey::kRenderTable ? "/RenderTable " : "/Table ", "[ ");
  for (size_t i = 0; i < table.Inputs(); ++i) out.Write(table.GridPoints());
  out.Write("\n");
  WriteBlock(out, table, table.Grid(), table.Inputs(), encoding);
  if (key == TableKey::kRenderTable) {
    out.Write(table.Outputs());
    for (size_t i = 0; i < table.Outputs(); ++i) WriteArrayFunction(out, table.OutputCurve(i));
  }
  out.Write("] ", "def ");
}

}  // namespace lumivane::postscript
