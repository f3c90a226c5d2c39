#pragma once
// The key-value preference store. Reads and writes hit memory; Save() writes every pending change to an
// SQLite database in the persistent data folder in one transaction, so a kill at any moment leaves either
// the previous or the new saved state. Keys are opaque UTF-8 strings.
//
// A key holds one type: setting it with another type replaces it, and a getter of another type returns
// its default. A file that is not a database of this store or is damaged is renamed
// "<file>.broken-yyyyMMdd-HHmmss", an error is logged and a fresh store starts. A store that can be read
// but not written (the file or its folder) is opened read-only: its values load, one warning is logged and
// saves are skipped. If no store can be opened at all, values live in memory for the session. A failed
// save logs an error and keeps its changes for the next save.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();

  // Opens (or reopens) the store at `file`; the default is "prefs.db" in App::DataDir(), opened lazily.
  static void Open(const std::filesystem::path& file);
  // Drops unsaved changes and forgets the open database; the next access opens the default again.
  static void Close();
  static std::filesystem::path File();
};

}  // namespace engine
