// Encoders turn a caller's pixels into the entries of a chunk buffer; decoders turn them back.
//
// A codec is made for one kind of buffer and one job, and only moves forward. It checks its layout
// when it is made and cannot fail afterwards.
#pragma once

#include <cstdint>

namespace lumivane::cmm {

// What one buffer holds. Each entry stands for a run of equal pixels.
struct Chunk {
  uint32_t entries;
  uint32_t pixels;
};

template <class Buffer>
class CMMDataEncoder {
 public:
  uint32_t Total() const { return total_; }
  // In words.
  uint32_t EntryStride() const { return entryStride_; }

  // Takes pixels until an entry fills the buffer or none is left. Runs go on across the ends of
  // rows, but not from one call to the next.
  virtual Chunk DoEncode(Buffer& buffer) = 0;

 protected:
  CMMDataEncoder(uint32_t total, uint32_t entryStride) : total_(total), entryStride_(entryStride) {}
  ~CMMDataEncoder() = default;

 private:
  uint32_t total_;
  uint32_t entryStride_;
};

template <class Buffer>
class CMMDataDecoder {
 public:
  virtual void DoDecode(const Buffer& buffer, Chunk chunk) = 0;

 protected:
  ~CMMDataDecoder() = default;
};

}  // namespace lumivane::cmm
