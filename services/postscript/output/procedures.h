// Curves as PostScript procedures, which replace one number from 0 to 1 by another.
#pragma once

#include "services/postscript/input/tags.h"
#include "services/postscript/output/writer.h"

namespace lumivane::postscript {

// Interpolates between the samples, and then runs `tail` on the result.
void WriteArrayFunction(Writer& out, Samples samples, std::string_view tail = "");

// The same for the first of `step` interleaved channels.
void WriteArrayFunctionWithStep(Writer& out, Samples samples, size_t step);

void WriteToneCurve(Writer& out, const ToneCurve& curve);

// Throws kCMMalformedProfile for a gamma that is too small to be inverted.
void WriteInvertedToneCurve(Writer& out, const ToneCurve& curve);

}  // namespace lumivane::postscript
