/*
 * Starts the colour utility, at a certain pane if the caller asks for one.
 */
#include <array>

#include "lumivane/defaults.h"
#include "platform/base/bytes.h"
#include "platform/base/status.h"
#include "platform/launcher/launcher.h"

using namespace lumivane;

CMStatus CMLaunchControlPanel(uint32_t pane) {
  // The pane is the index, so the order must follow the pane constants.
  constexpr std::array<CMFourCC, kCMPaneCalculator + 1> kPaneCodes = {
      0, FourCC("pAid"), FourCC("prfs"), FourCC("devs"), FourCC("fltr"), FourCC("calc")};
  constexpr CMFourCC kParameterType = FourCC("long");

  if (pane >= kPaneCodes.size()) return kCMBadParameter;
  // Stays empty for kCMPaneAny, and the application is then started without a parameter.
  std::optional<LaunchParameter> parameter;
  if (pane != kCMPaneAny) parameter = {kParameterType, kPaneCodes[pane]};
  return Guarded([&] { LaunchApplication(FindApplication(kCMColorUtilityIdentifier), parameter); });
}
