/*
 * Turns a dictionary into the parts of a display spec. Each reader answers an empty optional when
 * its entries are absent or of another type, and ReadDisplaySpec makes those it can't do without
 * into kCMBadParameter. The table is the exception: a bad one is reported and dropped, and the
 * display is then described by its gammas.
 */
#include "services/synthesis/display/display_keys.h"

#include <cstdio>

#include "platform/objects/values.h"
#include "services/synthesis/parameters.h"

namespace lumivane {
namespace {

// Counts a terminator, so a name has at most 19 characters.
constexpr size_t kPhosphorSetCapacity = 20;
constexpr uint16_t kMostTableEntries = 400;

}  // namespace

std::optional<Chromaticity> ReadPoint(const PXDictionary& values, const PointKeys& keys) {
  const auto x = GetSpecDoub(values, keys.x);
  const auto y = GetSpecDoub(values, keys.y);
  if (!x || !y) return std::nullopt;
  return Chromaticity{*x, *y};
}

std::optional<Phosphors> ReadPhosphors(const PXDictionary& values, const DisplayKeys& keys) {
  const auto red = ReadPoint(values, keys.red);
  const auto green = ReadPoint(values, keys.green);
  const auto blue = ReadPoint(values, keys.blue);
  if (!red || !green || !blue) return std::nullopt;
  return Phosphors{*red, *green, *blue};
}

// A key whose value has another type doesn't count here, but a stored 0 does, since the test is
// for presence and not for the number.
bool MentionsTable(const PXDictionary& values, const DisplayKeys& keys) {
  return GetSpecLong(values, keys.tableChannels) || GetSpecLong(values, keys.tableEntries) ||
         GetSpecLong(values, keys.tableEntrySize) ||
         values.FindAs<PXData>(keys.tableData) != nullptr;
}

std::optional<NativeTable> ReadTable(const PXDictionary& values, const DisplayKeys& keys) {
  if (!MentionsTable(values, keys)) return std::nullopt;

  // Numbers that 16 bits can't hold end up at a limit instead of wrapping: -1 becomes 0 and 70000
  // becomes 65535, and the checks below refuse both. A missing number becomes 0 and is refused as
  // well.
  const auto read = [&](std::string_view key) {
    return SaturatingCast<uint16_t>(GetSpecLong(values, key).value_or(0));
  };
  const TableShape shape = {read(keys.tableChannels), read(keys.tableEntries),
                            read(keys.tableEntrySize)};
  auto* data = values.FindAs<PXData>(keys.tableData);
  // Data longer than the shape needs is accepted. Three channels of 256 two-byte entries need 1536
  // bytes.
  if (shape.IsValid() && shape.entries <= kMostTableEntries &&
      PXDataSize(data) >= shape.ByteSize()) {
    // The table borrows these bytes, so the dictionary's data must outlive the spec.
    return NativeTable(shape, PXDataBytes(data), keys.tableOrder);
  }
  std::fputs("CMMakeProfile was given bad table data. Using gamma values instead.", stderr);
  return std::nullopt;
}

std::optional<Chromaticity> ReadWhite(const PXDictionary& parameters) {
  // A temperature wins: the white's x and y are then not looked at.
  if (const auto kelvin = GetSpecKelvin(parameters, kCMKeyWhiteTemperature)) {
    return GetXYFromTemp(*kelvin);
  }
  return ReadPoint(parameters, kParameterKeys.white);
}

std::optional<Phosphors> ReadPhosphorSet(const PXDictionary& parameters) {
  const auto name = GetFittingAsciiString(parameters, kCMKeyPhosphorSet, kPhosphorSetCapacity);
  if (!name) return std::nullopt;
  return Required(FindPhosphorSet(*name));
}

std::optional<Vector3> ReadGammas(const PXDictionary& parameters) {
  Vector3 gammas;
  for (size_t channel = 0; channel < gammas.size(); ++channel) {
    const auto gamma = GetSpecGamma(parameters, kParameterKeys.gammas[channel]);
    if (!gamma) return std::nullopt;
    gammas[channel] = *gamma;
  }
  return gammas;
}

uint16_t ReadTargetWhite(const PXDictionary& parameters) {
  return GetSpecKelvin(parameters, kCMKeyTargetWhite).value_or(0);
}

// A named phosphor set wins over the coordinates, which are then not read. The gammas are required
// even with a table. Target gamma counts only as a real number: an integer 2 is taken as missing,
// and the display's own response is kept.
DisplayProfileSpec ReadDisplaySpec(const PXDictionary& parameters) {
  const std::optional<Phosphors> named = ReadPhosphorSet(parameters);
  return {.phosphors = named ? *named : Required(ReadPhosphors(parameters, kParameterKeys)),
          .white = Required(ReadWhite(parameters)),
          .gammas = Required(ReadGammas(parameters)),
          .table = ReadTable(parameters, kParameterKeys),
          .targetGamma = GetSpecDoub(parameters, kCMKeyTargetGamma).value_or(0),
          .targetWhite = ReadTargetWhite(parameters)};
}

}  // namespace lumivane
