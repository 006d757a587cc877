// Gives texts that do not fit into a file specification (folders' paths, long names) a number.
//
// The number is a digest of the text, so processes agree on it without asking one another. The way
// back is a symbolic link, named by the number, in a folder that only the user can write: making a
// link is atomic, and needs no lock. When two texts meet on one number, the later takes the next
// of its own series of digests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumivane {

// Has 48 bits.
using NameNumber = uint64_t;
inline constexpr size_t kNameNumberDigits = 12;

// Every process of the user finds the number. Throws kCMAccessRefused where the user has no folder
// for the table, and the status of the failure where no table takes the number.
NameNumber RegisterName(const std::string& text);

// The number that RegisterName would give `text` now, worked out without registering anything: it
// leads back to the text only once something registers it.
NameNumber ProposedNumber(const std::string& text);

std::optional<std::string> FindName(NameNumber number);

// In kNameNumberDigits hexadecimal digits.
std::string NameNumberText(NameNumber number);

}  // namespace lumivane
