// The object behind a CMColorWorld.
#pragma once

#include <mutex>
#include <string_view>

#include "lumivane/worlds.h"
#include "manager/worlds/chain_ends.h"
#include "manager/worlds/cmm_dispatch.h"
#include "platform/base/fork_handlers.h"
#include "platform/objects/containers.h"

// The object behind a CMColorWorld, which is its numbered handle (platform/objects/handles.h),
// never its address.
struct ColorWorld final : lumivane::Object {
  static constexpr PXTypeID kTypeID = kPXTypeColorWorld;

  // `instance` has been initialised.
  ColorWorld(lumivane::OwnedCMM instance, const lumivane::ChainEnds& ends);

  CMColorWorld Handle() const { return static_cast<CMColorWorld>(Object::Handle()); }
  lumivane::CMMInstanceRef Instance() const { return instance_.get(); }
  CMFourCC InputSpace() const { return ends_.input.space; }
  CMFourCC OutputSpace() const { return ends_.output.space; }
  const lumivane::ChainEnd& Input() const { return ends_.input; }
  const lumivane::ChainEnd& Output() const { return ends_.output; }

  // Asks the CMM for a value that the world does not hold. Null when there is none.
  Object* Property(PXString& key);
  // A null value removes the key.
  void SetProperty(std::string_view key, lumivane::Ref<Object> value);

  std::string DebugText() const override;

 private:
  // Held while the CMM is asked, or a second answer would free the first under the thread that has
  // borrowed it. Recursive, because the CMM answers through SetProperty.
  lumivane::StageMutex<lumivane::ForkStage::kWorldProperties, std::recursive_mutex>
      propertiesMutex_;
  lumivane::Ref<PXDictionary> properties_;  // null until the first is set
  lumivane::OwnedCMM instance_;             // closed before the properties go
  lumivane::ChainEnds ends_;
};

namespace lumivane {

constexpr PXTypeID CMColorWorldGetTypeID() { return ColorWorld::kTypeID; }

// The live colour world that `world` names; null for NULL, a disposed world or any other value.
inline ColorWorld* ValidWorld(CMColorWorld world) {
  return static_cast<ColorWorld*>(ResolveHandle(world, ColorWorld::kTypeID));
}

inline bool IsColorWorld(CMColorWorld world) { return ValidWorld(world) != nullptr; }

// The caller owns the world.
CMColorWorld CMColorWorldCreate(OwnedCMM instance, const ChainEnds& ends);

// Null or 0 for a null world. A space is a header's signature, or kCMClassNamedColor at an end that
// takes or gives the indices of named colours.
CMMInstanceRef CWGetColorWorldCMMInstanceRef(CMColorWorld world);
CMFourCC CWGetColorWorldInputSpace(CMColorWorld world);
CMFourCC CWGetColorWorldOutputSpace(CMColorWorld world);
// How the world's colour lists code Lab at each end; kLegacy for a null world.
LabCoding CWGetColorWorldInputLabCoding(CMColorWorld world);
LabCoding CWGetColorWorldOutputLabCoding(CMColorWorld world);

}  // namespace lumivane
