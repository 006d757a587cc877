// Reads and writes the ASCII, script and Unicode names of a profile.
#include "lumivane/descriptions.h"

#include <algorithm>
#include <array>
#include <optional>

#include "lumivane/elements.h"
#include "manager/profile/profile.h"
#include "manager/profile/text/descriptions.h"
#include "manager/profile/text/localized_text.h"
#include "platform/base/big_endian_writer.h"
#include "platform/base/counted_text.h"
#include "platform/base/unicode.h"
#include "platform/objects/values.h"

namespace lumivane {
namespace {

// One byte of the field is the count that precedes the name.
constexpr size_t kLongestName = kNameField - 1;
// The script part of a classic description has a fixed area of this many bytes, which is written
// in full even when there is no name.
constexpr size_t kSmallestScriptArea = 67;
// In units, with the terminator: CMCopyProfileDescriptionString cuts a longer text to 511.
constexpr uint32_t kStringCapacity = 512;
constexpr Locale kEnglish = {{'e', 'n'}};

// The texts lack their terminators. A form that is absent has a length of 0, an empty one of 1.
struct Description {
  std::optional<std::string> ascii;
  std::optional<std::u16string> unicode;
  std::string scriptName;
  uint16_t scriptCode = 0;
};

// Where a caller wants one form. The buffer and the count may be null.
template <class Unit>
class TextOutput {
 public:
  // The capacity is taken once, here, because Store overwrites the caller's count. That is what
  // allows several calls to Store on one output. A buffer without a count gets a capacity of 0,
  // which IsUsable then refuses.
  TextOutput(Unit* buffer, uint32_t* count)
      : buffer_(buffer), count_(count), capacity_(buffer && count ? *count : 0) {}

  bool IsWanted() const { return count_ != nullptr; }
  bool HasBuffer() const { return buffer_ != nullptr; }
  bool IsUsable(uint32_t smallestCapacity) const {
    return !HasBuffer() || capacity_ >= smallestCapacity;
  }
  // What has been stored, without its terminator.
  std::span<const Unit> Stored() const { return {buffer_, std::max(*count_, 1U) - 1}; }

  void Clear() const { std::fill_n(buffer_, capacity_, 0); }

  // The count becomes the full length with terminator when there is no buffer, and the length
  // stored when there is one. For "Display" that is 8 without a buffer; with a capacity of 5 it is
  // 5, for "Disp" and the terminator.
  template <class Text>
  void Store(const std::optional<Text>& text) const {
    if (!IsWanted()) return;
    *count_ = text ? text->size() + 1 : 0;
    if (!HasBuffer()) return;
    *count_ = std::min(*count_, capacity_);
    // The capacity must be at least 1, as GetProfileDescriptions requires, or the count less one
    // would wrap around.
    if (text) std::copy_n(text->begin(), *count_ - 1, buffer_);
    // An absent text has a count of 0, for which Stored is empty too, so the terminator goes to
    // index 0.
    buffer_[Stored().size()] = 0;
  }

 private:
  Unit* buffer_;
  uint32_t* count_;
  uint32_t capacity_;
};

struct DescriptionOutputs {
  TextOutput<char> ascii;
  uint8_t* scriptName;
  uint16_t* scriptCode;
  TextOutput<uint16_t> unicode;

  void StoreScript(std::string_view name, uint16_t code) const {
    SetIfWanted(scriptCode, code);
    if (scriptName != nullptr) WriteCountedText({scriptName, kNameField}, name);
  }

