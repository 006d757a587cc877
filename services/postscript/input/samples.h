#pragma once

#include "platform/base/bytes.h"

namespace lumivane::postscript {

// Stored samples, seen as the single bytes that PostScript strings hold. A big-endian sample begins
// with its most significant byte, so the widths differ only in how far apart those bytes lie.
class Samples {
 public:
  Samples() = default;
  Samples(ByteView stored, size_t stride) : stored_(stored), stride_(stride) {}

  size_t Count() const { return stored_.size() / stride_; }
  uint8_t operator[](size_t index) const { return stored_[index * stride_]; }

  Samples Range(size_t first, size_t count) const {
    return {stored_.subspan(first * stride_, count * stride_), stride_};
  }

  // One of `parts` equal parts.
  Samples Part(size_t index, size_t parts) const {
    const size_t count = Count() / parts;
    return Range(index * count, count);
  }

  // The first of every `step` samples.
  Samples Every(size_t step) const { return {stored_, stride_ * step}; }

 private:
  ByteView stored_;
  size_t stride_ = 1;
};

}  // namespace lumivane::postscript
