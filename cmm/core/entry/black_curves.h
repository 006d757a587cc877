// The caller's curves for making CMYK from RGB.
#pragma once

#include <memory>

#include "cmm/core/runtime/conv_node.h"
#include "platform/objects/ref.h"

namespace lumivane::cmm {

// A function and the curve node sampled from it, in memory of their own.
class FunctionCurve {
 public:
  explicit FunctionCurve(PXFunction* function);

  PXFunction* Function() const { return function_.get(); }
  const CMMConvNode* Node() const { return node_; }

 private:
  Ref<PXFunction> function_;  // held so that no other function can take its address
  CMMMemMgr memory_;
  const CMMConvNode* node_;
};

// A world keeps the last pair, so that the same functions are sampled only once. A job works on a
// copy, which keeps its curves alive when another job replaces them.
class BlackCurves {
 public:
  // Either may be null, for no curve.
  void Use(PXFunction* blackGeneration, PXFunction* undercolorRemoval);

  // The runtime record borrows the nodes from this object.
  void Lend(CMMRuntimeInfo& runtime) const;

 private:
  std::shared_ptr<const FunctionCurve> blackGeneration_;
  std::shared_ptr<const FunctionCurve> undercolorRemoval_;
};

}  // namespace lumivane::cmm
