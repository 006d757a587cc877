/*
 * Fills in the marks for a new profile, reads the clock into a profile date and turns such a date
 * into a notice. Year 0 links the last two: LocalTime returns all zeros when it fails, and
 * RightsNotice then writes a fixed year instead.
 */
#include "platform/base/stamps.h"

#include <ctime>
#include <string_view>

#include "platform/math/adaptation.h"

namespace lumivane {
namespace {

// Begins the rights notice of every new profile; the year follows.
constexpr std::string_view kNoticePrefix = "Copyright Zelph ";
// RightsNotice appends the year directly, so the prefix must bring its own space.
static_assert(kNoticePrefix.size() <= 30 && kNoticePrefix.ends_with(' '));

}  // namespace

icHeader OwnHeader(uint32_t version, CMFourCC deviceClass, CMFourCC dataSpace,
                   CMFourCC connectionSpace) {
  // Value-initialised, so the fields not set below stay 0.
  icHeader header{};
  header.cmmType = kCMBuiltInCMM;
  header.version = version;
  header.deviceClass = deviceClass;
  header.dataSpace = dataSpace;
  header.connectionSpace = connectionSpace;
  header.magic = kCMProfileMagic;
  header.platform = kCMPlatformSignature;
  header.illuminant = kFixedD50;
  header.creator = kCMBuiltInCMM;
  return header;
}

CMDateTime LocalTime() {
  constexpr int kFirstYear = 1900;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  const auto word = [](int value) { return static_cast<uint16_t>(value); };
  // tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 becomes 2024 and 1.
  return {word(local.tm_year + kFirstYear),
          word(local.tm_mon + 1),
          word(local.tm_mday),
          word(local.tm_hour),
          word(local.tm_min),
          word(local.tm_sec)};
}

std::string RightsNotice(const CMDateTime& date) {
  return std::string(kNoticePrefix) + (date.year != 0 ? std::to_string(date.year) : "1999");
}

}  // namespace lumivane
