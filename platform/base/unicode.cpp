/*
 * Converts between UTF-8 and UTF-16 one character at a time: Transcode takes a code point off the
 * front of its view with the TakeCharacter overload for the input, and adds it with the Append
 * overload for the result. Malformed input becomes a replacement character, not an error, and each
 * take removes at least one unit, so the loop ends. ToASCII and TruncateUTF8 look only at the kind
 * of each byte and decode nothing.
 */
#include "platform/base/unicode.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace lumivane {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kSurrogatesEnd = 0xE000;
constexpr char32_t kSupplementary = 0x10000;
constexpr char32_t kLastCharacter = 0x10FFFF;

// The first character that needs 1, 2, 3 and 4 bytes.
constexpr char32_t kFirstOfLength[] = {0, 0x80, 0x800, kSupplementary};

bool IsContinuation(char byte) { return (byte & 0xC0) == 0x80; }
bool IsSurrogate(char32_t unit) { return unit >= kHighSurrogates && unit < kSurrogatesEnd; }

char32_t TakeCharacter(std::u16string_view& text) {
  const char32_t high = text.front();
  text.remove_prefix(1);
  if (!IsSurrogate(high)) return high;

  // At the end of the text, 0 stands in and fails the range test below, so a lone high surrogate
  // is replaced.
  const char32_t low = text.empty() ? 0 : text.front();
  // Only the first unit is gone by now; the one after it is read again as a character of its own.
  if (high >= kLowSurrogates || low < kLowSurrogates || low >= kSurrogatesEnd) return kReplacement;
  text.remove_prefix(1);
  // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  return kSupplementary + ((high - kHighSurrogates) << 10) + (low - kLowSurrogates);
}

void Append(std::string& text, char32_t character) {
  const auto length =
      std::ranges::count_if(kFirstOfLength, [&](char32_t first) { return character >= first; });
  // The cast below keeps the low byte, which holds `length` leading ones. U+20AC has length 3, so
  // the marker ends in E0 and the bytes are E2 82 AC.
  const char32_t marker = length == 1 ? 0 : 0xFF00 >> length;
  text += static_cast<char>(marker | character >> 6 * (length - 1));
  for (auto rest = length - 2; rest >= 0; --rest) {
    text += static_cast<char>(0x80 | (character >> 6 * rest & 0x3F));
  }
}

void Append(std::u16string& text, char32_t character) {
  if (character < kSupplementary) {
    text += static_cast<char16_t>(character);
    return;
  }
  text += static_cast<char16_t>(kHighSurrogates + ((character - kSupplementary) >> 10));
  // 0x10000 is a multiple of 0x400, so the low ten bits are right without subtracting it.
  text += static_cast<char16_t>(kLowSurrogates + (character & 0x3FF));
}

using lumivane::TakeCharacter;

template <class Result, class View>
Result Transcode(View text) {
  Result result;
  result.reserve(text.size());
  while (!text.empty()) Append(result, TakeCharacter(text));
  return result;
}

}  // namespace

char32_t TakeCharacter(std::string_view& text) {
  const auto lead = static_cast<uint8_t>(text.front());
  text.remove_prefix(1);
  const int length = std::countl_one(lead);
  if (length == 0) return lead;
  // A single leading one marks a continuation byte, which cannot begin a character.
  if (length == 1 || length > 4) return kReplacement;

  char32_t character = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (text.empty() || !IsContinuation(text.front())) return kReplacement;
    character = character << 6 | (text.front() & 0x3F);
    text.remove_prefix(1);
  }
  // Refuses overlong forms: C0 80 decodes to 0, below the 0x80 where two bytes begin.
  const bool shortest = character >= kFirstOfLength[length - 1];
  return shortest && character <= kLastCharacter && !IsSurrogate(character) ? character
                                                                            : kReplacement;
}

std::u16string ToUTF16(std::string_view utf8) { return Transcode<std::u16string>(utf8); }
std::string ToUTF8(std::u16string_view utf16) { return Transcode<std::string>(utf16); }

bool IsASCII(std::string_view text) {
  // The uint8_t parameter matters: where char is signed, bytes from 0x80 up would be negative and
  // pass the test.
  return std::ranges::all_of(text, [](uint8_t byte) { return byte < 0x80; });
}

std::string ToASCII(std::string_view utf8) {
  std::string ascii;
  for (const char byte : utf8) {
    // Continuations are skipped, so a character of several bytes gives one mark, not one per byte.
    if (!IsContinuation(byte)) ascii += IsASCII({&byte, 1}) ? byte : kUnrepresentable;
  }
  return ascii;
}

std::string_view TruncateUTF8(std::string_view utf8, size_t size) {
  // Past this test utf8[size], the first byte cut off, exists. If it is a continuation, the cut
  // moves back to that character's lead byte.
  if (size >= utf8.size()) return utf8;
  while (size > 0 && IsContinuation(utf8[size])) --size;
  return utf8.substr(0, size);
}

}  // namespace lumivane
