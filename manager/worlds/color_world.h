// The object behind a CMColorWorld.
#pragma once

#include <mutex>
#include <string_view>

#include "lumivane/worlds.h"
#include "manager/worlds/cmm_dispatch.h"
#include "platform/objects/containers.h"

// The object behind a CMColorWorld, which is its numbered handle (platform/objects/handles.h),
// never its address.
struct ColorWorld final : lumivane::Object {
  static constexpr PXTypeID kTypeID = kPXTypeColorWorld;

  // `instance` has been initialised.
  ColorWorld(lumivane::OwnedCMM instance, CMFourCC inputSpace, CMFourCC outputSpace);

  CMColorWorld Handle() const { return static_cast<CMColorWorld>(Object::Handle()); }
  lumivane::CMMInstanceRef Instance() const { return instance_.get(); }
  CMFourCC InputSpace() const { return inputSpace_; }
  CMFourCC OutputSpace() const { return outputSpace_; }

  // Asks the CMM for a value that the world does not hold. Null when there is none.
  Object* Property(PXString& key);
  // A null value removes the key.
  void SetProperty(std::string_view key, lumivane::Ref<Object> value);

  std::string DebugText() const override;

 private:
  // Held while the CMM is asked, or a second answer would free the first under the thread that has
  // borrowed it. Recursive, because the CMM answers through SetProperty.
  std::recursive_mutex propertiesMutex_;
  lumivane::Ref<PXDictionary> properties_;  // null until the first is set
  lumivane::OwnedCMM instance_;             // closed before the properties go
  CMFourCC inputSpace_;
  CMFourCC outputSpace_;
};

namespace lumivane {

constexpr PXTypeID CMColorWorldGetTypeID() { return ColorWorld::kTypeID; }

// The live colour world that `world` names; null for NULL, a disposed world or any other value.
inline ColorWorld* ValidWorld(CMColorWorld world) {
  return static_cast<ColorWorld*>(ResolveHandle(world, ColorWorld::kTypeID));
}

inline bool IsColorWorld(CMColorWorld world) { return ValidWorld(world) != nullptr; }

// The caller owns the world.
CMColorWorld CMColorWorldCreate(OwnedCMM instance, CMFourCC inputSpace, CMFourCC outputSpace);

// Null or 0 for a null world. A space is a header's signature, or kCMClassNamedColor at an end that
// takes or gives the indices of named colours.
CMMInstanceRef CWGetColorWorldCMMInstanceRef(CMColorWorld world);
CMFourCC CWGetColorWorldInputSpace(CMColorWorld world);
CMFourCC CWGetColorWorldOutputSpace(CMColorWorld world);

}  // namespace lumivane
