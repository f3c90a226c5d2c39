/*
 * Answers questions about the running application from one shared state object and passes focus,
 * pause and quit events on to components. The folder and language getters try an explicit override
 * first, then environment variables, then a built-in fallback. Focus and pause changes store the
 * new flag, save the preferences when focus is lost or a pause begins, and then broadcast;
 * NotifyQuit broadcasts first and saves last. Quit itself ends nothing: it raises a flag that
 * stays up until ClearQuitRequest lowers it.
 */
#include "engine/app.h"

#include <cstdlib>
#include <optional>
#include <system_error>

#include "engine/component.h"
#include "engine/guard.h"
#include "engine/lifecycle.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/reset_registry.h"

namespace engine {
namespace {

struct AppState {
  // An empty optional means no override has been set. dataDir also keeps the default once DataDir
  // has worked it out, whereas packagedDir holds nothing but an explicit override.
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> packagedDir;
  std::optional<std::string> language;
  int targetFrameRate = -1;
  bool quitRequested = false;
  bool focused = true;
  bool paused = false;
  std::vector<std::string> openedUrls;
};

// Built on first call, so it is ready even for code that runs during static initialisation.
AppState& State() {
  static AppState state;
  return state;
}

std::filesystem::path DefaultDataDir() {
  // The extra *dir test treats a variable that is set but empty as unset. This folder is used
  // exactly as given, while the XDG and HOME branches append the application's own subfolder.
  if (const char* dir = std::getenv("HALVIK_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "halvik-moto";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "halvik-moto";
  return std::filesystem::temp_directory_path() / "halvik-moto";
}

// The packaged data shipped with the executable: assets/ beside it (a build tree, an unpacked folder),
// else ../share/halvik-moto/ (an installed copy). Found once; the executable does not move while it runs.
const std::filesystem::path& ShippedDir() {
  static const std::filesystem::path dir = [] {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link can't be read, the current directory stands in for the executable's folder.
    std::filesystem::path bin = error ? std::filesystem::current_path(error) : exe.parent_path();
    std::filesystem::path beside = bin / "assets";
    // Normalising is purely textual: /usr/bin becomes /usr/share/halvik-moto. This path is
    // returned without checking that it exists.
    std::filesystem::path installed = (bin / ".." / "share" / "halvik-moto").lexically_normal();
    if (std::filesystem::is_directory(beside, error)) return beside;
    return installed;
  }();
  return dir;
}

// Maps the POSIX locale's language code onto the English language names the game's tables use.
std::string LanguageFromLocale(std::string_view locale) {
  struct Entry {
    std::string_view prefix;
    std::string_view name;
  };
  // The first matching prefix wins, so the regional zh entries must stay ahead of plain zh.
  // "zh_TW.UTF-8" gives ChineseTraditional, "zh_CN.UTF-8" falls through to ChineseSimplified, and
  // "C" matches nothing and gives English.
  static constexpr Entry kLanguages[] = {
      {"zh_TW", "ChineseTraditional"}, {"zh_HK", "ChineseTraditional"}, {"zh", "ChineseSimplified"},
      {"en", "English"},   {"ar", "Arabic"},    {"de", "German"},     {"es", "Spanish"},
      {"fr", "French"},    {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},
      {"pt", "Portuguese"}, {"ru", "Russian"},  {"th", "Thai"},       {"tr", "Turkish"},
      {"vi", "Vietnamese"}, {"id", "Indonesian"}, {"nl", "Dutch"},    {"pl", "Polish"},
  };
  for (const auto& entry : kLanguages)
    if (locale.starts_with(entry.prefix)) return std::string(entry.name);
  return "English";
}

}  // namespace

std::filesystem::path App::DataDir() {
  AppState& state = State();
  if (!state.dataDir) state.dataDir = DefaultDataDir();
  // Runs on every call, so a folder deleted meanwhile is made again. The error code keeps a
  // failure from throwing, and the path is returned either way.
  std::error_code error;
  std::filesystem::create_directories(*state.dataDir, error);
  return *state.dataDir;
}

void App::SetDataDir(const std::filesystem::path& dir) { State().dataDir = dir; }

std::filesystem::path App::PackagedDir() {
  AppState& state = State();
  if (state.packagedDir) return *state.packagedDir;
  if (const char* dir = std::getenv("HALVIK_ASSETS_DIR"); dir && *dir) return dir;
  return ShippedDir();
}

void App::SetPackagedDir(const std::filesystem::path& dir) { State().packagedDir = dir; }

std::string App::Version() { return HALVIK_VERSION; }
std::string App::Identifier() { return "com.halvik.moto"; }

std::string App::SystemLanguage() {
  AppState& state = State();
  if (state.language) return *state.language;
  // This is the POSIX order of precedence. The first non-empty variable decides, even when its
  // language isn't in the table and the answer is English.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(name); value && *value) return LanguageFromLocale(value);
  }
  return "English";
}

void App::SetSystemLanguage(std::string_view language) { State().language = std::string(language); }

int App::TargetFrameRate() { return State().targetFrameRate; }
void App::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }

void App::Quit() {
  if (!State().quitRequested) Log::Info("App: quit requested");
  State().quitRequested = true;
}
bool App::QuitRequested() { return State().quitRequested; }
void App::ClearQuitRequest() { State().quitRequested = false; }

namespace {
// Hands the registry just the quit flag's reset; overrides, focus, pause and the recorded URLs are
// untouched by it.
const ResetRegistration kReset("App", &App::ClearQuitRequest);
}  // namespace

void App::OpenURL(std::string_view url) {
  Log::Info("App: open URL " + std::string(url));
  State().openedUrls.emplace_back(url);
}
// This refers to the live list, so a caller that needs the entries after ClearOpenedURLs must copy
// them.
const std::vector<std::string>& App::OpenedURLs() { return State().openedUrls; }
void App::ClearOpenedURLs() { State().openedUrls.clear(); }

// Losing focus or pausing saves the store, as a phone may end the process at any moment after either.
void App::SetFocus(bool focused) {
  // A repeated value stops here, so components hear changes only and no needless save is made.
  if (State().focused == focused) return;
  State().focused = focused;
  if (!focused) Prefs::Save();
  Lifecycle::Broadcast([focused](Component& c) { Guarded(c.TypeName(), "OnFocus", [&] { c.OnFocus(focused); }); });
}

void App::SetPaused(bool paused) {
  if (State().paused == paused) return;
  // Stored before the broadcast, so a handler that asks Paused() already gets the new value.
  State().paused = paused;
  if (paused) Prefs::Save();
  Lifecycle::Broadcast([paused](Component& c) { Guarded(c.TypeName(), "OnPause", [&] { c.OnPause(paused); }); });
}

void App::NotifyQuit() {
  // Components go first so that preferences they write in OnQuit are included in the save below.
  Lifecycle::Broadcast([](Component& c) { Guarded(c.TypeName(), "OnQuit", [&] { c.OnQuit(); }); });
  Prefs::Save();
}

bool App::Focused() { return State().focused; }
bool App::Paused() { return State().paused; }

}  // namespace engine
