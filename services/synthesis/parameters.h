// Typed values from a dictionary of parameters. A value of another type counts as missing.
#pragma once

#include <optional>
#include <string_view>

#include "platform/base/status.h"
#include "platform/objects/containers.h"

namespace lumivane {

inline constexpr double kSmallestGamma = 0.25;
inline constexpr double kLargestGamma = 4;

constexpr bool IsPlausibleGamma(double gamma) {
  return gamma >= kSmallestGamma && gamma <= kLargestGamma;
}

// Only ASCII that fits `capacity` bytes with its terminator. The dictionary owns the text.
std::optional<std::string_view> GetSpecAsciiString(const PXDictionary& keys, std::string_view key,
                                                   size_t capacity);
// Missing only when the key is: a string that is not ASCII or does not fit throws kCMBadParameter.
std::optional<std::string_view> GetFittingAsciiString(const PXDictionary& keys,
                                                      std::string_view key, size_t capacity);
std::optional<int32_t> GetSpecLong(const PXDictionary& keys, std::string_view key);
// 32 bits that name something, whether they were stored with a sign or without.
std::optional<uint32_t> GetSpecIdentifier(const PXDictionary& keys, std::string_view key);
std::optional<double> GetSpecDoub(const PXDictionary& keys, std::string_view key);
// Only a plausible one.
std::optional<double> GetSpecGamma(const PXDictionary& keys, std::string_view key);
// An integer in kelvin. One that 16 bits cannot hold becomes their largest, which is no daylight.
std::optional<uint16_t> GetSpecKelvin(const PXDictionary& keys, std::string_view key);
// Null when it is missing.
void* GetSpecPointer(const PXDictionary& keys, std::string_view key);

template <class T>
T Required(std::optional<T> value) {
  if (!value) Fail(kCMBadParameter);
  return std::move(*value);
}

}  // namespace lumivane
