/*
 * Reads the remote code list into a map when the popup opens and redeems entries from it. Codes
 * pass through Lower both when read and when typed, so the lookup and the stored used mark do not
 * depend on letter case. A refused code leaves the popup open for another try. An accepted code or
 * a cancel sets closed_, after which both buttons do nothing.
 */
#include "features/redeem_panel.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/text/utf8.h"
#include "features/redeem_reward_panel.h"
#include "framework/tips.h"
#include "home/popup_loader.h"
#include "platform/halvik_application.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"

namespace halvik {

namespace {

void Toast(const std::string& key) { Tips::Show(GameManager::GetText(key), 500, 32, 2); }

// One malformed element voids the whole list: a half-read list would hand out a partial set of codes.
std::map<std::string, RedeemPanel::RedeemCode> Malformed(std::size_t index, const std::string& why) {
  engine::Log::Warning("RedeemPanel: redeemInfo element " + std::to_string(index) + " is malformed (" + why +
                       "); no code is kept");
  return {};
}

// A code's text form: strings as they are, numbers and booleans as JSON writes them.
bool CodeText(const nlohmann::json& value, std::string& out) {
  // The number 2024 becomes "2024" and true becomes "true". Null, arrays, objects and the empty
  // string are refused.
  if (value.is_string()) {
    out = value.get<std::string>();
  } else if (value.is_number() || value.is_boolean()) {
    out = value.dump();
  } else {
    return false;
  }
  return !out.empty();
}

}  // namespace

bool RedeemPanel::RedeemCode::getted() const { return SDKControllerBase::GetInt(Key()) == 1; }

// Saves at once, so OnPressConfirm writes the key itself instead: its mark must wait for the
// grant's save.
void RedeemPanel::RedeemCode::SetGetted(bool value) const {
  SDKControllerBase::SetInt(Key(), value ? 1 : 0);
  engine::Prefs::Save();
}

bool RedeemPanel::canRedeem() {
  HalvikApplication* app = ProgressionServices::application;
  // Without an application object the answer is false.
  return app && app->GetRemoteBool("redeem", false);
}

// Works through the text one character at a time; Next moves the position past what it read, and
// start remembers where that began.
std::string RedeemPanel::Lower(std::string text) {
  // The C.UTF-8 locale carries Unicode's simple case mapping; where it is missing only A to Z map.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  std::string lower;
  lower.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = engine::utf8::Next(text, at);
    // A replacement character can mean bytes that did not decode or one really present in the
    // text. Comparing the source bytes with its UTF-8 form tells them apart.
    const bool decoded = c != U'\uFFFD' || text.compare(start, at - start, "\xEF\xBF\xBD") == 0;
    if (!decoded) {
      lower.append(text, start, at - start);  // a stray byte stays as it is
    } else if (utf8) {
      engine::utf8::Append(lower, static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8)));
    } else {
      // Without the locale "K" becomes "k", while "É" is kept as it is.
      engine::utf8::Append(lower, c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c);
    }
  }
  return lower;
}

std::map<std::string, RedeemPanel::RedeemCode> RedeemPanel::ReadCodes(const nlohmann::json* document) {
  std::map<std::string, RedeemCode> codes;
  // No document or no list is an ordinary empty result and is not logged; a list of the wrong type
  // is.
  if (!document || !document->is_object()) return codes;
  auto list = document->find("redeemInfo");
  if (list == document->end()) return codes;
  if (!list->is_array()) {
    engine::Log::Warning("RedeemPanel: redeemInfo is not an array");
    return codes;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& element = (*list)[i];
    if (!element.is_object()) return Malformed(i, "not an object");
    auto code = element.find("code");
    auto type = element.find("type");
    auto count = element.find("count");
    if (code == element.end() || type == element.end() || count == element.end())
      return Malformed(i, "a key is missing");
    RedeemCode entry;
    if (!CodeText(*code, entry.code)) return Malformed(i, "the code is empty or not a plain value");
    // Unsigned values above the signed range read as out of range too.
    if (!count->is_number_integer() || (count->is_number_unsigned() && count->get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxCount)))
      return Malformed(i, "the count is not an integer in range");
    // Oversized unsigned values were turned away above, so this conversion cannot wrap. A count
    // written as 5.0 has failed too, being a float; 0 and -3 get this far and fail the range
    // check.
    const std::int64_t amount = count->get<std::int64_t>();
    if (amount < 1 || amount > kMaxCount)
      return Malformed(i, "the count " + std::to_string(amount) + " is outside 1 to 2147483647");
    // "Ab12" and "AB12" both end up as "ab12", so the later of the two wins.
    entry.code = Lower(std::move(entry.code));
    entry.isGem = type->is_string() && type->get<std::string>() == "gem";
    // The upper limit is the largest 32-bit int, so the cast loses nothing.
    entry.count = static_cast<int>(amount);
    // The entry keeps its own copy of the code, which Key and the tracking call need later.
    std::string key = entry.code;
    codes[key] = std::move(entry);
  }
  return codes;
}

void RedeemPanel::Create() {
  LoadPopup<RedeemPanel>(kLayout, nullptr, [](RedeemPanel& panel, auto handle) { panel.handle = std::move(handle); });
}

void RedeemPanel::OnCreate() {
  PopupPanel::OnCreate();
  GameManager::LocaliseTexts(node());
  vvconfirm_CustomButton()->onClick.Add(this, &RedeemPanel::OnPressConfirm);
  vvcancel_CustomButton()->onClick.Add(this, &RedeemPanel::OnPressCancel);
  vvPlaceholder_Text()->SetText(GameManager::GetText("@3010"));
  HalvikApplication* app = ProgressionServices::application;
  // Without an application the map is empty, and whatever is typed counts as unknown.
  redeemCodes = ReadCodes(app ? app->GetRemoteOriginalJsonData() : nullptr);
}

void RedeemPanel::OnPressConfirm() {
  if (closed_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickRedeemConfirm);
  auto found = redeemCodes.find(Lower(vvInputField_InputField()->text()));
  if (found == redeemCodes.end()) {
    Toast("@3016");
    return;
  }
  const RedeemCode& code = found->second;
  if (code.getted()) {
    Toast("@3015");
    return;
  }
  // Set before anything is granted, so a further press returns at the top.
  closed_ = true;
  // The mark and the grant go out in one save (the grant's), so neither persists without the other.
  SDKControllerBase::SetInt(code.Key(), 1);
  // The type was reduced to gem or not gem on reading, so whatever is not a gem pays coins.
  if (code.isGem)
    GameManager::AddGem(code.count, "redeem");
  else
    GameManager::AddCoin(code.count, "redeem");
  GameManager::Track("gt_redeemcode", "redeemcode", code.code);
  RewardPanel::Create(code.isGem ? RewardPanel::RewardType::gem : RewardPanel::RewardType::coin, code.count);
  Close();
}

void RedeemPanel::OnPressCancel() {
  if (closed_) return;
  closed_ = true;
  SDKControllerBase::Track(TrackData::TrackType::onClickRedeemCancel);
  Close();
}

HALVIK_COMPONENT(RedeemPanel, engine::fields::None());

}  // namespace halvik
