// Saving a round of changed keys: the cost the game pays at every explicit save.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs.h"

namespace halvik {

namespace {

// Times 100 SetInt calls plus one Save() against a database in a fresh temporary folder, after a
// first untimed save has created the keys.
void BM_PrefsSave100ChangedKeys(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "halvik-prefs-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("cannot create a temporary folder");
    return;
  }
  const std::filesystem::path dir = pattern;
  engine::Prefs::Open(dir / "prefs.db");
  std::vector<std::string> keys;
  for (int i = 0; i < 100; ++i) keys.push_back("bench_key_" + std::to_string(i));
  for (const std::string& key : keys) engine::Prefs::SetInt(key, 0);
  engine::Prefs::Save();

  int value = 0;
  for (auto _ : state) {
    // A new number each time, starting at 1 over the stored 0, so every key really changes before
    // each save.
    ++value;
    for (const std::string& key : keys) engine::Prefs::SetInt(key, value);
    engine::Prefs::Save();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));

  // Closes the database before its folder is deleted; the error_code overload keeps a failed
  // removal from throwing.
  engine::Prefs::Close();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_PrefsSave100ChangedKeys)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace halvik
