/*
 * Decides whether a remotely announced version is newer than the running one and, if so, loads and
 * opens a prompt for it. Show validates the announcement, compares versions, then starts an
 * asynchronous load whose completion instantiates the layout, adds the component and hands it the
 * texts through Setup. The comparison works on digit strings rather than integers, so a part of
 * any length is handled without overflow. Both buttons end by destroying the prompt's node.
 */
#include "framework/new_version_box.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/feature_tables.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "platform/halvik_application.h"
#include "progression/progression_services.h"

namespace halvik {

namespace {

// The part without surrounding blanks, as the digits of a decimal number without leading zeros ("" is 0).
std::string_view Digits(std::string_view part, std::string_view version) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!part.empty() && blank(part.front())) part.remove_prefix(1);
  while (!part.empty() && blank(part.back())) part.remove_suffix(1);
  // An empty part is refused too, so "1..2" or a trailing dot throws once that part is reached,
  // unlike a part past the end, which counts as 0.
  if (part.empty() || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw std::invalid_argument("version \"" + std::string(version) + "\" has a part that is not a number");
  while (part.size() > 1 && part.front() == '0') part.remove_prefix(1);
  // Zero becomes the empty string so that it equals what a finished reader returns; "007" becomes
  // "7" and "000" becomes "".
  return part == "0" ? std::string_view() : part;
}

// Walks a version's dotted parts one at a time; a part past the end is "" (0).
class PartReader {
 public:
  // Holds views only, so the version text must outlive the reader.
  explicit PartReader(std::string_view version) : version_(version), rest_(version) {}
  bool done() const { return done_; }
  // The next part's digits; only a part that is read is checked, so a later part never decides.
  std::string_view Next() {
    if (done_) return {};
    std::size_t dot = rest_.find('.');
    std::string_view part = rest_.substr(0, dot);
    // The last part has no dot after it. Setting done_ here, not on the next call, lets the
    // caller's loop stop right after this part is compared.
    if (dot == std::string_view::npos) {
      done_ = true;
    } else {
      rest_.remove_prefix(dot + 1);
    }
    return Digits(part, version_);
  }

 private:
  std::string_view version_;
  std::string_view rest_;
  bool done_ = false;
};

// Numbers of any length: the longer digit string is larger, equal lengths compare as text.
int CompareNumbers(std::string_view a, std::string_view b) {
  // Length decides only because Digits removed leading zeros: "10" beats "9" by length, although
  // it sorts lower as text.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The announcement's member as a text, or null.
const std::string* TextMember(const nlohmann::json& object, const char* key) {
  // The result points into the JSON document, so it is valid only while that document is
  // unchanged.
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// A text node's own name serves as its table key. Names without the leading @ and keys with no row
// keep the text from the layout.
void LocaliseTextsFromTable(engine::Node& root) {
  for (engine::ui::Text* text : root.GetAllInChildren<engine::ui::Text>(true)) {
    const std::string& name = text->node().name();
    if (!name.starts_with('@')) continue;
    if (const StringTemplate* row = StringTemplate::Tem(name)) text->SetText(row->text);
  }
}

}  // namespace

int NewVersionBox::CompareVersion(const std::string& first, const std::string& second) {
  if (first == second) return 0;
  PartReader a(first);
  PartReader b(second);
  // Runs until both are used up, so the shorter version is padded with zeros. For "1.2" and
  // "1.2.1" the first two rounds tie, the third compares "" with "1", and the result is 1: the
  // first is older.
  while (!a.done() || !b.done()) {
    std::string_view left = a.Next();
    std::string_view right = b.Next();
    int order = CompareNumbers(left, right);
    if (order < 0) return 1;
    if (order > 0) return -1;
  }
  return 0;
}

void NewVersionBox::Show() {
  HalvikApplication* app = ProgressionServices::application;
  const nlohmann::json* document = app ? app->GetRemoteOriginalJsonData() : nullptr;
  if (!document || !document->is_object()) return;
  auto announcement = document->find("lastVersion");
  if (announcement == document->end() || !announcement->is_object()) return;
  const std::string* version = TextMember(*announcement, "version");
  const std::string* content = TextMember(*announcement, "content");
  const std::string* url = TextMember(*announcement, "url");
  if (!version || !content || !url) return;
  try {
    // Only 1 goes on, meaning the running version is older; equal or newer builds see no prompt.
    if (CompareVersion(engine::App::Version(), *version) != 1) return;
  } catch (const std::invalid_argument&) {
    return;
  }

  auto load = HalvikUtils::GetTempHandle(kLayout);
  // The texts are copied into the callback because the pointers above belong to the remote
  // document, which may have changed by the time the layout arrives.
  load->OnCompleted([content = *content, url = *url](engine::AssetLoad<engine::ObjectTemplate>& done) {
    if (!done.result()) {
      engine::Log::Error("NewVersionBox: the layout did not load");
      return;
    }
    engine::Node& node = engine::Templates::Instantiate(*done.result(), nullptr);
    node.Add<NewVersionBox>().Setup(content, url);
  });
}

void NewVersionBox::OnCreate() {
  LocaliseTextsFromTable(node());
  engine::Scenes::KeepAcrossLoads(node());
  vvclose_CustomButton()->onClick.Add(*this, [this] { OnCloseClick(); });
  vvupgrade_CustomButton()->onClick.Add(*this, [this] { OnUpgradeClick(); });
}

void NewVersionBox::Setup(const std::string& content, const std::string& url) {
  // The text must be set before the height is read, since the preferred height is measured from
  // the new content.
  engine::Ref<Text> text = vvContent_Text();
  text->SetText(content);
  vvContent_Rect()->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, text->preferredHeight());
  downloadURL = url;
}

void NewVersionBox::OnCloseClick() { engine::Destroy(node()); }

void NewVersionBox::OnUpgradeClick() {
  // A second tap while destruction is pending would otherwise open the download page again.
  if (node().destroyPending()) return;
  if (!downloadURL.empty()) engine::App::OpenURL(downloadURL);
  engine::Destroy(node());
}

HALVIK_COMPONENT(NewVersionBox, engine::fields::None());

}  // namespace halvik
