// Arbitrary text as configuration tables: the input is split on NUL bytes into the texts of a group of
// tables that refer to each other, then every lookup runs. A malformed text may only raise the parse
// errors of the table format.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "data/config_cells.h"
#include "data/config_enums.h"
#include "table_fuzz_support.h"

namespace halvik {

namespace {

using Tables = FuzzTables<ThemeTemplate, LevelTemplate, UrgentTaskTemplate, AITemplate, BossTemplate,
                          BossAttributeTemplate, HatTemplate, MessageTemplate, ActivityChallengeTemplate,
                          ActivityChallengeRewardTemplate>;

template <class Row>
void Exercise(std::string_view key) {
  try {
    Row::Lis();
    Row::Tem(key);
    Row::Lis(key);
    Row::Dic().ContainsKey(key);
  } catch (const std::out_of_range&) {
  } catch (const std::invalid_argument&) {
  }
}

}  // namespace

}  // namespace halvik

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halvik;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  config_cells::ParseInt(input);
  config_cells::ParseFloat(input);
  config_cells::ParseBool(input);
  ParseEnumCell<TaskType>(input);

  Tables::Prepare();
  auto parts = config_cells::SplitKeepEmpty(input, std::string_view("\0", 1));
  void (*setters[])(std::string) = {&ThemeTemplate::SetSerializeCsv,        &LevelTemplate::SetSerializeCsv,
                                    &UrgentTaskTemplate::SetSerializeCsv,   &AITemplate::SetSerializeCsv,
                                    &BossTemplate::SetSerializeCsv,         &BossAttributeTemplate::SetSerializeCsv,
                                    &HatTemplate::SetSerializeCsv,          &MessageTemplate::SetSerializeCsv,
                                    &ActivityChallengeTemplate::SetSerializeCsv,
                                    &ActivityChallengeRewardTemplate::SetSerializeCsv};
  for (std::size_t i = 0; i < parts.size() && i < std::size(setters); ++i) setters[i](std::string(parts[i]));
  std::string_view key = parts.empty() ? std::string_view() : parts.front().substr(0, 8);

  Exercise<ThemeTemplate>(key);
  Exercise<LevelTemplate>(key);
  Exercise<BossTemplate>(key);
  Exercise<MessageTemplate>(key);
  Exercise<ActivityChallengeTemplate>(key);
  Exercise<HatTemplate>(key);
  Tables::Release();
  return 0;
}
