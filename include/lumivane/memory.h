/** @file Memory that the library can resize: what pointer and handle locations are made of.
 *
 *  A block stays where it is; the bytes of a handle may move whenever it grows. New bytes are zero.
 *  The calls are thread-safe, and they recognise memory that did not come from them.
 */
#ifndef LUMIVANE_MEMORY_H
#define LUMIVANE_MEMORY_H

#include "lumivane/base.h"
#include "lumivane/location.h"

LUMIVANE_BEGIN_DECLS

/** A block of `size` bytes, to be given to PXBlockDispose; NULL when memory is short. */
LUMIVANE_API void* PXBlockNew(size_t size);
/** Frees a block. Any other address is left alone. */
LUMIVANE_API void PXBlockDispose(void* block);
/** The block's size. @return 0, kCMBadParameter, or kCMBadAddress when it is not a block. */
LUMIVANE_API CMStatus PXBlockMeasure(const void* block, size_t* size);
/** Resizes the block where it is.
 *  @return 0, kCMBadAddress, or kCMOutOfMemory for more than the size it was made with. */
LUMIVANE_API CMStatus PXBlockResize(void* block, size_t size);

/** A handle to `size` bytes, to be given to PXHandleDispose; NULL when memory is short. */
LUMIVANE_API PXHandle PXHandleNew(size_t size);
/** Frees a handle and its bytes. Any other address is left alone. */
LUMIVANE_API void PXHandleDispose(PXHandle handle);
/** The handle's size. @return 0, kCMBadParameter, or kCMDamagedHandle when it is not a handle. */
LUMIVANE_API CMStatus PXHandleMeasure(PXHandle handle, size_t* size);
/** Resizes the handle, which may change `*handle`.
 *  @return 0, kCMDamagedHandle, or kCMOutOfMemory, also when pinned bytes would have to move. */
LUMIVANE_API CMStatus PXHandleResize(PXHandle handle, size_t size);
/** Keeps the handle's bytes from moving, or lets them again. @return 0, or kCMDamagedHandle. */
LUMIVANE_API CMStatus PXHandlePin(PXHandle handle, CMBoolean pinned);
/** Whether the handle's bytes are kept from moving. */
LUMIVANE_API CMBoolean PXHandleIsPinned(PXHandle handle);

LUMIVANE_END_DECLS

#endif /* LUMIVANE_MEMORY_H */
