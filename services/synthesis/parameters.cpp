/*
 * Looks up a key, checks the type and range of its value and answers an empty optional if either
 * is wrong. The caller decides whether that is an error; only GetFittingAsciiString throws by
 * itself.
 */
#include "services/synthesis/parameters.h"

#include <utility>

#include "platform/base/unicode.h"
#include "platform/objects/values.h"

namespace lumivane {
namespace {

template <class Integer>
std::optional<Integer> FindInteger(const PXDictionary& keys, std::string_view key) {
  const auto* number = keys.FindAs<PXNumber>(key);
  // Nothing is converted: a real 3.0 is not found as an integer, just as GetSpecDoub doesn't find
  // an integer 3.
  if (number == nullptr || number->IsReal()) return {};
  if (!std::in_range<Integer>(number->Integer())) return {};
  return static_cast<Integer>(number->Integer());
}

}  // namespace

std::optional<std::string_view> GetSpecAsciiString(const PXDictionary& keys, std::string_view key,
                                                   size_t capacity) {
  const auto* string = keys.FindAs<PXString>(key);
  // Equality is refused too, to leave a byte for the terminator.
  if (string == nullptr || string->UTF8().size() >= capacity || !IsASCII(string->UTF8())) return {};
  return string->UTF8();
}

std::optional<std::string_view> GetFittingAsciiString(const PXDictionary& keys,
                                                      std::string_view key, size_t capacity) {
  // Asked first, to tell an absent string, which is fine, from one that is there but unusable.
  if (keys.FindAs<PXString>(key) == nullptr) return std::nullopt;
  return Required(GetSpecAsciiString(keys, key, capacity));
}

std::optional<int32_t> GetSpecLong(const PXDictionary& keys, std::string_view key) {
  return FindInteger<int32_t>(keys, key);
}

std::optional<uint16_t> GetSpecKelvin(const PXDictionary& keys, std::string_view key) {
  const std::optional<int32_t> kelvin = GetSpecLong(keys, key);
  if (!kelvin) return std::nullopt;
  // A negative number becomes 65535 as well, not 0, because 0 would read as no target. One beyond
  // 32 bits with sign counts as missing.
  return std::in_range<uint16_t>(*kelvin) ? static_cast<uint16_t>(*kelvin) : UINT16_MAX;
}

std::optional<uint32_t> GetSpecIdentifier(const PXDictionary& keys, std::string_view key) {
  // A stored -1 gives 0xFFFFFFFF here; a stored 4294967295 doesn't fit with a sign and is found by
  // the second lookup.
  if (const auto withSign = GetSpecLong(keys, key)) return static_cast<uint32_t>(*withSign);
  return FindInteger<uint32_t>(keys, key);
}

std::optional<double> GetSpecDoub(const PXDictionary& keys, std::string_view key) {
  const auto* number = keys.FindAs<PXNumber>(key);
  if (number == nullptr || !number->IsReal()) return {};
  return number->Real();
}

std::optional<double> GetSpecGamma(const PXDictionary& keys, std::string_view key) {
  const std::optional<double> gamma = GetSpecDoub(keys, key);
  return gamma && IsPlausibleGamma(*gamma) ? gamma : std::nullopt;
}

// The address is stored as an integer, and 0 stands for a missing one.
void* GetSpecPointer(const PXDictionary& keys, std::string_view key) {
  return reinterpret_cast<void*>(
      static_cast<intptr_t>(FindInteger<int64_t>(keys, key).value_or(0)));
}

}  // namespace lumivane
