// Arbitrary bytes as packaged content files, the leading byte picking the reader:
//   0  an object template (prefabs and UI layouts), instantiated into the scene
//   1  a scene file, registered and loaded as the game loads its scenes
//   2  the asset catalogue, then look-ups in it
//   3  a sprite atlas, beside the packaged UI images
// Broken content is logged and skipped; it may not crash the reader or throw out of it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "engine/image/sprite_atlas.h"
#include "engine/templates.h"
#include "framework/scene_files.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halvik;
  if (size == 0) return 0;
  std::string_view input = fuzz_world::Rest(data, size);
  fuzz_world::FreshRun();

  switch (data[0] % 4) {
    case 0:
      if (auto tmpl = engine::ObjectTemplate::Parse(input, "fuzz")) {
        tmpl->name();
        engine::Templates::Instantiate(*tmpl);
      }
      break;
    case 1: {
      auto file = fuzz_world::Folder() / "scene.json";
      fuzz_world::WriteFile(file, input);
      halvik::RegisterSceneFile("FuzzScene", file.string());
      engine::Scenes::Load("FuzzScene");
      break;
    }
    case 2: {
      auto packaged = engine::App::PackagedDir();
      auto folder = fuzz_world::Folder() / "packaged";
      fuzz_world::WriteFile(folder / "catalog.json", input);
      engine::App::SetPackagedDir(folder);
      engine::Assets::LoadCatalog();
      for (const char* address : {"Assets/Game/Resources_moved/UI/Prefabs/MessageBox.prefab", "a", ""})
        engine::Assets::Locate(address);
      engine::Assets::WithLabel("ui", "template");
      engine::Assets::WithLabel("", "");
      engine::App::SetPackagedDir(packaged);
      engine::Assets::Clear();
      break;
    }
    case 3:
      if (auto atlas = engine::SpriteAtlas::Parse(input, engine::App::PackagedDir() / "resources" / "UI", "fuzz")) {
        for (const auto& name : atlas->names()) atlas->GetSprite(name);
      }
      break;
  }
  return 0;
}
