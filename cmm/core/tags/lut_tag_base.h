// What all tags with a colour lookup table (CLUT) have in common.
#pragma once

#include "cmm/core/tags/float_lut_info.h"
#include "cmm/core/tags/tag.h"

namespace lumivane::cmm {

// A tag has 1 to kMaxChannels inputs and outputs, and its CLUT at least two points a side.
class CMMLutTagBase : public CMMTag {
 public:
  static constexpr uint32_t kMinGridPoints = 2;

  uint32_t GetInputChan() const { return inputs_; }
  uint32_t GetOutputChan() const { return outputs_; }
  // Along every input; 0 for a tag without a CLUT.
  uint32_t GetCLutPoints() const { return gridPoints_; }
  bool HasClut() const { return gridPoints_ != 0; }
  // Along every input, the coarsest grid with at least as many points as the tag stores. A CLUT
  // whose sides differ is resampled to its longest one, and holds no more detail than this.
  virtual uint32_t GetStoredGridPoints() const { return gridPoints_; }

  // The grid as the tag orders it, in 16 bits and followed by the protection zone.
  // Null for a tag without a CLUT.
  virtual CMMRef<CMMTable> GetClut(CMMMemMgr& memory) = 0;

  // The zero bytes after the grid: one step along every input at once, so that the corners of
  // weight 0 that an input of 1.0 has may be read. Throws kCMOutOfMemory when absurdly many.
  uint32_t InterpolationProtectionZone() const;

 protected:
  CMMLutTagBase(icTagSignature signature, CMFourCC type, uint32_t inputs, uint32_t outputs);

  void SetCLutPoints(uint32_t gridPoints);

  // Whether a curve is that of a* or b*.
  static bool IsChroma(uint32_t channel, bool lab) { return lab && (channel == 1 || channel == 2); }

  // Outputs times grid points; throws `failure` when they do not fit 32 bits.
  uint32_t ClutValueCount(CMStatus failure) const;

  // The 16-bit form of a table of 8-bit values, followed by `extra` zero bytes.
  static CMMRef<CMMTable> Widen(const CMMTable& bytes, uint32_t extra, CMMMemMgr& memory);

 private:
  uint32_t inputs_;
  uint32_t outputs_;
  uint32_t gridPoints_ = 0;
};

// The 16-bit input value at which point `index` of a grid lies.
uint16_t GridValue(uint32_t index, uint32_t gridPoints);

}  // namespace lumivane::cmm
