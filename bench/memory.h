// What the library takes from the heap.
#pragma once

#include <cstddef>

#include "bench/timings.h"
#include "bench/worlds.h"

namespace lumivane::bench {

// All that `new` hands out while `work` runs, freed again or not.
size_t BytesAllocatedBy(const Work& work);

// What stays allocated as long as a world lives.
size_t BytesHeldByWorld(Profile source, Profile destination);

}  // namespace lumivane::bench
