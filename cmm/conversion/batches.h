// Converts entries in two steps, a batch at a time.
//
// Where the second step reads tables at places that the first has to work out, one loop for both
// spends its time waiting. Two short loops keep the processor busy, and the batch stays in its
// nearest cache.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace lumivane::cmm {

inline constexpr size_t kBatchEntries = 64;

// Calls `prepare(entry, note)` and later `finish(note, entry)` for each of `count` entries that lie
// `stride` words apart.
template <class Note, class Word, class Prepare, class Finish>
[[gnu::always_inline]] inline void ConvertInBatches(Word* entries, size_t stride, size_t count,
                                                    Prepare prepare, Finish finish) {
  std::array<Note, kBatchEntries> batch;
  while (count != 0) {
    const size_t size = std::min(count, kBatchEntries);
#pragma GCC unroll 2
    for (size_t i = 0; i < size; ++i) prepare(entries + i * stride, batch[i]);
#pragma GCC unroll 2
    for (size_t i = 0; i < size; ++i) finish(batch[i], entries + i * stride);
    entries += size * stride;
    count -= size;
  }
}

}  // namespace lumivane::cmm
