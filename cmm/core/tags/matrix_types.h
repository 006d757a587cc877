// Matrices as the kernels take them: once in fixed point, once as floats. Rows come first.
#pragma once

#include <array>
#include <cstdint>

namespace lumivane::cmm {

// Row r gives output channel r. The fixed 1.0 is 0x10000.
struct CMM3x3Type {
  std::array<std::array<int32_t, 3>, 3> fixed{};
  std::array<std::array<float, 3>, 3> real{};
};

// An offset for each output channel. The fixed 1.0 is 0x1000000.
struct CMM3x1Type {
  std::array<int32_t, 3> fixed{};
  std::array<float, 3> real{};
};

// The matrix of a tag: rows of three coefficients and an offset. The fixed 1.0 is 0x10000.
struct CMM3x4Type {
  std::array<std::array<int32_t, 4>, 3> fixed{};
  std::array<std::array<float, 4>, 3> real{};
};

}  // namespace lumivane::cmm
