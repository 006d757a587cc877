// One step of a conversion. A chain of them turns a chunk of colours into another, in place.
#pragma once

#include "cmm/core/runtime/job.h"
#include "cmm/core/runtime/memory.h"
#include "cmm/core/runtime/samples.h"
#include "lumivane/parametric.h"

namespace lumivane::cmm {

// The questions of GetCLUTPoints.
enum class GridQuery { kNormalQuality, kDraftQuality, kOwnGrid };
inline constexpr int32_t kAnyGrid = 0;
inline constexpr int32_t kVetoGrid = -1;  // the chain must not be sampled into a table

// The answer of a node that is too fast or too exact to give way to a table at normal quality.
constexpr int32_t SampledOnlyInDraft(GridQuery query) {
  return query == GridQuery::kNormalQuality ? kVetoGrid : kAnyGrid;
}

// The answers of GetTransformType; also bits of a world's transform flags.
inline constexpr uint32_t kTransformParametric = 2;
inline constexpr uint32_t kTransformTable = 4;
inline constexpr uint32_t kTransformGeneral = 8;

class CMMConvNode : public CMMCounted {
 public:
  // A node leaves its chain when it ends, also when its constructor throws.
  ~CMMConvNode() override { Unlink(); }

  CMMConvNode* Next() const { return next_; }
  CMMConvNode* Previous() const { return previous_; }

  // Leaves the chain, whose neighbours close the gap.
  void Unlink();
  // Moves this node alone to the place after `node`; null leaves it in no chain.
  void MoveAfter(CMMConvNode* node);

  // Both are called on the head of a chain. The first answers the new head, null when no node is
  // left; the second whether anything merged.
  CMMConvNode* RemoveNOPs();
  bool CollapseNodes(CMMMemMgr& memory);

  // Merges with the nodes that follow where that is possible, and answers whether it did.
  virtual bool Collapse(CMMMemMgr&) { return false; }
  virtual bool IsNOP() const { return false; }

  // Prepares for a bitmap job. Called under the world's mutex, while other jobs may be converting.
  virtual void RuntimeAdjust(CMMBitmapParams*) {}

  // Converts `count` entries that lie `stride` words apart. Only a node that reports
  // kPrecision8Bits needs the first form.
  virtual void Convert(CMM8Bits&, CMMRuntimeInfo*, uint32_t /*stride*/, uint32_t /*count*/) const {}
  virtual void Convert(CMMMinBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const = 0;
  virtual void Convert(CMMMaxBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const = 0;
  virtual void Convert(CMMFloatBits&, CMMRuntimeInfo*, uint32_t stride, uint32_t count) const = 0;

  virtual int32_t GetCLUTPoints(GridQuery) const { return kAnyGrid; }
  virtual uint32_t GetMaxNofChannels() const = 0;
  // A job runs at this precision or a higher one.
  virtual CMMPrecisionType GetPrecision() const { return kPrecisionMin; }

  virtual uint32_t GetTransformType() const { return kTransformGeneral; }
  virtual uint32_t GetNofSubNodes() const { return 1; }
  // Fills GetNofSubNodes() records, which the caller has cleared.
  virtual void GetParametricConversionData(PXColorTransformParametricConversion* records) const;

 protected:
  explicit CMMConvNode(CMMConvNode* previous) { MoveAfter(previous); }

 private:
  CMMConvNode* next_ = nullptr;
  CMMConvNode* previous_ = nullptr;
};

// For `for (auto& node : Chain(head))`; `head` may be null.
template <class Node>
class Chain {
 public:
  explicit Chain(Node* head) : node_(head) {}

  Chain begin() const { return *this; }
  Chain end() const { return Chain(nullptr); }
  Node& operator*() const { return *node_; }
  void operator++() { node_ = node_->Next(); }
  bool operator==(const Chain&) const = default;

 private:
  Node* node_;
};

template <class Buffer>
void RunChain(const CMMConvNode* head, Buffer& buffer, CMMRuntimeInfo* runtime, uint32_t stride,
              uint32_t count) {
  for (const CMMConvNode& node : Chain(head)) node.Convert(buffer, runtime, stride, count);
}

}  // namespace lumivane::cmm
