// Text fields of public records that begin with a length byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

namespace lumivane {

// The size of a field that holds the longest text a length byte can count.
inline constexpr size_t kNameField = 256;

// The length byte is not trusted beyond the field.
inline std::string_view ReadCountedText(std::span<const uint8_t> field) {
  return {reinterpret_cast<const char*>(field.data() + 1),
          std::min<size_t>(field[0], field.size() - 1)};
}

// Stores as much of `text` as fits.
inline void WriteCountedText(std::span<uint8_t> field, std::string_view text) {
  field[0] = static_cast<uint8_t>(std::min({text.size(), field.size() - 1, size_t{UINT8_MAX}}));
  std::copy_n(text.begin(), field[0], field.begin() + 1);
}

}  // namespace lumivane
