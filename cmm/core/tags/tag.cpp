/*
 * Builds a tag from its stored bytes, the first of which give its type.
 */
#include "cmm/core/tags/tag.h"

namespace lumivane::cmm {
namespace {

CMFourCC TypeOf(ByteView raw) {
  return raw.size() < sizeof(CMFourCC) ? 0 : BigEndianReader(raw).U32();
}

}  // namespace

// The base is initialised first, so TypeOf sees the bytes before they are moved.
CMMRawTag::CMMRawTag(icTagSignature signature, CMMRawData raw, uint32_t fixedSize)
    : CMMTag(signature, TypeOf(raw)), raw_(std::move(raw)) {
  Require(raw_.size() >= fixedSize, kCMMalformedProfile);
}

}  // namespace lumivane::cmm
