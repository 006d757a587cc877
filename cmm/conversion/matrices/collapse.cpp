// How the matrices that meet in the connection space become one node, or none.
#include <cstdlib>
#include <optional>

#include "cmm/conversion/curves/curve_node.h"
#include "cmm/conversion/device/device_nodes.h"
#include "cmm/conversion/matrices/matrix_kernels.h"
#include "cmm/conversion/matrices/rgb_to_rgb.h"

namespace lumivane::cmm {
namespace {

// The nodes from `first` on, if they are curves on channels 0, 1 and 2.
template <class Curve>
std::optional<std::array<Curve*, kMatrixChannels>> CurvesFrom(CMMConvNode* first) {
  std::array<Curve*, kMatrixChannels> curves{};
  CMMConvNode* node = first;
  for (uint32_t channel = 0; channel < kMatrixChannels; ++channel, node = node->Next()) {
    curves[channel] = dynamic_cast<Curve*>(node);
    if (curves[channel] == nullptr || curves[channel]->Channel() != channel) return std::nullopt;
  }
  return curves;
}

bool MergeRGB(const CMMMatrix& colorants, CMMConvInvMatrix& inverse, CMMMemMgr& memory) {
  if (colorants.matrix.fixed == inverse.Forward().fixed) return true;
  // A product cannot clip between its two factors, so the first must have no need to.
  if (!NeverClips(colorants.matrix)) return false;
  NewIn<CMMConvMatrixTemplate<CMMMtxOnly, CMMConvRGBToRGBMatrix>>(
      memory, CMMRGBToRGBMatrix(colorants, inverse.Matrix()), &inverse);
  return true;
}

bool GrayStaysNeutral(const CMM3x3Type& gray, const CMM3x3Type& inverse) {
  constexpr int64_t kTolerance = 511;  // in Max units
  for (uint32_t row = 0; row < kMatrixChannels; ++row) {
    if (gray.fixed[row][0] != kCodedD50[row]) return false;
    if (std::abs(CMMMaxBits::kOne - ApplyRow(inverse.fixed[row], wpXYZ)) > kTolerance) return false;
  }
  return true;
}

// Drops the gray curve at `before` and the three curves from `after` on, if each of those undoes
// it.
bool CancelGrayCurves(CMMConvNode* before, CMMConvNode* after) {
  auto* gray = dynamic_cast<CMMConvLut*>(before);
  if (gray == nullptr || gray->Channel() != 0 || dynamic_cast<CMMConvInvLut*>(gray)) return false;
  const auto inverses = CurvesFrom<CMMConvInvLut>(after);
  const auto undoesGray = [&](const CMMConvInvLut* inverse) {
    const CMMCurveEntries* forward = inverse->ForwardEntries();
    return forward != nullptr && CMMConvLut::SameLuts(gray->Curve().entries, *forward);
  };
  if (gray->IsNOP() || !inverses || !std::ranges::all_of(*inverses, undoesGray)) return false;

  gray->SetNOP();
  for (CMMConvInvLut* inverse : *inverses) inverse->SetNOP();
  return true;
}

bool MergeGray(const CMMConvMatrix& gray, CMMConvInvMatrix& inverse, CMMMemMgr& memory) {
  if (!GrayStaysNeutral(gray.Matrix().matrix, inverse.Matrix().matrix)) return false;
  if (CancelGrayCurves(gray.Previous(), inverse.Next())) {
    NewIn<CMMConvGrayToRGB>(memory, &inverse);
  } else {
    // Channels 1 and 2 hold leftovers. They must not be read: a NaN survives even a factor of 0.
    NewIn<CMMConvMatrixTemplate<CMMMtxGrayToXYZ, CMMConvGrayToRGBMatrix>>(
        memory, CMMGrayToRGBMatrix(gray.Matrix(), inverse.Matrix()), &inverse);
  }
  return true;
}

}  // namespace

bool CMMConvMatrix::Collapse(CMMMemMgr& memory) {
  auto* inverse = dynamic_cast<CMMConvInvMatrix*>(Next());
  if (inverse == nullptr) return false;
  const bool merged = (Shape() == MatrixShape::kNoOffsets && MergeRGB(matrix_, *inverse, memory)) ||
                      (Shape() == MatrixShape::kGrayToXYZ && MergeGray(*this, *inverse, memory));
  if (merged) dropped_ = inverse->dropped_ = true;
  return merged;
}

bool CMMConvRGBToRGBMatrix::Collapse(CMMMemMgr& memory) {
  CMMConvNode* head = this;
  while (head->Previous() != nullptr) head = head->Previous();
  const auto inputs = CurvesFrom<CMMConvLut>(head);
  const auto outputs = CurvesFrom<CMMConvLut>(Next());
  if (!inputs || inputs->back()->Next() != this) return false;
  if (!outputs || outputs->back()->Next() != nullptr) return false;
  const auto unfit = [](const CMMConvLut* curve) { return curve->IsNOP() || curve->Overshoots(); };
  if (std::ranges::any_of(*inputs, unfit) || std::ranges::any_of(*outputs, unfit)) return false;
  NewIn<CMMConvRGBToRGB>(memory, memory, *inputs, *this, *outputs);
  return true;
}

}  // namespace lumivane::cmm
