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
Object* Counted(PXObjectRef handle) {
  Object* object = Object::FromHandle(handle);
  return object != nullptr && object->TypeID() != kPXTypeNull ? object : nullptr;
}

}  // namespace

PXObjectRef PXRetain(PXObjectRef handle) {
  if (Object* object = Counted(handle)) object->Retain();
  return handle;
}

void PXRelease(PXObjectRef handle) {
  if (Object* object = Counted(handle)) object->Release();
}

uint32_t PXReferenceCount(PXObjectRef handle) {
  const Object* object = Object::FromHandle(handle);
  return object != nullptr ? object->ReferenceCount() : 0;
}

PXTypeID PXTypeOf(PXObjectRef handle) {
  const Object* object = Object::FromHandle(handle);
  return object != nullptr ? object->TypeID() : kPXTypeNone;
}

CMBoolean PXSameValue(PXObjectRef first, PXObjectRef second) {
  const Object* one = Object::FromHandle(first);
  const Object* other = Object::FromHandle(second);
  if (one == other) return one != nullptr || first == second;
  return one != nullptr && other != nullptr && one->TypeID() == other->TypeID() &&
         one->SameValue(*other);
}

PXStringRef PXCopyDebugText(PXObjectRef handle) {
  const Object* object = Object::FromHandle(handle);
  if (object == nullptr) return nullptr;
  return GuardedValue([&] { return MakeString(object->DebugText()).Detach(); });
}
