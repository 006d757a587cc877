#include "services/synthesis/common_parts.h"

#include "lumivane/descriptions.h"
#include "manager/profile/profile.h"
#include "platform/base/big_endian_writer.h"
#include "platform/base/stamps.h"
#include "platform/base/unicode.h"
#include "platform/objects/values.h"

namespace lumivane {
namespace {

constexpr size_t kLongestASCII = 1023;
constexpr size_t kLongestUnicode = 512;

// With its terminator.
std::vector<uint16_t> UnicodeForm(std::string_view text) {
  std::u16string units = ToUTF16(text);
  if (units.size() > kLongestUnicode) {
    constexpr char16_t kSurrogateMask = 0xFC00;
    constexpr char16_t kLowSurrogate = 0xDC00;
    // If the first unit to be dropped is a low surrogate, its other half is the last one kept.
    // That one goes too, leaving 511 units instead of half a character.
    const bool cutsPair = (units[kLongestUnicode] & kSurrogateMask) == kLowSurrogate;
    units.resize(cutsPair ? kLongestUnicode - 1 : kLongestUnicode);
  }
  // The range runs one past the text to take in the terminator, so the result has at most 513
  // units and is never empty.
  return {units.c_str(), units.c_str() + units.size() + 1};
}

void WriteDescription(CMProfileRef profile, std::string_view text,
                      std::span<const uint16_t> unicode = {}) {
  // Cut after conversion, so the limit counts ASCII characters; with the terminator at most 1024
  // bytes are passed on.
  const std::string ascii = ToASCII(text).substr(0, kLongestASCII);
  Check(CMSetProfileDescriptions(profile, ascii.c_str(), ascii.size() + 1, nullptr, 0,
                                 unicode.data(), unicode.size()));
}

// Empty when there is none.
std::string_view EnglishText(const PXDictionary& texts) {
  // "en" is tried only when there is no "en_US" at all. An "en_US" entry that is not a string
  // gives an empty text, not the "en" one.
  Object* english = texts.Find("en_US");
  const auto* text = As<PXString>(english != nullptr ? english : texts.Find("en"));
  return text != nullptr ? text->UTF8() : std::string_view();
}

}  // namespace

icHeader SynthesisHeader(CMFourCC deviceClass, CMFourCC dataSpace, CMFourCC connectionSpace) {
  icHeader header = OwnHeader(kCMProfileVersion2, deviceClass, dataSpace, connectionSpace);
  header.date = LocalTime();
  return header;
}

void AddDescTags(CMProfileRef profile, Object* value, std::string_view defaultName) {
  if (const auto* string = As<PXString>(value)) {
    const std::string& text = string->UTF8();
    // Unicode is added when the ASCII form would lose something, either characters outside ASCII
    // or the end of a long text.
    const bool asciiSuffices = IsASCII(text) && text.size() <= kLongestASCII;
    WriteDescription(profile, text, asciiSuffices ? std::vector<uint16_t>() : UnicodeForm(text));
  } else if (auto* texts = As<PXDictionary>(value)) {
    const std::string_view english = EnglishText(*texts);
    WriteDescription(profile, english.empty() ? defaultName : english);
    Check(CMSetProfileLocalizedStringDictionary(profile, kCMTagLocalizedDescription, texts));
  } else if (!HasTag(profile, kCMTagDescription) && !HasTag(profile, kCMTagLocalizedDescription)) {
    WriteDescription(profile, defaultName);
  }
}

void AddCopyrightTag(CMProfileRef profile, std::string_view text) {
  WriteTag(profile, kCMTagCopyright, BigEndianWriter().TagType(kCMTypeText).Text(text).View());
}

}  // namespace lumivane
