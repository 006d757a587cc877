#pragma once

#include "lumivane/objects.h"
#include "platform/base/counted_ptr.h"

namespace lumivane {

struct ObjectCounting {
  static void Retain(PXObjectRef object) { PXRetain(object); }
  static void Release(PXObjectRef object) { PXRelease(object); }
};

// Owns a reference to an object. The type may be opaque, as a profile is to the built-in CMM.
template <class T>
using Ref = CountedPtr<T, ObjectCounting>;

}  // namespace lumivane
