// Moving bytes between stores, and from a store to a flatten procedure.
#pragma once

#include <functional>

#include "manager/storage/accessor.h"

namespace lumivane {

// Within one store the ranges may overlap.
void IOCopyPartial(ProfileAccessor& source, ProfileAccessor& destination, uint32_t sourceOffset,
                   uint32_t destinationOffset, uint32_t count);

// Makes the destination equal to the source.
void IOCopy(ProfileAccessor& source, ProfileAccessor& destination);

// Both offer the rest again for as long as the procedure takes a part.
void IOFlattenData(CMFlattenUPP procedure, void* refCon, ByteView bytes);
void IOFlattenPartial(ProfileAccessor& source, uint32_t offset, CMFlattenUPP procedure,
                      void* refCon, uint32_t count);

// Makes `store` a profile of `size` bytes, which `fill` writes. A store that does not exist is
// created, and so is that of an access procedure when `isNew`; after a failure it is removed again,
// and a file that existed is as it was. An access procedure is left open unless `fill` closes it.
void FillStore(ProfileAccessor& store, uint32_t size, bool isNew,
               const std::function<void()>& fill);

}  // namespace lumivane
