// The arithmetic of the matrix nodes: one kernel, which a policy trims to the terms of its shape.
#pragma once

#include "cmm/conversion/matrices/fixed_point.h"
#include "cmm/conversion/matrices/matrix_node.h"

namespace lumivane::cmm {

// The terms of one output, as bits.
enum MatrixTerms : uint32_t {
  kNoTerms = 0,
  kInput0 = 1 << 0,
  kInput1 = 1 << 1,
  kInput2 = 1 << 2,
  kAllInputs = kInput0 | kInput1 | kInput2,
  kOffset = 1 << 3,
  // The integer forms pull the sum towards 0 before the offset, so that grays get a* = b* = 0.
  kDeadZone = 1 << 4,
};

// The chunk buffer as the kernels see it: the same entries, of the same stride.
using CMMMinBuffer = CMMMinBits;
using CMMMaxBuffer = CMMMaxBits;
using CMMFloatBuffer = CMMFloatBits;

template <MatrixShape Shape, uint32_t Terms0, uint32_t Terms1, uint32_t Terms2>
class MatrixKernel {
 public:
  static constexpr MatrixShape kShape = Shape;

  // Whether every term that this kernel leaves out is 0 in the fixed form.
  static bool Covers(const CMMMatrix& matrix) {
    for (uint32_t row = 0; row < kMatrixChannels; ++row) {
      uint32_t needed = matrix.offsets.fixed[row] != 0 ? kOffset : kNoTerms;
      for (uint32_t column = 0; column < kMatrixChannels; ++column) {
        if (matrix.matrix.fixed[row][column] != 0) needed |= kInput0 << column;
      }
      if ((needed & ~kTerms[row]) != 0) return false;
    }
    return true;
  }

  // The integer forms clip to the precision's range; the float form does not.
  static void ConvertMin(const CMMMatrix& matrix, CMMMinBuffer& buffer, uint32_t stride,
                         uint32_t count) {
    Convert(matrix, buffer, stride, count);
  }
  static void ConvertMax(const CMMMatrix& matrix, CMMMaxBuffer& buffer, uint32_t stride,
                         uint32_t count) {
    Convert(matrix, buffer, stride, count);
  }
  static void ConvertFloat(const CMMMatrix& matrix, CMMFloatBuffer& buffer, uint32_t stride,
                           uint32_t count) {
    Convert(matrix, buffer, stride, count);
  }

 private:
  static constexpr std::array kTerms = {Terms0, Terms1, Terms2};
  static constexpr int64_t kDeadZoneRadius = 24;  // in units of the precision

  // Takes a copy of the matrix, which the compiler knows that no store to the buffer can change.
  template <class Buffer>
  [[gnu::flatten]] static void Convert(CMMMatrix matrix, Buffer& buffer, uint32_t stride,
                                       uint32_t count) {
    auto* const end = buffer.words + size_t{count} * stride;
    for (auto* entry = buffer.words; entry != end; entry += stride) {
      const auto first = Output<0, Buffer>(matrix, entry);
      const auto second = Output<1, Buffer>(matrix, entry);
      entry[2] = Output<2, Buffer>(matrix, entry);
      entry[0] = first;
      entry[1] = second;
    }
  }

  static constexpr bool Has(uint32_t row, uint32_t term) { return (kTerms[row] & term) != 0; }

  template <uint32_t Row, class Buffer>
  static int32_t Output(const CMMMatrix& matrix, const int32_t* color) {
    const FixedColor& row = matrix.matrix.fixed[Row];
    uint64_t sum = 0;
    if constexpr (Has(Row, kInput0)) sum += Product(row[0], color[0]);
    if constexpr (Has(Row, kInput1)) sum += Product(row[1], color[1]);
    if constexpr (Has(Row, kInput2)) sum += Product(row[2], color[2]);
    int64_t value = RoundProducts(sum);
    if constexpr (Has(Row, kDeadZone))
      value -= std::clamp(value, -kDeadZoneRadius, kDeadZoneRadius);
    if constexpr (Has(Row, kOffset)) {
      constexpr int kSpareBits = CMMMaxBits::kBits - Buffer::kBits;
      value += (int64_t{matrix.offsets.fixed[Row]} + (1 << kSpareBits) / 2) >> kSpareBits;
    }
    return Clip<Buffer>(value);
  }

