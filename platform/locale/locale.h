// The user's language, and the scripts and character sets that languages are written in.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumivane {

struct Locale {
  using Code = std::array<char, 2>;
  static constexpr Code kNone = {};

  // From "de", "deCH" or "de_CH". What the text lacks is NUL.
  static Locale Parse(std::string_view text);
  // From LC_ALL, LC_MESSAGES or LANG; en_US when they name no language of two letters.
  static Locale Current();

  // "de" or "de_CH".
  std::string Text() const;

  Code language = kNone;
  Code region = kNone;
};

// A kPXScript constant, in the numbering of stored script codes: Western for a language that is
// not known.
uint16_t ScriptOfLocale(const Locale& locale);

// Turns the codes that stand for the system's and the keyboard's script into a real one.
uint16_t ResolveScript(uint16_t script);

// As many whole characters as fit in `limit` bytes of the character set of the locale's script
// (Turkish, whose code is Western's, has a character set of its own); nothing when it lacks one of
// them.
std::optional<std::string> EncodeInScript(std::u16string_view text, const Locale& locale,
                                          size_t limit);

}  // namespace lumivane
