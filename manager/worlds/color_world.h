// The object behind a CMColorWorld.
#pragma once

#include <mutex>
#include <string_view>

#include "lumivane/worlds.h"
#include "manager/worlds/cmm_dispatch.h"
#include "platform/objects/containers.h"

struct CMColorWorldObject final : lumivane::Object {
  static constexpr PXTypeID kTypeID = kPXTypeColorWorld;

  // `instance` has been initialised.
  CMColorWorldObject(lumivane::OwnedCMM instance, CMFourCC inputSpace, CMFourCC outputSpace);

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

constexpr PXTypeID CMColorWorldGetTypeID() { return CMColorWorldObject::kTypeID; }

// Whether `world` is a colour world, and not NULL or another object.
inline bool IsColorWorld(CMColorWorld world) { return As<CMColorWorldObject>(world) != nullptr; }

// The caller owns the world.
CMColorWorld CMColorWorldCreate(OwnedCMM instance, CMFourCC inputSpace, CMFourCC outputSpace);

// Null or 0 for a null world. A space is a header's signature, or kCMClassNamedColor at an end that
// takes or gives the indices of named colours.
CMMInstanceRef CWGetColorWorldCMMInstanceRef(CMColorWorld world);
CMFourCC CWGetColorWorldInputSpace(CMColorWorld world);
CMFourCC CWGetColorWorldOutputSpace(CMColorWorld world);

}  // namespace lumivane
