// The purchase catalogue: the channel's packaged product list, which a persistent copy written from the
// store's report may replace as long as it names the same products.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/json_nesting.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/text/format.h"
#include "platform/halvik_application.h"
#include "platform/iap_product.h"

namespace halvik {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Returns nothing when the file cannot be opened and an empty text when it opens but holds
// nothing; callers test for both. Binary mode keeps line ends as stored.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Write, flush, rename: a kill at any moment leaves the old file or the new one.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text) {
  // The temporary file lies beside the target, so the rename stays within one directory and needs
  // no copying.
  auto temporary = file;
  temporary += ".tmp";
  {
    // The inner block closes the stream before the rename. A failed write returns with the target
    // untouched, and the next attempt truncates what is left of the temporary file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

// The text as a document; nothing when it is not JSON or nests too deep to copy and write safely.
std::optional<OrderedJson> Parse(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // The depth is checked on the raw text, before a document exists, since building the document is
  // where deep nesting would first cost.
  if (!engine::JsonNestingWithin(*text)) {
    engine::Log::Warning("product catalogue: nested deeper than " + std::to_string(engine::kMaxJsonNesting) +
                         " levels; refused");
    return std::nullopt;
  }
  // The last argument turns parse errors into a discarded value instead of an exception, so broken
  // text takes the same path as missing text.
  auto document = OrderedJson::parse(*text, nullptr, false);
  if (document.is_discarded()) return std::nullopt;
  return document;
}

}  // namespace

std::optional<std::string> HalvikApplication::localIapProductInfoJson() {
  auto file = engine::Resources::Find("ChannelProfile/" + std::string(ChannelName(channel())) + "/productInfo",
                                      {".json"});
  if (!file) return std::nullopt;
  auto text = ReadFile(*file);
  // An empty file counts as a missing one.
  if (!text || text->empty()) return std::nullopt;
  return text;
}

void HalvikApplication::ValidateNetIapProductInfo() {
  std::filesystem::path net = netIapProductInfoFilePath();
  std::error_code error;
  if (!std::filesystem::exists(net, error)) return;
  auto persistent = Parse(ReadFile(net));
  // With no usable packaged list there is nothing to compare with, and the persistent copy is
  // removed as well.
  auto builtIn = Parse(localIapProductInfoJson());
  // Equal size plus every packaged id present means the same set of ids, whatever their order.
  // Packaged {a, b} keeps a copy {b, a}, but removes {a, c} for the missing b and {a, b, c} for
  // its size.
  bool keep = persistent && builtIn && persistent->is_array() == builtIn->is_array() &&
              persistent->size() == builtIn->size();
  if (keep && builtIn->is_object()) {
    for (const auto& [id, value] : builtIn->items()) {
      if (!persistent->contains(id)) {
        keep = false;
        break;
      }
    }
  }
  if (!keep) std::filesystem::remove(net, error);
}

const HalvikApplication::IapProductList& HalvikApplication::IapProdcuts() {
  // Callers get a reference to the cached list, which is cleared and refilled in place. Iterators
  // into it must not be held across a catalogue update.
  if (!mIapProdcutDirty) return mIapProdcuts;
  mIapProdcuts.clear();
  // Lowered before loading, so a failed load is remembered as an empty list and is not repeated,
  // or logged again, on each call until the flag is raised once more.
  mIapProdcutDirty = false;
  // Must come before the choice of source below: a copy that no longer matches is deleted here,
  // and its absence is what sends the read to the packaged list.
  ValidateNetIapProductInfo();
  std::filesystem::path net = netIapProductInfoFilePath();
  std::error_code error;
  std::optional<std::string> text = std::filesystem::exists(net, error) ? ReadFile(net) : localIapProductInfoJson();
  if (!text || text->empty()) {
    engine::Log::Error(
        engine::Format("StreamingAssets/ChannelProfile 中 【{0}】 的渠道信息缺失，请检查！", ChannelName(channel())));
    return mIapProdcuts;
  }
  auto document = Parse(text);
  if (!document || !document->is_object()) {
    engine::Log::Error("IapProdcuts: the catalogue of " + std::string(ChannelName(channel())) + " is not a JSON object");
    return mIapProdcuts;
  }
  // The document type keeps its keys in file order, so the list has the products in the order of
  // the catalogue.
  for (const auto& [id, value] : document->items()) mIapProdcuts.push_back(std::make_shared<IapProduct>(id, value));
  return mIapProdcuts;
}

const HalvikApplication::IapProductMap& HalvikApplication::IapProdcutsMap() {
  // The map has its own flag, but fills itself from IapProdcuts(), which reloads first if needed.
  // Both hold the same product objects. If two products shared an id, the later would win.
  if (mIapProdcutMapDirty) {
    mIapProdcutsMap.clear();
    mIapProdcutMapDirty = false;
    for (const auto& product : IapProdcuts()) mIapProdcutsMap[product->productId()] = product;
  }
  return mIapProdcutsMap;
}

// Example of the merge: packaged {"a":1,"b":2} and a report {"b":5,"c":9} give {"a":1,"b":5}. The
// unknown c is left out, so the copy has the packaged ids and passes ValidateNetIapProductInfo.
void HalvikApplication::callback_updateProductIdentifiers(const std::string& remoteIapProductInfoJson) {
  auto received = Parse(remoteIapProductInfoJson);
  if (!received || !received->is_object()) {
    engine::Log::Warning("callback_updateProductIdentifiers: the store's catalogue is not a JSON object; dropped");
    return;
  }
  // The merge starts from the packaged list and not from the earlier copy, so a product missing
  // from this report returns to its packaged data.
  auto merged = Parse(localIapProductInfoJson());
  if (!merged || !merged->is_object()) {
    engine::Log::Warning("callback_updateProductIdentifiers: no packaged catalogue to merge into; dropped");
    return;
  }
  // The packaged ids and their order stay; the store's data replaces each product it reports.
  for (auto& [id, value] : merged->items())
    if (auto it = received->find(id); it != received->end()) value = *it;
  if (!WriteFileAtomically(netIapProductInfoFilePath(), merged->dump())) {
    engine::Log::Error("callback_updateProductIdentifiers: could not write the catalogue copy");
    return;
  }
  // Both flags are raised together, or the map would keep products the list has replaced. They
  // come after the write, so a reload reads the new copy, and before the event, so listeners that
  // ask for the products trigger that reload.
  mIapProdcutDirty = true;
  mIapProdcutMapDirty = true;
  onIapProductUpdated.Invoke();
}

}  // namespace halvik
