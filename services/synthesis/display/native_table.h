// A display's measured response: the light that it gives at evenly spaced drive levels.
#pragma once

#include <bit>
#include <vector>

#include "platform/base/big_endian_writer.h"

namespace lumivane {

struct TableShape {
  uint16_t channels = 0;
  uint16_t entries = 0;    // for each channel
  uint16_t entrySize = 0;  // in bytes

  bool IsValid() const {
    return (channels == 1 || channels == 3) && entries >= 2 && (entrySize == 1 || entrySize == 2);
  }
  size_t ByteSize() const { return size_t{channels} * entries * entrySize; }
};

class NativeTable {
 public:
  // The shape is valid. Borrows `data`, which holds one channel after the other.
  NativeTable(TableShape shape, const void* data, std::endian order)
      : shape_(shape), data_(ViewBytes(data, shape.ByteSize())), order_(order) {}

  const TableShape& Shape() const { return shape_; }

  // From 0 to 65535, whatever the entries' size. A table's only channel stands for all three.
  std::vector<uint16_t> Curve(size_t channel) const;

  // The drive level that gives `light`, both from 0 to 1; `light` itself when there is none.
  double DriveLevel(size_t channel, double light) const;

  // The shape, and the entries in their own size.
  void Write(BigEndianWriter& tag) const;

 private:
  uint16_t Entry(size_t channel, size_t index) const;

  TableShape shape_;
  ByteView data_;
  std::endian order_;
};

}  // namespace lumivane
