// The displays, each of which is a file (see lumivane/displays.h).
#pragma once

#include <array>
#include <variant>
#include <vector>

#include "lumivane/displays.h"
#include "platform/objects/containers.h"

namespace lumivane {

// The identification data under the kPXDisplay keys, of whatever types the file gives them. Null
// when there is none, or the file is damaged.
Ref<PXDictionary> CopyDisplayInformation(uint32_t displayID);

inline constexpr size_t kDisplayChannels = 3;

struct TransferCurve {
  float minimum = 0;
  float maximum = 1;
  float gamma = 1;
};

// Red, green and blue. The default formula is the identity; tables have one length.
using TransferFormula = std::array<TransferCurve, kDisplayChannels>;
using TransferTables = std::array<std::vector<float>, kDisplayChannels>;
using Transfer = std::variant<TransferFormula, TransferTables>;

enum class TransferOption { kNone = 0, kFromProfile = 2 };

// Throws kCMPreferencesNotWritten.
void SetDisplayTransfer(uint32_t displayID, const Transfer& transfer, TransferOption option);

// The identity for a display that has no sound one.
Transfer GetDisplayTransfer(uint32_t displayID);

// A formula is sampled.
TransferTables TabulateTransfer(const Transfer& transfer);

}  // namespace lumivane
