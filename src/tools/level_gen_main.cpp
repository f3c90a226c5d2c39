// halvik-level-gen: writes the shipped level documents.
//   halvik-level-gen write ASSETS    builds every level's plan and writes ASSETS/resources/Levels/<name>.json
//   halvik-level-gen check ASSETS    exit 1 when a document is missing or differs from what write makes
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/log.h"
#include "tools/level_gen.h"

int main(int argc, char** argv) {
  using namespace halvik;
  if (argc != 3 || (std::string(argv[1]) != "write" && std::string(argv[1]) != "check")) {
    std::cerr << "usage: halvik-level-gen write|check ASSETS\n";
    return 2;
  }
  const bool write = std::string(argv[1]) == "write";
  const std::filesystem::path assets = argv[2];
  engine::App::SetPackagedDir(assets);
  // Silences direct log output; BuildAndWrite still captures the errors, and they are printed
  // below with the level's name.
  engine::Log::SetPrintEnabled(false);
  int status = 0;
  for (const LevelGenEntry& level : ShippedLevels()) {
    std::vector<std::string> errors;
    // The indent and the final line feed are part of the compared text, so changing either makes
    // the existing documents count as out of date.
    std::string text = BuildAndWrite(PlanLevel(level), errors).dump(1) + "\n";
    for (const std::string& error : errors) std::cerr << level.name << ": " << error << "\n";
    // The loop goes on after an error, so one run reports the problems of all levels.
    if (!errors.empty()) status = 1;
    std::filesystem::path file = assets / "resources" / "Levels" / (level.name + ".json");
    if (write) {
      std::filesystem::create_directories(file.parent_path());
      // Binary mode keeps line feeds untranslated, so that check can compare the same bytes.
      std::ofstream(file, std::ios::binary) << text;
      std::cout << "wrote " << file.string() << "\n";
      continue;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream current;
    current << in.rdbuf();
    // A file that cannot be opened reads as empty text, which never equals a generated document
    // because that ends in a line feed.
    if (current.str() != text) {
      std::cerr << file.string() << " is out of date; rebuild it with halvik-level-gen write\n";
      status = 1;
    }
  }
  return status;
}
