/*
 * Prints each figure on a line of its own and counts, across all headings, the targets set and
 * met, which Summary prints at the end.
 */
#include "bench/report.h"

#include <cstdio>

namespace lumivane::bench {

void Report::Heading(const std::string& text) { std::printf("\n%s\n", text.c_str()); }

void Report::AtMost(const std::string& name, double figure, std::optional<double> target) {
  // Compared with an empty target this is false, and the same test in AtLeast is true. Line
  // ignores the result then.
  Line(name, figure, "at most", target, figure <= target);
}

void Report::AtLeast(const std::string& name, double figure, std::optional<double> target) {
  Line(name, figure, "at least", target, figure >= target);
}

void Report::Line(const std::string& name, double figure, const char* relation,
                  std::optional<double> target, bool met) {
  std::printf("  %-36s %7.2f", name.c_str(), figure);
  if (target) {
    std::printf("   %-8s %-5g %s", relation, *target, met ? "ok" : "MISSED");
    ++targets_;
    if (met) ++met_;
  }
  std::printf("\n");
}

void Report::Summary() const { std::printf("\n%d of %d targets met.\n", met_, targets_); }

}  // namespace lumivane::bench
