// Byte order, and values at addresses of any alignment.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "lumivane/base.h"

namespace lumivane {

// SwapBytes swaps on every call without asking the host's order, so LoadBigEndian and
// StoreBigEndian are right only on a little-endian host.
static_assert(std::endian::native == std::endian::little, "pixel layouts assume such a host");

inline constexpr int32_t kBitsPerByte = 8;

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// Borrows the bytes; the caller keeps them alive as long as the view.
inline ByteView ViewBytes(const void* bytes, size_t size) {
  return {static_cast<const uint8_t*>(bytes), size};
}

inline ByteView ViewBytes(std::string_view text) { return ViewBytes(text.data(), text.size()); }

inline std::string_view ViewText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

template <std::integral T>
constexpr T SwapBytes(T value) {
  // Swapped as unsigned bits, so a sign plays no part: 0x1234 becomes 0x3412. A single byte comes
  // back as it is.
  const auto bits = static_cast<std::make_unsigned_t<T>>(value);
  if constexpr (sizeof(T) == 1) return value;
  if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(bits));
  if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(bits));
  if constexpr (sizeof(T) == 8) return static_cast<T>(__builtin_bswap64(bits));
}

template <class T>
T Load(const void* address) {
  // Copying works at any alignment, where reading through a cast pointer would not. T must be
  // trivially copyable.
  T value;
  std::memcpy(&value, address, sizeof value);
  return value;
}

template <class T>
void Store(void* address, const T& value) {
  std::memcpy(address, &value, sizeof value);
}

template <std::integral T>
T LoadBigEndian(const void* address) {
  return SwapBytes(Load<T>(address));
}

template <std::integral T>
void StoreBigEndian(void* address, T value) {
  Store(address, SwapBytes(value));
}

// The array of 5 is four characters and the NUL, so a literal of another length does not compile.
consteval CMFourCC FourCC(const char (&text)[5]) {
  return LUMIVANE_FOURCC(text[0], text[1], text[2], text[3]);
}

// The four characters, first one first.
inline std::string FourCCText(CMFourCC code) {
  std::string text(sizeof code, '\0');
  // Stored big-endian, the top byte comes first: 0x61626364 gives "abcd".
  StoreBigEndian(text.data(), code);
  return text;
}

}  // namespace lumivane
