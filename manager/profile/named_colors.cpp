// The colour list of a named-colour profile.
#include "lumivane/named_colors.h"

#include <algorithm>

#include "manager/profile/profile.h"
#include "platform/base/big_endian_reader.h"
#include "platform/base/counted_text.h"

namespace lumivane {
namespace {

constexpr uint32_t kPCSChannels = 3;

struct ColorList {
  CMFourCC deviceSpace = 0;
  CMFourCC connectionSpace = 0;
  uint32_t count = 0;
  uint32_t deviceChannels = 0;
  std::string prefix;
  std::string suffix;

  uint32_t EntrySize() const {
    Require(deviceChannels == 0 || deviceChannels == 3 || deviceChannels == 4, kCMInvalidProfile);
    return kColorNameSize + (kPCSChannels + deviceChannels) * sizeof(uint16_t);
  }
};

struct NamedColorEntry {
  std::string name;
  CMColor pcs = {};
  CMColor device = {};
};

// A name that fills its field has no terminator.
std::string TakeName(BigEndianReader& reader) {
  const std::string_view field = ViewText(reader.Take(kColorNameSize));
  return std::string(field.substr(0, field.find('\0')));
}

void StoreName(uint8_t* field, std::string_view name) {
  if (field != nullptr) WriteCountedText({field, kNameField}, name);
}

ColorList ReadColorList(CMProfileRef profile) {
  Require(profile != nullptr, kCMBadParameter);
  const icHeader header = ReadHeader(profile);
  Require(header.deviceClass == kCMClassNamedColor, kCMInvalidProfile);

  Bytes stored = ReadTagPart(profile, kCMTagNamedColors, 0, kNamedColorsHeadSize);
  stored.resize(kNamedColorsHeadSize);
  BigEndianReader head(stored, kCMInvalidProfile);
  head.ExpectTagType(kCMTypeNamedColors);
  head.Skip(sizeof(uint32_t));  // The vendor's flags.
  return {.deviceSpace = header.dataSpace,
          .connectionSpace = header.connectionSpace,
          .count = head.U32(),
          .deviceChannels = head.U32(),
          .prefix = TakeName(head),
          .suffix = TakeName(head)};
}

NamedColorEntry _CMGetIndNamedColorEntry(CMProfileRef profile, uint32_t index) {
  Require(index != 0, kCMBadParameter);
  const ColorList list = ReadColorList(profile);
  Require(index <= list.count, kCMNamedColorNotFound);

  const uint32_t offset =
      CheckedAdd(kNamedColorsHeadSize, uint64_t{index - 1} * list.EntrySize(), kCMIndexOutOfRange);
  const Bytes stored = ReadTagPart(profile, kCMTagNamedColors, offset, list.EntrySize());
  BigEndianReader reader(stored);
  NamedColorEntry entry = {.name = TakeName(reader)};
  reader.ReadInto<uint16_t>({entry.pcs.words, kPCSChannels});
  reader.ReadInto<uint16_t>({entry.device.words, list.deviceChannels});
  return entry;
}

uint32_t IndexOfName(CMProfileRef profile, std::string_view name) {
  const ColorList list = ReadColorList(profile);
  const uint32_t entrySize = list.EntrySize();
  const uint64_t claimed = std::min<uint64_t>(uint64_t{list.count} * entrySize, UINT32_MAX);
  const Bytes stored = ReadTagPart(profile, kCMTagNamedColors, kNamedColorsHeadSize, claimed);

  const std::string terminated = std::string(name.substr(0, kColorNameSize - 1)) + '\0';
  BigEndianReader entries(stored);
  for (uint32_t index = 1; entries.Remaining() >= entrySize; ++index) {
    if (ViewText(entries.Take(entrySize)).starts_with(terminated)) return index;
  }
  Fail(kCMNamedColorNotFound);
}

}  // namespace
}  // namespace lumivane

using namespace lumivane;

CMStatus CMGetNamedColorInfo(CMProfileRef profile, uint32_t* deviceChannels,
                             CMFourCC* deviceColorSpace, CMFourCC* PCSColorSpace, uint32_t* count,
                             uint8_t prefix[256], uint8_t suffix[256]) {
  ColorList list;
  const CMStatus status = Guarded([&] {
    list = ReadColorList(profile);
    StoreName(prefix, list.prefix);
    StoreName(suffix, list.suffix);
  });
  SetIfWanted(deviceChannels, list.deviceChannels);
  SetIfWanted(deviceColorSpace, list.deviceSpace);
  SetIfWanted(PCSColorSpace, list.connectionSpace);
  SetIfWanted(count, list.count);
  return status;
}

CMStatus CMGetNamedColorName(CMProfileRef profile, uint32_t index, uint8_t name[256]) {
  if (name == nullptr) return kCMBadParameter;
  return Guarded([&] { StoreName(name, _CMGetIndNamedColorEntry(profile, index).name); });
}

CMStatus CMGetNamedColorIndex(CMProfileRef profile, const uint8_t name[256], uint32_t* index) {
  if (name == nullptr || index == nullptr) return kCMBadParameter;
  return Guarded([&] { *index = IndexOfName(profile, ReadCountedText({name, kNameField})); });
}

CMStatus CMGetIndNamedColorValue(CMProfileRef profile, uint32_t index, CMColor* deviceColor,
                                 CMColor* PCSColor) {
  NamedColorEntry entry;
  const CMStatus status = Guarded([&] { entry = _CMGetIndNamedColorEntry(profile, index); });
  SetIfWanted(deviceColor, entry.device);
  SetIfWanted(PCSColor, entry.pcs);
  return status;
}

CMStatus CMGetNamedColorValue(CMProfileRef profile, const uint8_t name[256], CMColor* deviceColor,
                              CMColor* PCSColor) {
  uint32_t index = 0;
  if (const CMStatus status = CMGetNamedColorIndex(profile, name, &index)) return status;
  return CMGetIndNamedColorValue(profile, index, deviceColor, PCSColor);
}
