/*
 * Turns matrices into nodes by picking the first kernel that covers the nonzero fixed numbers, and
 * exports the float form as a parametric record.
 */
#include "cmm/conversion/matrices/matrix_node.h"

#include "cmm/conversion/matrices/matrix_kernels.h"

namespace lumivane::cmm {
namespace {

// The last policy must cover every matrix.
template <class Policy, class... Later>
CMMConvNode* MakeFirstThatCovers(const CMMMatrix& matrix, CMMMemMgr& memory,
                                 CMMConvNode* previous) {
  if constexpr (sizeof...(Later) > 0) {
    if (!Policy::Covers(matrix)) return MakeFirstThatCovers<Later...>(matrix, memory, previous);
  }
  return NewIn<CMMConvMatrixTemplate<Policy, CMMConvMatrix>>(memory, matrix, previous);
}

}  // namespace

CMMConvNode* CMMMatrix::MakeMatrixConv(CMMMemMgr& memory, CMMConvNode* previous) const {
  // Narrow kernels come before the generic one, which covers everything. The identity fails the
  // first test because row 1 needs input 1, and gets CMMMtxDiag. The shape chosen here also
  // decides whether Collapse can merge the node.
  return MakeFirstThatCovers<CMMMtxGrayToXYZ, CMMMtxDiag, CMMMtxRow, CMMMtxLabToXYZ, CMMMtxXYZToLab,
                             CMMMtxGrayToLab, CMMMtxOnly, CMMMtxGeneric>(*this, memory, previous);
}

CMMConvNode* CMMInvMatrix::MakeInvMatrixConv(CMMMemMgr& memory, CMMConvNode* previous) const {
  // The node takes the whole CMMInvMatrix to keep its forward matrix, which a merge compares with
  // the colorants before it.
  return NewIn<CMMConvMatrixTemplate<CMMMtxOnly, CMMConvInvMatrix>>(memory, *this, previous);
}

void CMMConvMatrix::GetParametricConversionData(
    PXColorTransformParametricConversion* record) const {
  if (record == nullptr) return;
  record->kind = kCMParametricMatrix;
  for (uint32_t row = 0; row < kMatrixChannels; ++row) {
    std::ranges::copy(matrix_.matrix.real[row], record->values.matrix[row]);
    record->values.matrix[row][kMatrixChannels] = matrix_.offsets.real[row];
  }
}

}  // namespace lumivane::cmm
