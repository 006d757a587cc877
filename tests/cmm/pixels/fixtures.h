// Small nodes, jobs and bitmaps for driving the pipeline without profiles.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <vector>

#include "cmm/core/runtime/conv_node.h"
#include "cmm/pixels/drivers/drivers.h"
#include "cmm/pixels/drivers/notifiers.h"
#include "platform/base/bytes.h"
#include "tests/support/bitmaps.h"

namespace lumivane::cmm {

using test::BitmapAt;

// Changes nothing, and notes how it was called.
class Spy : public CMMConvNode {
 public:
  explicit Spy(CMMPrecisionType precision = kPrecisionMin)
      : CMMConvNode(nullptr), precision_(precision) {}

  void Convert(CMM8Bits& buffer, CMMRuntimeInfo* runtime, uint32_t, uint32_t count) const override {
    Note(kPrecision8Bits, runtime, count);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t& word = buffer.words[i * CMM8Bits::kStride];
      Colors colors;
      for (uint32_t k = 0; k < 4; ++k) colors[k] = word >> (8 * k) & 0xFF;
      Change(colors, 0xFF);
      word = 0;
      for (uint32_t k = 0; k < 4; ++k) word |= static_cast<uint32_t>(colors[k]) << (8 * k);
    }
  }
  void Convert(CMMMinBits& buffer, CMMRuntimeInfo* runtime, uint32_t stride,
               uint32_t count) const override {
    Note(kPrecisionMin, runtime, count);
    ChangeAll(buffer, stride, count);
  }
  void Convert(CMMMaxBits& buffer, CMMRuntimeInfo* runtime, uint32_t stride,
               uint32_t count) const override {
    Note(kPrecisionMax, runtime, count);
    ChangeAll(buffer, stride, count);
  }
  void Convert(CMMFloatBits& buffer, CMMRuntimeInfo* runtime, uint32_t stride,
               uint32_t count) const override {
    Note(kPrecisionFloat, runtime, count);
    ChangeAll(buffer, stride, count);
  }
  uint32_t GetMaxNofChannels() const override { return 0; }
  CMMPrecisionType GetPrecision() const override { return precision_; }

  mutable std::atomic<uint32_t> ranAt = 0;
  mutable std::atomic<uint32_t> entries = 0;
  mutable std::atomic<bool> vectorUnit = false;

 protected:
  using Colors = double[kMaxChannels];

  virtual uint32_t Inputs() const { return 0; }
  virtual uint32_t Outputs() const { return 0; }
  virtual void Change(Colors&, double /*one*/) const {}

 private:
  void Note(CMMPrecisionType precision, const CMMRuntimeInfo* runtime, uint32_t count) const {
    ranAt = precision;
    entries += count;
    vectorUnit = runtime->vectorUnit;
  }

  template <class Buffer>
  void ChangeAll(Buffer& buffer, uint32_t stride, uint32_t count) const {
    for (auto* entry = buffer.words; count != 0; --count, entry += stride) {
      Colors colors;
      std::copy_n(entry, Inputs(), colors);
      Change(colors, Buffer::kOne);
      std::copy_n(colors, Outputs(), entry);
    }
  }

  CMMPrecisionType precision_;
};

// Output k is input k + 1, counted round, and output 0 is inverted: no mix-up of channels, and no
// pixel converted twice or not at all, gives the same.
class Shuffle : public Spy {
 public:
  Shuffle(uint32_t inputs, uint32_t outputs, CMMPrecisionType precision = kPrecisionMin)
      : Spy(precision), inputs_(inputs), outputs_(outputs) {}

 private:
  uint32_t Inputs() const override { return inputs_; }
  uint32_t Outputs() const override { return outputs_; }
  void Change(Colors& colors, double one) const override {
    Colors before;
    std::copy_n(colors, inputs_, before);
    for (uint32_t k = 0; k < outputs_; ++k) colors[k] = before[(k + 1) % inputs_];
    colors[0] = one - colors[0];
  }

  uint32_t inputs_;
  uint32_t outputs_;
};

// Channel 0 is 1.0 for colours whose channel 0 is above the middle, else 0.
class Threshold : public Spy {
  uint32_t Inputs() const override { return 1; }
  uint32_t Outputs() const override { return 1; }
  void Change(Colors& colors, double one) const override {
    colors[0] = colors[0] > one / 2 ? one : 0;
  }
};

// Fails on a colour whose channel 0 is 1.0.
class Tripwire : public Spy {
  uint32_t Inputs() const override { return 1; }
  void Change(Colors& colors, double one) const override {
    Require(colors[0] != one, kCMNamedColorNotFound);
  }
};

struct World : CMMColorWorldData {
  World(CMMColorSpaceType from, CMMColorSpaceType to) {
    sourceSpace = from;
    destinationSpace = to;
    matchChannels = checkChannels =
        std::max(CMMGetChannelCountFromCMMSpace(from), CMMGetChannelCountFromCMMSpace(to));
  }
  explicit World(CMMColorSpaceType space = kCMSpaceRGB) : World(space, space) {}
};

// A progress procedure that notes its calls and answers what `cancels` does.
struct Progress {
  static CMBoolean Procedure(int32_t remaining, void* refCon) {
    auto& progress = *static_cast<Progress*>(refCon);
    progress.calls.push_back(remaining);
    return progress.cancels(remaining);
  }

  std::function<bool(int32_t)> cancels = [](int32_t) { return false; };
  std::vector<int32_t> calls = {};
  ColorWorldNotifier notifier{Procedure, this};
};

// The same for the same size. No byte is 0xFF, and no byte equals any of the eight before it.
inline Bytes Noise(size_t size) {
  std::minstd_rand random;
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = random() % 28 * 9 + i % 9;
  return bytes;
}

inline CMMErr Process(CMMConvNode* chain, const World& world, const CMBitmap& source,
                      CMBitmap destination, Progress* progress = nullptr) {
  CMMBitmapParams job{chain, &world, &source, &destination};
  job.notifier = progress != nullptr ? &progress->notifier : nullptr;
  job.runtime.vectorUnit = true;
  return CMMProcessBitmap(&job);
}

}  // namespace lumivane::cmm
