#pragma once
// A quiet world for the fuzz targets that need the engine: the packaged assets of the source tree, a data
// folder and preference store of their own (in memory-backed storage when there is some, since some
// parsers save on every run), no log printing, and a fresh engine with one empty scene for each run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/app.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"

namespace halvik {

namespace fuzz_world {

inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::error_code error;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    auto dir = base / ("halvik-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
  }();
  return folder;
}

// Once per process: the data folder, the store and the log.
inline void Prepare() {
  static const bool prepared = [] {
    engine::Log::SetPrintEnabled(false);
    engine::App::SetDataDir(Folder() / "data");
    std::filesystem::create_directories(Folder() / "data");
    engine::Prefs::Open(Folder() / "data" / "prefs.db");
    // The engine's state exists before the exit handler is registered, so the handler runs first and
    // nothing is left alive for the static destructors.
    engine::Engine::Reset();
    engine::Scenes::CreateEmpty("Fuzz");
    std::atexit([] {
      engine::Engine::Reset();
      engine::Prefs::Close();
      std::error_code error;
      std::filesystem::remove_all(Folder(), error);
    });
    return true;
  }();
  (void)prepared;
}

// Each run starts from no objects, an empty scene and an empty store.
inline void FreshRun() {
  Prepare();
  engine::Engine::Reset();
  engine::Scenes::CreateEmpty("Fuzz");
  engine::Prefs::DeleteAll();
}

inline void WriteFile(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The input after its leading byte, which picks the parser.
inline std::string_view Rest(const std::uint8_t* data, std::size_t size) {
  return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
}

}  // namespace fuzz_world

}  // namespace halvik
