/*
 * Samples the black generation and undercolor removal functions into curve nodes and lends these
 * to a job's runtime record. Use swaps a curve only when its function's address changes, and Lend
 * passes plain pointers, so the BlackCurves object must outlive the record that borrows from it.
 */
#include "cmm/core/entry/black_curves.h"

#include "cmm/conversion/curves/curve_node.h"

namespace lumivane::cmm {
namespace {

void Replace(std::shared_ptr<const FunctionCurve>& curve, PXFunction* function) {
  if (function == nullptr) {
    curve = nullptr;
  } else if (!curve || curve->Function() != function) {
    // The new curve is finished before the assignment, so a throw here leaves the old one in
    // place.
    curve = std::make_shared<const FunctionCurve>(function);
  }
}

}  // namespace

FunctionCurve::FunctionCurve(PXFunction* function)
    : function_(Ref<PXFunction>::Share(function)),
      node_(NewIn<CMMConvLut>(memory_, function, memory_)) {}

void BlackCurves::Use(PXFunction* blackGeneration, PXFunction* undercolorRemoval) {
  Replace(blackGeneration_, blackGeneration);
  Replace(undercolorRemoval_, undercolorRemoval);
}

void BlackCurves::Lend(CMMRuntimeInfo& runtime) const {
  runtime.blackGeneration = blackGeneration_ ? blackGeneration_->Node() : nullptr;
  runtime.undercolorRemoval = undercolorRemoval_ ? undercolorRemoval_->Node() : nullptr;
}

}  // namespace lumivane::cmm
