#include "platform/base/icc_layout.h"

#include <cstddef>

#include "platform/base/bytes.h"

namespace lumivane {
namespace {

// Reverses each `Word` in the header's bytes from `begin` up to `end`.
template <class Word>
void SwapWords(icHeader& header, size_t begin, size_t end) {
  auto* bytes = reinterpret_cast<uint8_t*>(&header);
  for (size_t at = begin; at < end; at += sizeof(Word)) {
    Store(bytes + at, LoadBigEndian<Word>(bytes + at));
  }
}

}  // namespace

void SwapProfileHeader(icHeader& header) {
  SwapWords<uint32_t>(header, 0, offsetof(icHeader, date));
  SwapWords<uint16_t>(header, offsetof(icHeader, date), offsetof(icHeader, magic));
  SwapWords<uint32_t>(header, offsetof(icHeader, magic), offsetof(icHeader, profileID));
}

}  // namespace lumivane
