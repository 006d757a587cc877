#include "cmm/core/tags/text_tags.h"

#include "platform/base/big_endian_writer.h"

namespace lumivane::cmm {
namespace {

constexpr size_t kWord = sizeof(uint32_t);
constexpr size_t kDescriptionOffset = kTagHeaderSize + kWord;

// The empty Unicode and script parts of a 'desc', and a spare byte.
constexpr size_t kDescriptionTailSize = 79;

// A 'pseq' has room for more than its entries: so much for each, and a word for a missing model.
constexpr size_t kEntrySlack = 3;

CMMRawData TextBytes(std::string_view text, CMMMemMgr& memory) {
  return MakeRawData(BigEndianWriter().TagType(kCMTypeText).Text(text).View(), memory);
}

CMMRawData DescriptionBytes(std::string_view text, CMMMemMgr& memory) {
  BigEndianWriter tag;
  tag.TagType(kCMTypeTextDescription).U32(CheckedAdd(text.size(), 1)).Text(text);
  return MakeRawData(tag.Zeros(kDescriptionTailSize).View(), memory);
}

// The text of a description, ended by at least a word of zeros.
void WriteDescription(BigEndianWriter& tag, const CMMTextDescTag* description) {
  if (description != nullptr) tag.Array(description->GetDescription()).Align(kWord);
  tag.Zeros(kWord);
}

CMMRawData SequenceBytes(std::span<const CMMProfileDescription> profiles, CMMMemMgr& memory) {
  BigEndianWriter tag;
  tag.TagType(kCMTypeProfileSequence).U32(CheckedSize(profiles.size()));
  size_t slack = 0;
  for (const auto& [header, manufacturer, model, technology] : profiles) {
    tag.U32(header->manufacturer).U32(header->model).Array(header->attributes);
    tag.U32(technology != nullptr ? technology->GetTechnology() : 0);
    WriteDescription(tag, manufacturer);
    if (model != nullptr) WriteDescription(tag, model);
    slack += kEntrySlack + (model == nullptr ? kWord : 0);
  }
  return MakeRawData(tag.Zeros(slack).View(), memory);
}

}  // namespace

CMMTextTag::CMMTextTag(icTagSignature signature, std::string_view text, CMMMemMgr& memory)
    : CMMTextTag(signature, TextBytes(text, memory)) {}

CMMTextDescTag::CMMTextDescTag(icTagSignature signature, std::string_view text, CMMMemMgr& memory)
    : CMMTextDescTag(signature, DescriptionBytes(text, memory)) {}

ByteView CMMTextDescTag::GetDescription() const {
  return Raw().subspan(std::min(kDescriptionOffset, Raw().size()));
}

CMMProfileSequenceDescTag::CMMProfileSequenceDescTag(
    std::span<const CMMProfileDescription> profiles, CMMMemMgr& memory)
    : CMMProfileSequenceDescTag(kCMTagProfileSequence, SequenceBytes(profiles, memory)) {}

}  // namespace lumivane::cmm
