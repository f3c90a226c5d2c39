#pragma once
// A fresh, empty packaged-data folder for one test: App::PackagedDir() points at it while the object
// lives; on destruction the previous folder comes back and this one is removed. The folder sits alone
// inside a private temporary folder, so a test can also put a file just outside it (parent()).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/app.h"

namespace testing_support {

class TempPackagedDir {
 public:
  TempPackagedDir() : previous_(engine::App::PackagedDir()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvik-packaged-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::filesystem::filesystem_error("mkdtemp", pattern, std::error_code());
    parent_ = pattern;
    path_ = parent_ / "packaged";
    std::filesystem::create_directories(path_);
    engine::App::SetPackagedDir(path_);
  }
  ~TempPackagedDir() {
    engine::App::SetPackagedDir(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(parent_, ignored);
  }
  TempPackagedDir(const TempPackagedDir&) = delete;
  TempPackagedDir& operator=(const TempPackagedDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The private folder around path(), removed with it.
  const std::filesystem::path& parent() const { return parent_; }

  // Writes `contents` to <path()>/<relative>, making its folders; returns the file's full path.
  std::filesystem::path Write(const std::filesystem::path& relative, std::string_view contents) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return file;
  }
  std::filesystem::path Write(const std::filesystem::path& relative, const std::vector<std::uint8_t>& bytes) const {
    return Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path parent_;
  std::filesystem::path path_;
};

}  // namespace testing_support
