/*
 * Measures the heap in two ways: a replaced operator new adds up all the sizes asked for, which a
 * later delete does not lower, and the allocator's own statistics show what a living world keeps.
 */
#include "bench/memory.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constinit std::atomic<size_t> allocatedBytes = 0;

size_t BytesInUse() {
  const struct mallinfo2 heap = mallinfo2();
  // Large blocks that malloc maps separately are missing from uordblks.
  return heap.uordblks + heap.hblkhd;
}

}  // namespace

// These replace the standard ones in the library too. The array and nothrow forms call them.
void* operator new(size_t size) {
  allocatedBytes += size;
  // malloc(0) may return null, which would pass for a failure.
  void* block = std::malloc(std::max<size_t>(size, 1));
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace lumivane::bench {

size_t BytesAllocatedBy(const Work& work) {
  const size_t before = allocatedBytes;
  work();
  return allocatedBytes - before;
}

size_t BytesHeldByWorld(Profile source, Profile destination) {
  const size_t before = BytesInUse();
  const World world = MakeWorld(source, destination);
  return BytesInUse() - before;
}

}  // namespace lumivane::bench