  void Store(const Description& description) const {
    ascii.Store(description.ascii);
    unicode.Store(description.unicode);
    StoreScript(description.scriptName, description.scriptCode);
  }
};

// Only the first four bytes are asked for. The status is not looked at: a buffer that the call
// leaves untouched reads as 0, which is no localized tag.
CMFourCC TypeOfTag(CMProfileRef profile, icTagSignature tag) {
  std::array<uint8_t, sizeof(CMFourCC)> type{};
  uint32_t size = type.size();
  CMGetProfileElement(profile, tag, &size, type.data());
  return BigEndianReader(type).U32();
}

// Nothing unless the tag is a sound multi-localized one.
std::optional<Description> GetProfileDescriptionsFromNewTag(CMProfileRef profile,
                                                            icTagSignature tag) try {
  // Settles the type from four bytes, before LocalizedText reads the whole tag.
  if (TypeOfTag(profile, tag) != kCMTypeLocalizedText) return std::nullopt;
  const LocalizedText localized(profile, tag);
  const MlucEntry current = localized.BestMatch(Locale::Current());
  const MlucEntry english = localized.BestMatch(kEnglish);

  const std::u16string text = localized.Text(current);
  const uint16_t script = ScriptOfLocale(current.locale);
  // BestMatch falls back to the first record, so its answer may not be English at all. With only
  // French and German records the ASCII form is made from the same text as the Unicode one.
  const bool hasEnglish = english.locale.language == kEnglish.language;
  return Description{.ascii = ToASCII(ToUTF8(hasEnglish ? localized.Text(english) : text)),
                     .unicode = text,
                     .scriptName = EncodeInScript(text, current.locale, kLongestName).value_or(""),
                     .scriptCode = script};
} catch (const StatusError&) {
  // Any damage counts as no description here, so that the caller goes on to the next tag.
  return std::nullopt;
}

// The last of the `count` bytes is the terminator, whatever it holds.
std::string TakeTerminatedText(BigEndianReader& tag, uint32_t count) {
  // `count` must not be 0, or the end less one would lie before the start; both callers test it.
  const ByteView stored = tag.Take(count);
  return {stored.begin(), stored.end() - 1};
}

// Fills the description form by form instead of returning it, so that what was read before a
// failure is kept for ReadClassicDescription.
void ReadClassicForms(BigEndianReader& tag, Description& description) {
  tag.ExpectTagType(kCMTypeTextDescription);
  if (const uint32_t count = tag.U32()) description.ascii = TakeTerminatedText(tag, count);

  tag.Skip(sizeof(uint32_t));  // The language of the Unicode text.
  if (const uint32_t count = tag.U32()) {
    // The count is in 16-bit units, not bytes. Unlike the other two forms, this one loses its last
    // unit only if that is a terminator.
    std::u16string text = DecodeStoredUTF16(tag.Take(count, sizeof(char16_t)));
    if (text.ends_with(u'\0')) text.pop_back();
    description.unicode = std::move(text);
  }

  // Code and count are taken together, so a tag that ends between them leaves the script code at
  // 0.
  BigEndianReader script(tag.Take(sizeof(uint16_t) + sizeof(uint8_t)));
  description.scriptCode = script.U16();
  if (const uint8_t count = script.U8()) description.scriptName = TakeTerminatedText(tag, count);
}

Description ReadClassicDescription(CMProfileRef profile) {
  const Bytes stored = ReadTag(profile, kCMTagDescription);
  // A reader of its own gives a wrong type the default error, while damage found by the next
  // reader is kCMInvalidProfile.
  BigEndianReader(stored).Expect(kCMTypeTextDescription);

  Description description;
  BigEndianReader tag(stored, kCMInvalidProfile);
  try {
    ReadClassicForms(tag, description);
  } catch (const StatusError&) {
    // Many profiles end the tag early; the forms before that point are good.
    if (!description.ascii && !description.unicode) throw;
  }
  return description;
}

// Works from the ASCII text as stored in the caller's buffer, perhaps already shortened, so both
// that buffer and its count must be there and Store must have run.
void FillInFromASCII(const DescriptionOutputs& outputs) {
  const std::string_view ascii(outputs.ascii.Stored().data(), outputs.ascii.Stored().size());
  if (outputs.scriptName != nullptr && outputs.scriptName[0] == 0) {
    outputs.StoreScript(ascii, kPXScriptOfSystem);
  }
  if (outputs.unicode.HasBuffer() && outputs.unicode.Stored().empty()) {
    std::u16string text;
    // Stops at the first embedded terminator; without one, the whole text is used.
    for (const char byte : ascii.substr(0, ascii.find('\0'))) {
      // A byte of 0x80 or more fails this test whether char is signed or not: it is either
      // negative or above '~'.
      text += byte >= ' ' && byte <= '~' ? byte : kUnrepresentable;
    }
    outputs.unicode.Store(std::optional(text));
  }
}

void GetProfileDescriptions(CMProfileRef profile, const DescriptionOutputs& outputs, bool fillIn) {
  ValidProfile(profile);
  // A script code alone is not enough to ask for.
  Require(outputs.ascii.IsWanted() || outputs.unicode.IsWanted() || outputs.scriptName != nullptr,
          kCMBadParameter);
  // The ASCII buffer needs room for its terminator at least, the Unicode one for a unit besides.
  Require(outputs.ascii.IsUsable(1) && outputs.unicode.IsUsable(2), kCMBadParameter);
  // Empties the outputs before the tags are read, so that a failure from here on leaves counts of
  // 0 and empty texts.
  outputs.Store({});

  // The description tag may itself be of the localized type, so it is tried first as such, then
  // the separate localized tag. The classic form comes last, and only its errors reach the caller.
  auto description = GetProfileDescriptionsFromNewTag(profile, kCMTagDescription);
  if (!description) {
    description = GetProfileDescriptionsFromNewTag(profile, kCMTagLocalizedDescription);
  }
  if (description) {
    // Zeroes the buffer to its full capacity, beyond what Store will overwrite.
    outputs.unicode.Clear();
  } else {
    description = ReadClassicDescription(profile);
  }

  outputs.Store(*description);
  if (fillIn && description->ascii) FillInFromASCII(outputs);
}

// The ASCII and Unicode spans include their terminators, as TerminatedText gives them, so their
// sizes are the stored counts. `scriptName` has none; the zeros at the end supply it.
Bytes BuildClassicDescription(std::span<const char> ascii, std::span<const uint16_t> unicode,
                              std::string_view scriptName, uint16_t scriptCode) {
  // The count is one byte and includes the terminator.
  const std::string_view name = scriptName.substr(0, kLongestName - 1);
  const size_t scriptCount = name.empty() ? 0 : name.size() + 1;

  BigEndianWriter tag;
  tag.TagType(kCMTypeTextDescription).U32(ascii.size()).Array(ascii);
  tag.U32(0).U32(unicode.size()).Array(unicode);
  tag.U16(ResolveScript(scriptCode)).U8(scriptCount).Array(name);
  // For a name of 7 bytes the count is 8, and 60 zeros fill the area of 67. A name of 100 bytes
  // gets a count of 101 and a single zero.
  return tag.Zeros(std::max(scriptCount, kSmallestScriptArea) - name.size()).Finish();
}

}  // namespace

void GetProfileDescriptions(CMProfileRef profile, char* ascii, uint32_t* asciiCount,
                            uint8_t* scriptName, uint16_t* scriptCode, uint16_t* unicode,
                            uint32_t* unicodeCount, bool fillIn) {
  GetProfileDescriptions(
      profile, {{ascii, asciiCount}, scriptName, scriptCode, {unicode, unicodeCount}}, fillIn);
}

}  // namespace lumivane

