// A profile's tag in memory.
#pragma once

#include "cmm/core/runtime/vector.h"
#include "lumivane/icc.h"
#include "platform/base/big_endian_reader.h"
#include "platform/base/icc_layout.h"

namespace lumivane::cmm {

// Bytes of a tag as they are stored.
using CMMRawData = TVector<uint8_t>;

// A tag that exists is well formed: constructors throw, kCMMalformedProfile unless they say
// otherwise. No tag refers to the profile it was read from.
class CMMTag : public CMMBase {
 public:
  CMMTag(const CMMTag&) = delete;
  CMMTag& operator=(const CMMTag&) = delete;

  icTagSignature GetSignature() const { return signature_; }
  CMFourCC GetTagType() const { return type_; }

  // The tag as a profile stores it. Throws kCMUnsupportedConversion for one that is only ever read.
  virtual Bytes GetWholeCloth() const { Fail(kCMUnsupportedConversion); }

 protected:
  CMMTag(icTagSignature signature, CMFourCC type) : signature_(signature), type_(type) {}

 private:
  icTagSignature signature_;
  CMFourCC type_;
};

// A tag that keeps its stored bytes. On its own, it stands for every type without a class.
class CMMRawTag : public CMMTag {
 public:
  // `fixedSize` is the least that the tag must hold.
  CMMRawTag(icTagSignature signature, CMMRawData raw, uint32_t fixedSize = sizeof(CMFourCC));

  ByteView Raw() const { return raw_; }
  Bytes GetWholeCloth() const override { return {raw_.begin(), raw_.end()}; }

 protected:
  // Reads what follows the type and the reserved word.
  BigEndianReader Fields() const { return BigEndianReader(raw_).From(kTagHeaderSize); }
  std::span<uint8_t> FieldsToChange() { return std::span(raw_).subspan(kTagHeaderSize); }

 private:
  CMMRawData raw_;
};

inline CMMRawData MakeRawData(ByteView bytes, CMMMemMgr& memory) {
  return {bytes.begin(), bytes.end(), memory};
}

}  // namespace lumivane::cmm
