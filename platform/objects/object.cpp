#include "platform/objects/object.h"

#include "platform/base/immortal.h"
#include "platform/base/status.h"
#include "platform/objects/values.h"

using namespace lumivane;

namespace {

struct NullObject final : Object {
  NullObject() : Object(kPXTypeNull) {}
  std::string DebugText() const override { return "<null>"; }
};

}  // namespace

PXObjectRef PXNullObject() {
  static Immortal<NullObject> object;
  return &*object;
}

namespace {

// The null object lives in static storage, so a release too many must not end it.
bool Counted(PXObjectRef object) {
  return object != nullptr && Object::FromHandle(object)->TypeID() != kPXTypeNull;
}

}  // namespace

PXObjectRef PXRetain(PXObjectRef object) {
  if (Counted(object)) Object::FromHandle(object)->Retain();
  return object;
}

void PXRelease(PXObjectRef object) {
  if (Counted(object)) Object::FromHandle(object)->Release();
}

uint32_t PXReferenceCount(PXObjectRef object) {
  return object != nullptr ? Object::FromHandle(object)->ReferenceCount() : 0;
}

PXTypeID PXTypeOf(PXObjectRef object) {
  return object != nullptr ? Object::FromHandle(object)->TypeID() : kPXTypeNone;
}

CMBoolean PXSameValue(PXObjectRef first, PXObjectRef second) {
  if (first == second) return true;
  return PXTypeOf(first) == PXTypeOf(second) &&
         Object::FromHandle(first)->SameValue(*Object::FromHandle(second));
}

PXStringRef PXCopyDebugText(PXObjectRef object) {
  if (object == nullptr) return nullptr;
  return GuardedValue([&] { return MakeString(Object::FromHandle(object)->DebugText()).Detach(); });
}