  template <uint32_t Row, class Buffer>
  static float Output(const CMMMatrix& matrix, const float* color) {
    const auto& row = matrix.matrix.real[Row];
    float sum =
        kTerms[Row] == kNoTerms ? 0.0F : -0.0F;  // adding to -0 changes nothing, and is free
    if constexpr (Has(Row, kInput0)) sum += row[0] * color[0];
    if constexpr (Has(Row, kInput1)) sum += row[1] * color[1];
    if constexpr (Has(Row, kInput2)) sum += row[2] * color[2];
    if constexpr (Has(Row, kOffset)) sum += matrix.offsets.real[Row];
    return sum;
  }
};

using CMMMtxGrayToXYZ = MatrixKernel<MatrixShape::kGrayToXYZ, kInput0, kInput0, kInput0>;
using CMMMtxDiag = MatrixKernel<MatrixShape::kDiagonal, kInput0, kInput1, kInput2>;
using CMMMtxRow = MatrixKernel<MatrixShape::kRow, kAllInputs, kNoTerms, kNoTerms>;
using CMMMtxLabToXYZ = MatrixKernel<MatrixShape::kLabToXYZ, kInput0 | kInput1 | kOffset, kInput0,
                                    kInput0 | kInput2 | kOffset>;
using CMMMtxXYZToLab =
    MatrixKernel<MatrixShape::kXYZToLab, kInput1, kInput0 | kInput1 | kDeadZone | kOffset,
                 kInput1 | kInput2 | kDeadZone | kOffset>;
using CMMMtxGrayToLab = MatrixKernel<MatrixShape::kGrayToLab, kInput0, kOffset, kOffset>;
using CMMMtxOnly = MatrixKernel<MatrixShape::kNoOffsets, kAllInputs, kAllInputs, kAllInputs>;
using CMMMtxGeneric = MatrixKernel<MatrixShape::kGeneric, kAllInputs | kOffset,
                                   kAllInputs | kOffset, kAllInputs | kOffset>;
// The gray steps need no kernels of their own. The XYZ-to-gray matrix takes Y alone into
// channel 0, which is a row; the Lab-to-gray matrix takes L alone, a column as gray-to-XYZ is.
// MakeMatrixConv finds these kernels for them.
using CMMMtxXYZToGray = CMMMtxRow;
using CMMMtxLabToGray = CMMMtxGrayToXYZ;

// `Policy` converts; `Base` holds the matrix and decides how the node collapses.
template <class Policy, class Base>
class CMMConvMatrixTemplate final : public Base {
 public:
  template <class Matrix>
  CMMConvMatrixTemplate(const Matrix& matrix, CMMConvNode* previous) : Base(matrix, previous) {}

  MatrixShape Shape() const override { return Policy::kShape; }

  using CMMConvNode::Convert;
  void Convert(CMMMinBits& buffer, CMMRuntimeInfo*, uint32_t stride,
               uint32_t count) const override {
    Policy::ConvertMin(this->Matrix(), buffer, stride, count);
  }
  void Convert(CMMMaxBits& buffer, CMMRuntimeInfo*, uint32_t stride,
               uint32_t count) const override {
    Policy::ConvertMax(this->Matrix(), buffer, stride, count);
  }
  void Convert(CMMFloatBits& buffer, CMMRuntimeInfo*, uint32_t stride,
               uint32_t count) const override {
    Policy::ConvertFloat(this->Matrix(), buffer, stride, count);
  }
};

}  // namespace lumivane::cmm
