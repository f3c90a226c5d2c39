#include "app/startup_watch.h"

#include <exception>
#include <filesystem>

#include "app/game_application.h"
#include "data/config_manager.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace halvik {

StartupWatch::StartupWatch() {
  sink_ = engine::Log::AddSink([this](const engine::LogEntry& entry) {
    if (entry.level == engine::LogLevel::Error) Fail(entry.text);
  });
  // A missing catalogue reads as an empty one, and only each asset that is then not found is reported.
  std::filesystem::path catalog = engine::App::PackagedDir() / "catalog.json";
  std::error_code error;
  if (!std::filesystem::is_regular_file(catalog, error)) Fail("the asset catalogue '" + catalog.string() + "' is missing");
}

StartupWatch::~StartupWatch() { Stop(); }

void StartupWatch::Fail(const std::string& problem) {
  if (problem_.empty()) problem_ = problem;
}

void StartupWatch::Stop() {
  if (sink_ != 0) engine::Log::RemoveSink(sink_);
  sink_ = 0;
}

void StartupWatch::CheckFirstScene() {
  if (!GameApplication::HasInstance()) Fail("the first scene has no application root");
  // Tables parse on their first lookup, which may come long after start-up; parse them all now, after the
  // root has set the language.
  ConfigManager::Initialize();
  for (const ConfigTableInfo& table : ConfigManager::Tables()) {
    try {
      table.serialize();
    } catch (const std::exception& failure) {
      Fail("the table " + std::string(table.name) + " cannot be read: " + failure.what());
    }
  }
}

void StartupWatch::AfterFrame() {
  if (sink_ == 0 || failed()) return;
  // The first scene loads at the end of the first frame.
  if (!checked_) {
    checked_ = true;
    CheckFirstScene();
    if (failed()) return;
  }
  const engine::Scene* active = engine::Scenes::Active();
  if (active && active->name() == GameApplication::StartupScene && !GameApplication::IsLoadingRes) Stop();
}

}  // namespace halvik
