// Prints figures beside their targets.
#pragma once

#include <optional>
#include <string>

namespace lumivane::bench {

class Report {
 public:
  static void Heading(const std::string& text);

  // Without a target a figure is only shown.
  void AtMost(const std::string& name, double figure, std::optional<double> target);
  void AtLeast(const std::string& name, double figure, std::optional<double> target);

  void Summary() const;

 private:
  void Line(const std::string& name, double figure, const char* relation,
            std::optional<double> target, bool met);

  int targets_ = 0;
  int met_ = 0;
};

}  // namespace lumivane::bench
