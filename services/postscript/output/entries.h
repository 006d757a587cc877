// Dictionary entries that colour spaces and rendering dictionaries have in common.
#pragma once

#include "services/postscript/input/tags.h"
#include "services/postscript/input/whites.h"
#include "services/postscript/output/writer.h"

namespace lumivane::postscript {

inline constexpr Real kZero = {0, 0, 1};

inline void EndArrayEntry(Writer& out) { out.Write("] ", "def ", "\n"); }

// Defines `key` as the array of what `elements` writes.
template <class Elements>
void DefineArray(Writer& out, std::string_view key, Elements elements) {
  out.Write(key, "[ ");
  elements();
  EndArrayEntry(out);
}

void WriteTriple(Writer& out, const std::array<CMFixed, 3>& values);

// Each of the three from `low` to 2, the end of the XYZ encoding.
void DefineRangeLMN(Writer& out, const Real& low = kZero);

// Defines `key` as the array of the table's input curves.
void DefineInputCurves(Writer& out, std::string_view key, const LookupTable& table);

enum class TableKey {
  kRenderTable,  // Of a rendering dictionary; it ends with the output curves.
  kTable,        // Of a colour space.
};

// Defines the grid of a table of three or four inputs, as strings that hold the last two.
void WriteRenderTable(Writer& out, const LookupTable& table, Encoding encoding, TableKey key);

}  // namespace lumivane::postscript
