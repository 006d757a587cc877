// Copiers move samples straight from source to destination: alpha, which no codec touches, and the
// colours of a job that has no chain.
//
// A maker holds one copier, which lives as long as the maker, and answers null where none applies.
// Source and destination have the same dimensions, and a codec has accepted each.
#pragma once

#include <cstdint>

#include "cmm/pixels/fixed_storage.h"
#include "lumivane/pixels.h"

namespace lumivane::cmm {

class CMMConvNode;

class CMMCopier {
 public:
  // Goes on where the last call stopped.
  virtual void Copy(uint32_t pixels) = 0;

 protected:
  ~CMMCopier() = default;
};
using CMMAlphaCopier = CMMCopier;
using CMMDataCopier = CMMCopier;
using CMMFloatAlphaCopier = CMMCopier;
using CMMFloatDataCopier = CMMCopier;

using CopierStorage = FixedStorage<256>;

// Both sides must have alpha. Float bitmaps must outlive their copier.
class CMMAlphaCopierMaker {
 public:
  static bool HasAlphaChannel(const CMBitmap& bitmap);

  CMMAlphaCopier* MakeAlphaCopier(const CMBitmap& destination, const CMBitmap& source);
  CMMFloatAlphaCopier* MakeFloatAlphaCopier(const CMFloatBitmap& destination,
                                            const CMFloatBitmap& source);

 private:
  CopierStorage storage_;
};

class CMMDataCopierMaker {
 public:
  // Whether the job has no chain, and its samples differ in nothing but their width and place.
  static bool CanCopy(const CMMConvNode* chain, const CMBitmap& destination,
                      const CMBitmap& source);

  // The two must not overlap.
  CMMDataCopier* MakeDataCopier(const CMMConvNode* chain, const CMBitmap& destination,
                                const CMBitmap& source);
  CMMFloatDataCopier* MakeFloatDataCopier(const CMMConvNode* chain,
                                          const CMFloatBitmap& destination,
                                          const CMFloatBitmap& source);

 private:
  CopierStorage storage_;
};

}  // namespace lumivane::cmm
