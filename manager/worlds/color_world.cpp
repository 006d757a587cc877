/*
 * Answers the calls that read, use and dispose of a color world, turning each handle into its
 * object through ValidWorld before it touches anything. Colors to match or check go on to the CMM
 * instance that the world owns, while spaces and Lab codings come from the chain ends stored at
 * construction. Properties sit in a dictionary that the CMM fills on demand: a lookup that misses
 * calls the CMM with the world's handle, the CMM answers by setting the property, and the lookup
 * runs again.
 */
#include "manager/worlds/color_world.h"

#include <cstdio>

#include "platform/base/status.h"
#include "platform/objects/debug_text.h"
#include "platform/objects/values.h"

using namespace lumivane;

ColorWorld::ColorWorld(OwnedCMM instance, const ChainEnds& ends)
    : Object(kTypeID, Known::kByNumber), instance_(std::move(instance)), ends_(ends) {}

Object* ColorWorld::Property(PXString& key) {
  const std::scoped_lock lock(propertiesMutex_);
  // Reads properties_ afresh at each use, because the dictionary itself may be made while the CMM
  // is being asked.
  const auto stored = [&] { return properties_ ? properties_->Find(key.UTF8()) : nullptr; };
  if (stored() == nullptr) CallCMMSetProperties(Instance(), Handle(), &key);
  Object* value = stored();
  // A stored null object counts as found, so the CMM is not asked again, but the caller gets a
  // null pointer.
  return value != PXNullObject() ? value : nullptr;
}

void ColorWorld::SetProperty(std::string_view key, Ref<Object> value) {
  const std::scoped_lock lock(propertiesMutex_);
  if (!properties_) properties_ = MakeObject<PXDictionary>();
  properties_->Put(key, std::move(value));
}

std::string ColorWorld::DebugText() const {
  char text[128];
  // The strings from CodeText live until the call ends, so their c_str() pointers hold. Text
  // beyond 127 characters is cut.
  std::snprintf(text, sizeof text, "<CMColorWorld %p>{cmm=%s inSpace=%s outSpace=%s}",
                Object::Handle(), CodeText(GetCMMType(Instance())).c_str(),
                CodeText(InputSpace()).c_str(), CodeText(OutputSpace()).c_str());
  return text;
}

namespace lumivane {

CMColorWorld CMColorWorldCreate(OwnedCMM instance, const ChainEnds& ends) {
  // Detach leaves the new object's reference with the caller; otherwise the world would be
  // released before its handle came back. CWDisposeColorWorld gives that reference up.
  return MakeObject<ColorWorld>(std::move(instance), ends).Detach()->Handle();
}

CMMInstanceRef CWGetColorWorldCMMInstanceRef(CMColorWorld world) {
  const ColorWorld* valid = ValidWorld(world);
  return valid != nullptr ? valid->Instance() : nullptr;
}

CMFourCC CWGetColorWorldInputSpace(CMColorWorld world) {
  const ColorWorld* valid = ValidWorld(world);
  return valid != nullptr ? valid->InputSpace() : 0;
}

CMFourCC CWGetColorWorldOutputSpace(CMColorWorld world) {
  const ColorWorld* valid = ValidWorld(world);
  return valid != nullptr ? valid->OutputSpace() : 0;
}

LabCoding CWGetColorWorldInputLabCoding(CMColorWorld world) {
  const ColorWorld* valid = ValidWorld(world);
  return valid != nullptr ? valid->Input().lab : LabCoding::kLegacy;
}

LabCoding CWGetColorWorldOutputLabCoding(CMColorWorld world) {
  const ColorWorld* valid = ValidWorld(world);
  return valid != nullptr ? valid->Output().lab : LabCoding::kLegacy;
}

}  // namespace lumivane

void CWDisposeColorWorld(CMColorWorld world) {
  if (ColorWorld* valid = ValidWorld(world)) valid->Release();
}

CMStatus CMGetCWInfo(CMColorWorld world, CMColorWorldInfo* info) {
  // A refused call leaves `info` untouched. On success the second entry is zero, since a world
  // holds a single CMM instance.
  const ColorWorld* valid = ValidWorld(world);
  if (valid == nullptr || info == nullptr) return kCMBadParameter;
  *info = {1, {{GetCMMType(valid->Instance()), GetCMMVersion(valid->Instance())}, {0, 0}}};
  return kCMSuccess;
}

PXObjectRef _CWColorWorldGetProperty(CMColorWorld world, PXStringRef key) {
  ColorWorld* valid = ValidWorld(world);
  if (valid == nullptr || As<PXString>(key) == nullptr) return nullptr;
  return GuardedValue([&] { return HandleOf(valid->Property(*key)); });
}

void _CWColorWorldSetProperty(CMColorWorld world, PXStringRef key, PXObjectRef value) {
  ColorWorld* valid = ValidWorld(world);
  if (valid == nullptr || As<PXString>(key) == nullptr) return;
  // The dictionary gets a reference of its own, so the caller keeps the one it has.
  Guarded([&] { valid->SetProperty(key->UTF8(), Ref<Object>::Share(Object::FromHandle(value))); });
}

CMStatus CWMatchColors(CMColorWorld world, CMColor* colors, uint32_t count) {
  const ColorWorld* valid = ValidWorld(world);
  if (valid == nullptr || colors == nullptr) return kCMBadParameter;
  return Guarded([&] { return CallCMMMatchColors(valid->Instance(), colors, count); });
}

CMStatus CWCheckColors(CMColorWorld world, CMColor* colors, uint32_t count, uint8_t* result) {
  const ColorWorld* valid = ValidWorld(world);
  if (valid == nullptr || colors == nullptr || result == nullptr) return kCMBadParameter;
  return Guarded([&] { return CallCMMCheckColors(valid->Instance(), colors, count, result); });
}
