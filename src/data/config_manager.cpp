/*
 * Keeps one constant list of the tables and feeds each of them its text. Initialize picks a
 * language, maps every table name to a resource name, loads it and passes the text to the table's
 * setter, which marks the table unparsed; parsing itself waits for a lookup. sInitialized guards
 * this pass, so loading again means clearing it first, as Reset and the registered reset do.
 */
#include "data/config_manager.h"

#include <array>
#include <stdexcept>
#include <string>

#include "data/config_tables.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/reset_registry.h"
#include "engine/resources.h"

namespace halvik {

namespace {

// Collects the static members that HALVIK_CONFIG_TABLE gives a row class, so the loader can treat
// unrelated row types alike without a common base.
template <class Row>
constexpr ConfigTableInfo InfoOf() {
  return {Row::kTableName, Row::kColumns, &Row::SetSerializeCsv, &Row::Serialize};
}

// Loading order.
constexpr std::array<ConfigTableInfo, 28> kTables{
    InfoOf<ActivityChallengeRewardTemplate>(), InfoOf<ActivityChallengeTemplate>(),
    InfoOf<ActivityExchangeTemplate>(),        InfoOf<AITemplate>(),
    InfoOf<BossAttributeTemplate>(),           InfoOf<BossTemplate>(),
    InfoOf<CombKillTemplate>(),                InfoOf<ConstantTemplate>(),
    InfoOf<HatTemplate>(),                     InfoOf<LevelTemplate>(),
    InfoOf<MainTemplate>(),                    InfoOf<MessageTemplate>(),
    InfoOf<MotorcycleAttributeTemplate>(),     InfoOf<MotorcycleTemplate>(),
    InfoOf<NewyearLotteryRewardTemplate>(),    InfoOf<NewyearLotteryTemplate>(),
    InfoOf<QualityTemplate>(),                 InfoOf<SigninTemplate>(),
    InfoOf<SoundTemplate>(),                   InfoOf<StringTemplate>(),
    InfoOf<SuitTemplate>(),                    InfoOf<TaskTemplate>(),
    InfoOf<ThemeListTemplate>(),               InfoOf<ThemeTemplate>(),
    InfoOf<UrgentTaskTemplate>(),              InfoOf<WeaponAttributeTemplate>(),
    InfoOf<WeaponMotionTemplate>(),            InfoOf<WeaponTemplate>(),
};

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Any system language containing "chinese" becomes plain "chinese", so "chinesetraditional" is
// chosen only when onLanguageConvert returns it. The hook's result is not lowered again and must
// be spelled in the lower case that ResourceName compares.
std::string ChooseLanguage() {
  std::string language = LowerAscii(engine::App::SystemLanguage());
  if (language.find("chinese") != std::string::npos) language = "chinese";
  if (ConfigManager::onLanguageConvert) language = ConfigManager::onLanguageConvert(language);
  return language;
}

}  // namespace

std::span<const ConfigTableInfo> ConfigManager::Tables() { return kTables; }

std::string ConfigManager::ResourceName(std::string_view table, std::string_view language) {
  if (table == StringTemplate::kTableName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kStringVariants{{
        {"arabic", "_Arabic"},
        {"chinese", "_Chinese"},
        {"chinesetraditional", "_ChineseTraditional"},
        {"farsi", "_Farsi"},
        {"french", "_French"},
        {"german", "_German"},
        {"japanese", "_Japanese"},
        {"korean", "_Korean"},
        {"portuguese", "_Portuguese"},
        {"russian", "_Russian"},
    }};
    // A language without a variant, such as "english", drops out of the loop to the plain table
    // name.
    for (auto [name, suffix] : kStringVariants)
      if (language == name) return std::string(table) + std::string(suffix);
  } else if (table == CombKillTemplate::kTableName) {
    if (language == "chinese") return "CombKillTemplate_Chinese";
    if (language == "chinesetraditional") return "CombKillTemplate_ChineseTraditional";
    if (language == "korean") return "CombKillTemplate_Korean";
  }
  return std::string(table);
}

std::string ConfigManager::GetConfigText(std::string_view name) {
  auto text = engine::Resources::LoadText(name);
  if (!text) throw std::runtime_error("configuration table resource \"" + std::string(name) + "\" is missing");
  return std::move(*text);
}

void ConfigManager::Initialize() {
  if (sInitialized) return;
  // Set before the work, so a table lookup made inside onLanguageConvert re-enters here and
  // returns at once instead of recursing.
  sInitialized = true;
  std::string language = ChooseLanguage();
  for (const ConfigTableInfo& table : kTables) {
    // A missing resource leaves only its own table empty; the others still load.
    std::string text;
    try {
      text = GetConfigText(ResourceName(table.name, language));
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("ConfigManager: ") + error.what());
    }
    // Runs after a failed load too, so on a Reset the text of the earlier language does not
    // linger. A malformed row is not noticed here but at the table's first lookup.
    table.setSerializeCsv(std::move(text));
  }
}

// Row pointers from earlier lookups stay valid, because RowStore keeps every parsed row, but they
// go on showing the old values until looked up again.
void ConfigManager::Reset() {
  sInitialized = false;
  Initialize();
}

namespace {
// Every table unparsed, so the next lookup loads the texts again and chooses the language anew.
const engine::ResetRegistration kReset("ConfigManager", [] {
  ConfigManager::onLanguageConvert = nullptr;
  for (const ConfigTableInfo& table : kTables) table.setSerializeCsv("");
  // Without this the next lookup would find Initialize already done and parse the empty texts set
  // above.
  ConfigManager::sInitialized = false;
});
}  // namespace

}  // namespace halvik
