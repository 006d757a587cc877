/*
 * Hands out zeroed blocks within a budget and keeps them on a ring, so that whatever is left can
 * be released together. A Block header lies before the memory the caller sees; New returns the
 * address after it and Delete steps back to it. CMMBase turns a null from New into kCMOutOfMemory.
 */
#include "cmm/core/runtime/memory.h"

#include <cstring>
#include <new>

#include "platform/base/numeric.h"

namespace lumivane::cmm {

void* CMMMemMgr::New(size_t size, const char* name) {
  const size_t total = CheckedAdd(size, sizeof(Block), kCMOutOfMemory);
  if (size > budget_ - spent_) return nullptr;
  void* allocation = ::operator new(total, std::nothrow);
  if (allocation == nullptr) return nullptr;
  spent_ += size;

  // Joins the ring at its tail, just before the anchor `ring_`.
  auto* block = ::new (allocation) Block{&ring_, ring_.previous, name};
  block->previous->next = block;
  ring_.previous = block;
  return std::memset(static_cast<void*>(block + 1), 0, size);
}

void CMMMemMgr::Delete(void* memory) noexcept {
  if (memory == nullptr) return;
  Block* block = static_cast<Block*>(memory) - 1;
  block->previous->next = block->next;
  block->next->previous = block->previous;
  ::operator delete(block);
}

uint32_t CMMMemMgr::FlushStorage() noexcept {
  uint32_t count = 0;
  // Delete unlinks the front block, so the loop ends when the anchor points to itself. Storage is
  // released without running destructors.
  for (; ring_.next != &ring_; ++count) Delete(ring_.next + 1);
  return count;
}

void* CMMBase::NewInternal(size_t size, CMMMemMgr& memory, const char* name) {
  void* block = memory.New(size, name);
  Require(block != nullptr, kCMOutOfMemory);
  return block;
}

void* CMMBase::operator new(size_t size, void* buffer, size_t bufferSize) {
  Require(bufferSize == 0 || bufferSize >= size, kCMStorageTooSmall);
  return buffer;
}

void CMMCounted::RemRef() {
  // An object whose count is already zero is left alone.
  if (references_ != 0 && --references_ == 0) delete this;
}

}  // namespace lumivane::cmm
