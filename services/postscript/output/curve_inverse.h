#pragma once

#include <cstdint>
#include <vector>

namespace lumivane::postscript {

// 1024 samples of the inverse of a curve of at least two. Where the curve turns against its main
// direction it is taken to be flat, and values that it never reaches give the nearer end.
std::vector<uint16_t> InvertCurve(std::vector<uint16_t> curve);

}  // namespace lumivane::postscript
