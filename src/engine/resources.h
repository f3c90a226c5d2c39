#pragma once
// Packaged resources by resource path: "Config/MainTemplate" is a file below assets/resources/ whose name
// is the path plus one of the extensions the kind allows (.txt, .bytes, .json for text).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
 public:
  static std::filesystem::path Root();  // App::PackagedDir() / "resources"
  // The resource's file, if one exists for the path with any of the extensions tried in order.
  static std::optional<std::filesystem::path> Find(std::string_view path,
                                                   std::initializer_list<std::string_view> extensions);
  static std::optional<std::string> LoadText(std::string_view path);
  static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path);
};

}  // namespace engine
