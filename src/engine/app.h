#pragma once
// Facts about the running application and the calls the platform makes into it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class App {
 public:
  // Persistent, writable folder: --data-dir, else $HALVIK_DATA_DIR, else $XDG_DATA_HOME/halvik-moto
  // (or ~/.local/share/halvik-moto). Created on first use.
  static std::filesystem::path DataDir();
  static void SetDataDir(const std::filesystem::path& dir);
  // Read-only packaged data (assets/): $HALVIK_ASSETS_DIR, else assets/ beside the executable, else
  // ../share/halvik-moto/ from the executable's folder.
  static std::filesystem::path PackagedDir();
  static void SetPackagedDir(const std::filesystem::path& dir);

  static std::string Version();
  static std::string Identifier();
  // The system language as an English name ("English", "ChineseSimplified", ...), from $LANG unless set.
  static std::string SystemLanguage();
  static void SetSystemLanguage(std::string_view language);

  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);

  static void Quit();
  static bool QuitRequested();
  static void ClearQuitRequest();

  // Opening a URL is recorded (and printed); nothing is launched.
  static void OpenURL(std::string_view url);
  static const std::vector<std::string>& OpenedURLs();
  static void ClearOpenedURLs();

  // Focus and pause changes from the window or a test: saves the preference store and tells components.
  static void SetFocus(bool focused);
  static void SetPaused(bool paused);
  // The application is ending: components hear it, then the store is saved.
  static void NotifyQuit();
  static bool Focused();
  static bool Paused();
};

}  // namespace engine
