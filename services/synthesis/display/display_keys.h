// Reads the description of a display from a dictionary: the caller's parameters or the display's
// identification data, which have the same things under different keys.
#pragma once

#include <array>
#include <bit>
#include <optional>
#include <string_view>

#include "lumivane/synthesis.h"
#include "platform/objects/containers.h"
#include "services/synthesis/display/display_profile.h"

namespace lumivane {

struct PointKeys {
  std::string_view x;
  std::string_view y;
};

struct DisplayKeys {
  PointKeys red, green, blue, white;
  std::array<std::string_view, 3> gammas;
  std::string_view tableChannels, tableEntries, tableEntrySize, tableData;
  std::endian tableOrder;
};

inline constexpr DisplayKeys kParameterKeys = {
    .red = {kCMKeyRedX, kCMKeyRedY},
    .green = {kCMKeyGreenX, kCMKeyGreenY},
    .blue = {kCMKeyBlueX, kCMKeyBlueY},
    .white = {kCMKeyWhiteX, kCMKeyWhiteY},
    .gammas = {kCMKeyRedGamma, kCMKeyGreenGamma, kCMKeyBlueGamma},
    .tableChannels = kCMKeyTableChannels,
    .tableEntries = kCMKeyTableEntries,
    .tableEntrySize = kCMKeyTableEntrySize,
    .tableData = kCMKeyTableData,
    .tableOrder = std::endian::native};

// These answer nothing unless all of their keys are there.
std::optional<Chromaticity> ReadPoint(const PXDictionary& values, const PointKeys& keys);
std::optional<Phosphors> ReadPhosphors(const PXDictionary& values, const DisplayKeys& keys);

// Whether any key of the table is there.
bool MentionsTable(const PXDictionary& values, const DisplayKeys& keys);
// A table that is mentioned but unusable is reported on standard error.
std::optional<NativeTable> ReadTable(const PXDictionary& values, const DisplayKeys& keys);

// What only the caller's parameters have.
std::optional<Chromaticity> ReadWhite(const PXDictionary& parameters);
// Throws kCMBadParameter for an unknown name.
std::optional<Phosphors> ReadPhosphorSet(const PXDictionary& parameters);
std::optional<Vector3> ReadGammas(const PXDictionary& parameters);
uint16_t ReadTargetWhite(const PXDictionary& parameters);

// From the parameters alone. Throws kCMBadParameter when one is missing.
DisplayProfileSpec ReadDisplaySpec(const PXDictionary& parameters);

}  // namespace lumivane