using namespace lumivane;

// Nothing is filled in here, so the caller can tell an absent form by its count of 0.
CMStatus CMGetProfileDescriptions(CMProfileRef profile, char* ascii, uint32_t* asciiCount,
                                  uint8_t scriptName[256], uint16_t* scriptCode, uint16_t* unicode,
                                  uint32_t* unicodeCount) {
  return Guarded([&] {
    GetProfileDescriptions(profile, ascii, asciiCount, scriptName, scriptCode, unicode,
                           unicodeCount, false);
  });
}

CMStatus CMGetScriptProfileDescription(CMProfileRef profile, uint8_t name[256],
                                       uint16_t* scriptCode) {
  return Guarded([&] {
    ValidProfile(profile);
    Require(name != nullptr && scriptCode != nullptr, kCMBadParameter);
    // The ASCII text is wanted only to stand in for an empty name, and is then dropped. A buffer
    // of this size holds as many characters as the name field can.
    std::array<char, kNameField> ascii;
    uint32_t asciiCount = ascii.size();
    GetProfileDescriptions(
        profile, {{ascii.data(), &asciiCount}, name, scriptCode, {nullptr, nullptr}}, true);
  });
}

CMStatus CMCopyProfileDescriptionString(CMProfileRef profile, PXStringRef* description) {
  SetIfWanted(description, nullptr);
  return Guarded([&] {
    ValidProfile(profile);
    Require(description != nullptr, kCMBadParameter);
    std::array<char, kStringCapacity> ascii;
    std::array<uint16_t, kStringCapacity> unicode;
    uint32_t asciiCount = ascii.size();
    uint32_t unicodeCount = unicode.size();
    GetProfileDescriptions(
        profile, {{ascii.data(), &asciiCount}, nullptr, nullptr, {unicode.data(), &unicodeCount}},
        true);

    // The count is still 0 when the profile has neither a Unicode nor an ASCII text, and the
    // subtraction below would wrap.
    Require(unicodeCount != 0, kCMBadParameter);
    *description =
        MakeString(std::u16string(unicode.begin(), unicode.begin() + unicodeCount - 1)).Detach();
  });
}

CMStatus CMSetProfileDescriptions(CMProfileRef profile, const char* ascii, uint32_t asciiCount,
                                  const uint8_t scriptName[256], uint16_t scriptCode,
                                  const uint16_t* unicode, uint32_t unicodeCount) {
  return Guarded([&] {
    // A null name is written as an empty one, with a count of 0.
    const std::string_view name =
        scriptName != nullptr ? ReadCountedText({scriptName, kNameField}) : std::string_view();
    WriteTag(profile, kCMTagDescription,
             BuildClassicDescription(TerminatedText(ascii, asciiCount),
                                     TerminatedText(unicode, unicodeCount), name, scriptCode));
    // GetProfileDescriptions prefers this tag to a classic description, so the old names would
    // hide the new ones if it stayed. It goes only after the new tag has been written, so a failed
    // write does not lose it.
    if (HasTag(profile, kCMTagLocalizedDescription)) {
      Check(CMRemoveProfileElement(profile, kCMTagLocalizedDescription));
    }
  });
}
