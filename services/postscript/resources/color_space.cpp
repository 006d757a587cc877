// Which kind of colour-space array a profile gets.
#include "manager/profile/profile.h"
#include "manager/profile/simple_tags.h"
#include "services/postscript/input/tags.h"
#include "services/postscript/resources/color_space_arrays.h"
#include "services/postscript/resources/generators.h"
#include "services/postscript/resources/stored.h"

namespace lumivane::postscript {
namespace {

// Other classes, such as device links, are refused even if they carry a stored array, because this
// is tested before the stored one is looked for.
bool CanBeSource(CMFourCC deviceClass) {
  return deviceClass == kCMClassInput || deviceClass == kCMClassDisplay ||
         deviceClass == kCMClassColorSpace || deviceClass == kCMClassOutput;
}

bool HasColorants(CMProfileRef profile) {
  return HasTag(profile, kCMTagRedColorant) && HasTag(profile, kCMTagGreenColorant) &&
         HasTag(profile, kCMTagBlueColorant);
}

void SendDeviceSpace(Writer& out, CMProfileRef profile, const icHeader& header, Encoding encoding) {
  // Must come before IntentIndex, which picks the table by this value.
  Require(header.renderingIntent <= kCMIntentAbsolute, kCMMalformedProfile);
  const icTagSignature table = SourceTableTag(profile, IntentIndex(header.renderingIntent));
  const bool hasTable = HasTag(profile, table);

  if (header.dataSpace == kCMSpaceGray) {
    // A gray profile can do with its curve alone, but a table for the intent is preferred when
    // both are there.
    Require(hasTable || HasTag(profile, kCMTagGrayCurve), kCMMalformedProfile);
    out.Enclose([&] { CreateMonoCS(out, profile, hasTable ? table : kCMTagGrayCurve); });
  } else if (hasTable) {
    // No channels means a data space that the table arrays cannot take. Asking before Enclose
    // refuses it with nothing sent.
    Require(TableChannels(header.dataSpace) != 0, kCMMalformedProfile);
    out.Enclose([&] {
      if (header.connectionSpace == kCMSpaceLab) {
        return CreateDEFGLabCS(out, profile, table, encoding);
      }
      Require(header.connectionSpace == kCMSpaceXYZ, kCMMalformedProfile);
      CreateDEFGXYZCS(out, profile, table, encoding);
    });
  } else {
    // Without a table the profile has to be described by a matrix, which is made of all three
    // colorants.
    Require(HasColorants(profile), kCMMalformedProfile);
    out.Enclose([&] { CreateRGBCS(out, profile); });
  }
}

}  // namespace

void _eCMMGetPS2ColorSpace(CMProfileRef source, uint32_t flags, Writer& out) {
  const Encoding encoding = EncodingOf(flags);
  const icHeader header = ReadHeader(source);
  Require(GetProfileMajorVersion(source) == kCMProfileVersion2 && CanBeSource(header.deviceClass),
          kCMMalformedProfile);
  // An array stored in the profile wins over a built one, whatever the data space. Only when none
  // was sent does the choice below matter.
  if (SendStoredPostScript(out, source, kCMTagPostScriptColorSpace, encoding)) return;

  // Lab data in a colour-space profile follows from the definition of Lab, so no table is looked
  // up.
  if (header.deviceClass == kCMClassColorSpace && header.dataSpace == kCMSpaceLab) {
    out.Enclose([&] { CreateLabCS(out, source); });
  } else {
    SendDeviceSpace(out, source, header, encoding);
  }
}

}  // namespace lumivane::postscript
