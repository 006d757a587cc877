// Between the library's UTF-8 and the UTF-16 of profiles and public records.
#pragma once

#include <string>
#include <string_view>

namespace lumivane {

// In both directions, what is not well formed becomes U+FFFD.
std::u16string ToUTF16(std::string_view utf8);
std::string ToUTF8(std::u16string_view utf16);

inline constexpr char kUnrepresentable = '?';

bool IsASCII(std::string_view text);
// Each other character becomes kUnrepresentable.
std::string ToASCII(std::string_view utf8);

// Takes the first character off `utf8`, which is not empty: U+FFFD for a byte that begins no
// well-formed character, and then only that byte and the continuations that fit it are taken.
char32_t TakeCharacter(std::string_view& utf8);

// The longest beginning of `utf8` that has at most `size` bytes and cuts no character in two.
std::string_view TruncateUTF8(std::string_view utf8, size_t size);

}  // namespace lumivane
