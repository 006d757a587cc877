/*
 * Keeps the links of a conversion chain and shortens it by dropping nodes that do nothing and
 * letting others merge.
 */
#include "cmm/core/runtime/conv_node.h"

namespace lumivane::cmm {

void CMMConvNode::Unlink() {
  if (previous_ != nullptr) previous_->next_ = next_;
  if (next_ != nullptr) next_->previous_ = previous_;
  next_ = previous_ = nullptr;
}

void CMMConvNode::MoveAfter(CMMConvNode* node) {
  Unlink();
  if (node == nullptr) return;
  previous_ = node;
  // The old successor is read and replaced in one go, so the rest of the chain stays attached
  // behind this node.
  next_ = std::exchange(node->next_, this);
  if (next_ != nullptr) next_->previous_ = this;
}

CMMConvNode* CMMConvNode::RemoveNOPs() {
  CMMConvNode* head = nullptr;
  for (CMMConvNode* next = this; next != nullptr;) {
    CMMConvNode* node = next;
    // Read before the delete, since a node's destructor unlinks it.
    next = node->next_;
    if (node->IsNOP()) {
      delete node;
    } else if (head == nullptr) {
      head = node;
    }
  }
  return head;
}

bool CMMConvNode::CollapseNodes(CMMMemMgr& memory) {
  bool changed = false;
  for (CMMConvNode& node : Chain(this)) {
    // The loop steps on only after Collapse returns, so it follows the links as the merge left
    // them.
    if (!node.IsNOP() && node.Collapse(memory)) changed = true;
  }
  return changed;
}

void CMMConvNode::GetParametricConversionData(PXColorTransformParametricConversion* records) const {
  if (records != nullptr) records->kind = kCMParametricNone;
}

}  // namespace lumivane::cmm
