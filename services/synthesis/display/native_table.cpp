/*
 * Reads a measured table in both directions: Curve gives the light at each drive level, and
 * DriveLevel searches for the drive behind a light. Both go through Entry, which hides entry size,
 * byte order and the single-channel case.
 */
#include "services/synthesis/display/native_table.h"

#include <algorithm>

namespace lumivane {
namespace {

// 255 * 257 is 65535, so a full byte becomes a full word.
constexpr uint16_t kByteToWord = 257;

}  // namespace

uint16_t NativeTable::Entry(size_t channel, size_t index) const {
  // With one channel, each request lands on channel 0.
  const size_t first = std::min<size_t>(channel, shape_.channels - 1) * shape_.entries;
  const uint8_t* stored = &data_[(first + index) * shape_.entrySize];
  if (shape_.entrySize == 1) return *stored * kByteToWord;
  return order_ == std::endian::big ? LoadBigEndian<uint16_t>(stored) : Load<uint16_t>(stored);
}

std::vector<uint16_t> NativeTable::Curve(size_t channel) const {
  std::vector<uint16_t> curve(shape_.entries);
  for (size_t i = 0; i < curve.size(); ++i) curve[i] = Entry(channel, i);
  return curve;
}

double NativeTable::DriveLevel(size_t channel, double light) const {
  const size_t last = shape_.entries - 1;

  // Flat runs at black and at white are tilted a little, so that both ends have one drive level.
  const double tilt = (shape_.entrySize == 1 ? 16.0 : 16.0 * kByteToWord) * last;
  // With 256 one-byte entries the tilt is 16 * 255 = 4080, so entry 1 reads at least 1/4080 even
  // if it was measured as black.
  const auto lightAt = [&](size_t i) {
    const double measured = Entry(channel, i) / double{UINT16_MAX};
    return std::min(1 - (last - i) / tilt, std::max(i / tilt, measured));
  };

  double high = lightAt(last);
  for (size_t i = last; i-- != 0;) {
    const double low = lightAt(i);
    if (light == low) return static_cast<double>(i) / last;
    if (light == high) return static_cast<double>(i + 1) / last;
    // For lights 0, 0.25 and 1, a light of 0.625 lies halfway between entries 1 and 2, which gives
    // 1.5 / 2 = 0.75.
    if (light > low && light < high) return (i + (light - low) / (high - low)) / last;
    high = low;
  }
  return light;
}

void NativeTable::Write(BigEndianWriter& tag) const {
  tag.U16(shape_.channels).U16(shape_.entries).U16(shape_.entrySize);
  // Single bytes have no order and can go out as stored. Wider entries are decoded first, so the
  // source's byte order doesn't matter.
  if (shape_.entrySize == 1) {
    tag.Array(data_);
  } else {
    for (size_t channel = 0; channel < shape_.channels; ++channel) tag.Array(Curve(channel));
  }
}

}  // namespace lumivane
