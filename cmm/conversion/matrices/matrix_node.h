// The nodes that apply a matrix to channels 0 to 2. CMMMatrix and CMMInvMatrix make them. The
// integer forms clip; the float form does not.
#pragma once

#include "cmm/conversion/matrices/matrix.h"

namespace lumivane::cmm {

// Which terms a node's kernel computes.
enum class MatrixShape {
  kGrayToXYZ,
  kDiagonal,
  kRow,
  kLabToXYZ,
  kXYZToLab,
  kGrayToLab,
  kNoOffsets,
  kGeneric,
};

class CMMConvMatrix : public CMMConvNode {
 public:
  const CMMMatrix& Matrix() const { return matrix_; }
  virtual MatrixShape Shape() const = 0;

  bool IsNOP() const override { return dropped_ || matrix_.IsNOP(); }
  // A colorant or gray matrix cancels or merges with an inverse colorant matrix that follows it.
  bool Collapse(CMMMemMgr& memory) override;

  uint32_t GetMaxNofChannels() const override { return kMatrixChannels; }
  uint32_t GetTransformType() const override { return kTransformParametric; }
  void GetParametricConversionData(PXColorTransformParametricConversion* record) const override;

 protected:
  CMMConvMatrix(const CMMMatrix& matrix, CMMConvNode* previous)
      : CMMConvNode(previous), matrix_(matrix) {}

 private:
  CMMMatrix matrix_;
  bool dropped_ = false;
};

class CMMConvInvMatrix : public CMMConvMatrix {
 public:
  const CMM3x3Type& Forward() const { return forward_; }
  bool Collapse(CMMMemMgr&) override { return false; }

 protected:
  CMMConvInvMatrix(const CMMInvMatrix& matrix, CMMConvNode* previous)
      : CMMConvMatrix(matrix, previous), forward_(matrix.forward) {}

 private:
  CMM3x3Type forward_;
};

class CMMConvRGBToRGBMatrix : public CMMConvMatrix {
 public:
  // Becomes a CMMConvRGBToRGB when the chain is three curves, this node and three curves.
  bool Collapse(CMMMemMgr& memory) override;

 protected:
  using CMMConvMatrix::CMMConvMatrix;
};

class CMMConvGrayToRGBMatrix : public CMMConvMatrix {
 public:
  bool Collapse(CMMMemMgr&) override { return false; }

 protected:
  using CMMConvMatrix::CMMConvMatrix;
};

}  // namespace lumivane::cmm
