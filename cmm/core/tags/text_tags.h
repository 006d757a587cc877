// The tags that say what a profile is. The engine copies and writes them; it never interprets them.
#pragma once

#include <string_view>

#include "cmm/core/tags/tag.h"

namespace lumivane::cmm {

class CMMTextTag final : public CMMRawTag {
 public:
  CMMTextTag(icTagSignature signature, CMMRawData raw) : CMMRawTag(signature, std::move(raw)) {}
  CMMTextTag(icTagSignature signature, std::string_view text, CMMMemMgr& memory);
};

// A stored one may have any type and length.
class CMMTextDescTag final : public CMMRawTag {
 public:
  CMMTextDescTag(icTagSignature signature, CMMRawData raw)
      : CMMRawTag(signature, std::move(raw), 0) {}
  CMMTextDescTag(icTagSignature signature, std::string_view text, CMMMemMgr& memory);

  // From where a 'desc' has its ASCII text to the end of the tag.
  ByteView GetDescription() const;
};

class CMMTechnologyTag final : public CMMRawTag {
 public:
  CMMTechnologyTag(icTagSignature signature, CMMRawData raw)
      : CMMRawTag(signature, std::move(raw), kTagHeaderSize + sizeof(CMFourCC)) {}

  CMFourCC GetTechnology() const { return Fields().U32(); }
};

// One profile of a sequence. A tag that it lacks is null.
struct CMMProfileDescription {
  const icHeader* header;
  const CMMTextDescTag* manufacturer;
  const CMMTextDescTag* model;
  const CMMTechnologyTag* technology;
};

class CMMProfileSequenceDescTag final : public CMMRawTag {
 public:
  CMMProfileSequenceDescTag(icTagSignature signature, CMMRawData raw)
      : CMMRawTag(signature, std::move(raw)) {}
  CMMProfileSequenceDescTag(std::span<const CMMProfileDescription> profiles, CMMMemMgr& memory);
};

}  // namespace lumivane::cmm
