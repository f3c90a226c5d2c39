// Configuration tables on the shipped content: loading and parsing every table of one language (the
// first lookup included), and a lookup on a parsed table.
#include <benchmark/benchmark.h>

#include "data/config_manager.h"
#include "data/config_tables.h"
#include "engine/app.h"
#include "engine/log.h"

namespace halvik {

namespace {

// Applies one operation to a whole list of row types through fold expressions: ParseAll() calls
// Lis() on each and adds up the sizes, Release() empties both static containers of each. Rows and
// texts are shared static state, so every benchmark sets the language and resets ConfigManager
// before it measures. The two table benchmarks release the rows around each pass, while the two
// lookup benchmarks parse once and then time Tem() alone.
template <class... Rows>
struct AllTables {
  static std::size_t ParseAll() { return (Rows::Lis().size() + ...); }
  // Rows outlive re-parses by design; the benchmark frees them between runs so memory stays flat.
  static void Release() { ((Rows::msData.clear(), config_table::RowStore<Rows>::rows.clear()), ...); }
};

using Tables =
    AllTables<ActivityChallengeRewardTemplate, ActivityChallengeTemplate, ActivityExchangeTemplate, AITemplate,
              BossAttributeTemplate, BossTemplate, CombKillTemplate, ConstantTemplate, HatTemplate, LevelTemplate,
              MainTemplate, MessageTemplate, MotorcycleAttributeTemplate, MotorcycleTemplate,
              NewyearLotteryRewardTemplate, NewyearLotteryTemplate, QualityTemplate, SigninTemplate, SoundTemplate,
              StringTemplate, SuitTemplate, TaskTemplate, ThemeListTemplate, ThemeTemplate, UrgentTaskTemplate,
              WeaponAttributeTemplate, WeaponMotionTemplate, WeaponTemplate>;

void UseLanguage(const char* language) {
  engine::Log::SetPrintEnabled(false);
  engine::App::SetSystemLanguage(language);
}

// Reading the 28 texts of the language, then parsing every table.
void BM_LoadAndParseAllTables(benchmark::State& state, const char* language) {
  UseLanguage(language);
  std::size_t rows = 0;
  for (auto _ : state) {
    // Part of the timed work: the reset is what makes each iteration read the texts again, not
    // just the first.
    ConfigManager::Reset();
    rows = Tables::ParseAll();
    benchmark::DoNotOptimize(rows);
    state.PauseTiming();
    Tables::Release();
    state.ResumeTiming();
  }
  // rows is overwritten in each iteration, not summed, so the counter shows the rows of a single
  // pass.
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(BM_LoadAndParseAllTables, english, "English")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAndParseAllTables, chinese, "ChineseSimplified")->Unit(benchmark::kMillisecond);

// Parsing only, from texts already in memory.
void BM_ParseAllTables(benchmark::State& state) {
  UseLanguage("English");
  ConfigManager::Reset();
  std::vector<std::pair<const ConfigTableInfo*, std::string>> texts;
  // The texts are fetched once, before the loop. The list keeps pointers to the table entries, so
  // those must stay in place while it is in use.
  for (const ConfigTableInfo& table : ConfigManager::Tables())
    texts.emplace_back(&table, ConfigManager::GetConfigText(ConfigManager::ResourceName(table.name, "english")));
  for (auto _ : state) {
    state.PauseTiming();
    // Old rows go first, then each table gets its text back, both with the clock stopped, so that
    // only ParseAll() is timed.
    Tables::Release();
    for (const auto& [table, text] : texts) table->setSerializeCsv(text);
    state.ResumeTiming();
    benchmark::DoNotOptimize(Tables::ParseAll());
  }
  // The loop releases at the start of an iteration, so the rows of the last one are still there.
  Tables::Release();
}
BENCHMARK(BM_ParseAllTables)->Unit(benchmark::kMillisecond);

void BM_TemOnParsedTable(benchmark::State& state) {
  UseLanguage("English");
  ConfigManager::Reset();
  const char* keys[] = {"@40005", "@1021", "@26033", "@130011", "@32004", "@1004", "@23005", "@36001"};
  StringTemplate::Lis();
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index over the eight keys: 8 gives 0, 9 gives 1. It works only for a
    // power of two, so change it along with the number of keys.
    benchmark::DoNotOptimize(StringTemplate::Tem(keys[i++ & 7]));
  }
}
BENCHMARK(BM_TemOnParsedTable);

void BM_TemTwoKeys(benchmark::State& state) {
  UseLanguage("English");
  ConfigManager::Reset();
  MessageTemplate::Lis();
  for (auto _ : state) benchmark::DoNotOptimize(MessageTemplate::Tem("notify", "thirdday"));
}
BENCHMARK(BM_TemTwoKeys);

}  // namespace

}  // namespace halvik
