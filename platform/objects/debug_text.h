#pragma once

#include <string>

#include "platform/base/bytes.h"

namespace lumivane {

// A code as an object's debug text shows it.
inline std::string CodeText(CMFourCC code) {
  if (code == 0) return "0";
  std::string text = FourCCText(code);
  if (text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace lumivane
