// What the tests of single nodes share.
#pragma once

#include <gmock/gmock.h>

#include <cmath>
#include <random>
#include <vector>

#include "cmm/conversion/curves/curve_node.h"

namespace lumivane::cmm {

inline constexpr int32_t kMaxOne = 0x1000000;

class NodeTest : public testing::Test {
 protected:
  // Runs a chain over one colour, in an entry of just its channels and a run count.
  template <class Buffer>
  static auto Convert(const CMMConvNode* head, std::vector<typename Buffer::Word> color) {
    constexpr typename Buffer::Word kRunCount = 77;
    Buffer buffer;
    std::ranges::copy(color, buffer.words);
    buffer.words[color.size()] = kRunCount;
    RunChain(head, buffer, nullptr, color.size() + 1, 1);
    EXPECT_EQ(buffer.words[color.size()], kRunCount);
    std::copy_n(buffer.words, color.size(), color.begin());
    return color;
  }

  // `entry` gives the value at each index.
  template <class Entry>
  CMMRef<CMMTable> TableOf(Entry entry) {
    return MakeCurveTable(memory_, [&](CMMCurveEntries& entries) {
      for (int32_t i = 0; i < kCurveEntries; ++i) entries[i] = entry(i);
    });
  }

  CMMRef<CMMTable> Gamma(double gamma) {
    return TableOf([&](int i) { return std::lround(std::pow(i / 4096.0, gamma) * kMaxOne); });
  }

  CMMConvLut* Curve(uint32_t channel, const CMMRef<CMMTable>& table, CMMConvNode* previous) {
    return NewIn<CMMConvLut>(memory_, channel, table, SampledLutInfo(*table, memory_), previous);
  }

  CMMConvInvLut* InverseGamma(uint32_t channel, double gamma, CMMConvNode* previous) {
    const CMMRef<CMMTable> table = Gamma(1 / gamma);
    return NewIn<CMMConvInvLut>(memory_, channel, table, Gamma(gamma),
                                SampledLutInfo(*table, memory_), previous);
  }

  // The nodes that are left when nothing more merges.
  std::vector<CMMConvNode*> Collapsed(CMMConvNode* head) {
    do {
      head = head->RemoveNOPs();
    } while (head != nullptr && head->CollapseNodes(memory_));
    std::vector<CMMConvNode*> nodes;
    for (CMMConvNode& node : Chain(head)) nodes.push_back(&node);
    return nodes;
  }

  int32_t Random(int32_t low, int32_t high) {
    return std::uniform_int_distribution(low, high)(random_);
  }

  CMMMemMgr memory_;
  std::mt19937 random_;
};

}  // namespace lumivane::cmm
