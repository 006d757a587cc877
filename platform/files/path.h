// The parts of a path.
#pragma once

#include <string>
#include <string_view>

namespace lumivane {

// What follows the last slash.
inline std::string_view NameOfPath(std::string_view path) {
  return path.substr(path.rfind('/') + 1);
}

// What precedes it: "." without one, "/" for an item of the root.
inline std::string FolderOfPath(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

inline std::string JoinPath(std::string folder, std::string_view name) {
  if (!folder.ends_with('/')) folder += '/';
  folder += name;
  return folder;
}

// From the last dot, unless that begins the name; else empty.
inline std::string_view ExtensionOfName(std::string_view name) {
  const size_t dot = name.rfind('.');
  return name.substr(dot == 0 || dot == std::string_view::npos ? name.size() : dot);
}

// Follows aliases.
bool PathExists(const std::string& path);

// Absolute, and free of aliases, dots and extra slashes as far as the path exists.
std::string CanonicalPath(const std::string& path);

}  // namespace lumivane
