#include "manager/worlds/color_world.h"

#include <cstdio>

#include "platform/base/status.h"
#include "platform/objects/debug_text.h"
#include "platform/objects/values.h"

using namespace lumivane;

CMColorWorldObject::CMColorWorldObject(OwnedCMM instance, CMFourCC inputSpace, CMFourCC outputSpace)
    : Object(kTypeID),
      instance_(std::move(instance)),
      inputSpace_(inputSpace),
      outputSpace_(outputSpace) {}

Object* CMColorWorldObject::Property(PXString& key) {
  const std::scoped_lock lock(propertiesMutex_);
  const auto stored = [&] { return properties_ ? properties_->Find(key.UTF8()) : nullptr; };
  if (stored() == nullptr) CallCMMSetProperties(Instance(), this, &key);
  Object* value = stored();
  return value != PXNullObject() ? value : nullptr;
}

void CMColorWorldObject::SetProperty(std::string_view key, Ref<Object> value) {
  const std::scoped_lock lock(propertiesMutex_);
  if (!properties_) properties_ = MakeObject<PXDictionary>();
  properties_->Put(key, std::move(value));
}

std::string CMColorWorldObject::DebugText() const {
  char text[128];
  std::snprintf(text, sizeof text, "<CMColorWorld %p>{cmm=%s inSpace=%s outSpace=%s}",
                static_cast<const void*>(this), CodeText(GetCMMType(Instance())).c_str(),
                CodeText(inputSpace_).c_str(), CodeText(outputSpace_).c_str());
  return text;
}

namespace lumivane {

CMColorWorld CMColorWorldCreate(OwnedCMM instance, CMFourCC inputSpace, CMFourCC outputSpace) {
  return MakeObject<CMColorWorldObject>(std::move(instance), inputSpace, outputSpace).Detach();
}

CMMInstanceRef CWGetColorWorldCMMInstanceRef(CMColorWorld world) {
  return world != nullptr ? world->Instance() : nullptr;
}

CMFourCC CWGetColorWorldInputSpace(CMColorWorld world) {
  return world != nullptr ? world->InputSpace() : 0;
}

CMFourCC CWGetColorWorldOutputSpace(CMColorWorld world) {
  return world != nullptr ? world->OutputSpace() : 0;
}

}  // namespace lumivane

void CWDisposeColorWorld(CMColorWorld world) { PXRelease(world); }

CMStatus CMGetCWInfo(CMColorWorld world, CMColorWorldInfo* info) {
  if (!IsColorWorld(world) || info == nullptr) return kCMBadParameter;
  *info = {1, {{GetCMMType(world->Instance()), GetCMMVersion(world->Instance())}, {0, 0}}};
  return kCMSuccess;
}

PXObjectRef _CWColorWorldGetProperty(CMColorWorld world, PXStringRef key) {
  if (!IsColorWorld(world) || As<PXString>(key) == nullptr) return nullptr;
  return GuardedValue([&] { return world->Property(*key); });
}

void _CWColorWorldSetProperty(CMColorWorld world, PXStringRef key, PXObjectRef value) {
  if (!IsColorWorld(world) || As<PXString>(key) == nullptr) return;
  Guarded([&] { world->SetProperty(key->UTF8(), Ref<Object>::Share(Object::FromHandle(value))); });
}

CMStatus CWMatchColors(CMColorWorld world, CMColor* colors, uint32_t count) {
  if (!IsColorWorld(world) || colors == nullptr) return kCMBadParameter;
  return Guarded([&] { return CallCMMMatchColors(world->Instance(), colors, count); });
}

CMStatus CWCheckColors(CMColorWorld world, CMColor* colors, uint32_t count, uint8_t* result) {
  if (!IsColorWorld(world) || colors == nullptr || result == nullptr) return kCMBadParameter;
  return Guarded([&] { return CallCMMCheckColors(world->Instance(), colors, count, result); });
}
