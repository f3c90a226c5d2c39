// Arbitrary bytes as what the platform layer reads from outside, the leading byte picking the reader:
//   0  a native callback: the method name, a NUL, then its text (no NUL: a call without a text)
//   1  the store's product catalogue, merged into the packaged one, then read back as the game does
//   2  a damaged persistent catalogue copy, read as the game does
//   3  the remote-parameter document, then typed reads of it
//   4  the platform settings file
//   5  the publish settings
// None of them may crash, throw or leave the catalogue in a state the next read fails on.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/node.h"
#include "fuzz_world.h"
#include "platform/halvik_application_standalone.h"
#include "platform/iap_product.h"
#include "platform/platform_settings.h"
#include "platform/publish_setting.h"

namespace halvik {

namespace {

void ReadCatalogue(HalvikApplication& app) {
  for (const auto& product : app.IapProdcuts()) {
    product->subscriptionDetail();
    product->generateOriginalJsonData();
  }
  app.IapProdcutsMap();
}

}  // namespace

}  // namespace halvik

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halvik;
  if (size == 0) return 0;
  std::string_view input = fuzz_world::Rest(data, size);
  std::string text(input);
  fuzz_world::FreshRun();
  auto& app = engine::Node::Create("root").Add<HalvikApplicationStandaloneImp>();
  std::filesystem::path copy = app.netIapProductInfoFilePath();
  std::error_code error;
  std::filesystem::remove(copy, error);

  switch (data[0] % 6) {
    case 0: {
      auto nul = input.find('\0');
      if (nul == std::string_view::npos)
        app.OnNativeCall(input, std::nullopt);
      else
        app.OnNativeCall(input.substr(0, nul), std::string(input.substr(nul + 1)));
      break;
    }
    case 1:
      app.callback_updateProductIdentifiers(text);
      ReadCatalogue(app);
      break;
    case 2:
      fuzz_world::WriteFile(copy, input);
      ReadCatalogue(app);
      break;
    case 3:
      if (app.ReadRemoteParams(input)) {
        for (const char* key : {"ads", "iap", "challengeCost", "version", "url", ""}) {
          app.GetRemoteBool(key, true);
          app.GetRemoteInt(key, 0);
          app.GetRemoteFloat(key, 0.0f);
          app.GetRemoteString(key, "");
        }
      }
      break;
    case 4: {
      auto file = fuzz_world::Folder() / "platform.json";
      fuzz_world::WriteFile(file, input);
      PlatformSettings::Load(file);
      break;
    }
    case 5:
      PublishSettingSO::Parse(input);
      break;
  }
  return 0;
}
