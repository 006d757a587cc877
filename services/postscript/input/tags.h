// The tags that PostScript is made from. Only the types of version 2 are understood; a curve or a
// table that is missing, of another type or cut short throws kCMMalformedProfile.
#pragma once

#include <array>

#include "lumivane/icc.h"
#include "services/postscript/input/samples.h"

namespace lumivane::postscript {

// False when the tag is missing or cannot be read; else `buffer` holds all of it.
bool CanCopyPSTagElementData(CMProfileRef profile, icTagSignature tag, Bytes& buffer);

bool WasMatchedOnHost(CMProfileRef profile);

// Which of a direction's three tables serves an intent; an unknown intent gets the first.
uint32_t IntentIndex(icRenderingIntent intent);

// The table to the connection space for that index, or the first if the profile has no such tag.
icTagSignature SourceTableTag(CMProfileRef profile, uint32_t index);
icTagSignature DestinationTableTag(uint32_t index);

// How many channels a space has whose tables PostScript can hold: RGB, CMY and CMYK. Else 0.
uint8_t TableChannels(CMFourCC space);
inline constexpr uint8_t kConnectionChannels = 3;

// No entry is the identity, one is a gamma with 8 fraction bits, more are samples.
class ToneCurve {
 public:
  ToneCurve(CMProfileRef profile, icTagSignature tag);

  bool IsSampled() const { return HighBytes().Count() > 1; }
  Samples HighBytes() const { return {stored_, sizeof(uint16_t)}; }
  std::vector<uint16_t> Entries() const;

 private:
  Bytes stored_;
};

// An 'mft1' or 'mft2' tag.
class LookupTable {
 public:
  // The table must have those numbers of channels.
  LookupTable(CMProfileRef profile, icTagSignature tag, uint8_t inputs, uint8_t outputs);
  LookupTable(const LookupTable&) = delete;
  LookupTable& operator=(const LookupTable&) = delete;

  uint8_t Inputs() const { return inputs_; }
  uint8_t Outputs() const { return outputs_; }
  uint8_t GridPoints() const { return gridPoints_; }
  bool HasByteSamples() const { return hasByteSamples_; }

  CMFixed MatrixEntry(size_t row, size_t column) const { return matrix_[row][column]; }
  Samples InputCurve(size_t channel) const { return inputCurves_.Part(channel, inputs_); }
  // The first input varies slowest, and the outputs of a point lie together.
  Samples Grid() const { return grid_; }
  Samples OutputCurve(size_t channel) const { return outputCurves_.Part(channel, outputs_); }

 private:
  Bytes stored_;  // What the samples point into.
  uint8_t inputs_;
  uint8_t outputs_;
  uint8_t gridPoints_ = 0;
  bool hasByteSamples_ = false;
  std::array<std::array<CMFixed, 3>, 3> matrix_{};
  Samples inputCurves_;
  Samples grid_;
  Samples outputCurves_;
};

}  // namespace lumivane::postscript
