#pragma once
// Shaders are named descriptions of how the renderer draws a material: which properties they read, how
// they blend, whether they are lit, fogged and bent by the world curve. The GL programs behind them are
// the renderer's own; the descriptions also answer "has property" headless. Built-in shaders:
//
//   "Standard", "Legacy Shaders/Diffuse", "Custom/Lit"      lit, opaque       _Color _MainTex
//   "Custom/Lit Transparent"                                lit, alpha blend  _Color _MainTex
//   "Unlit/Color"                                           unlit, opaque     _Color
//   "Unlit/Texture"                                         unlit, opaque     _MainTex
//   "Unlit/Transparent"                                     unlit, alpha      _Color _MainTex
//   "Particles/Additive"                                    additive          _TintColor _MainTex
//   "Particles/Alpha Blended", "Sprites/Default"            alpha blend       _TintColor/_Color _MainTex
//   "UI/Default"                                            alpha blend, flat _Color _MainTex
//   "Skybox/Color"                                          sky               _Color
//   "Skybox/Gradient"                                       sky               _TopColor _BottomColor _Exponent
//   "Custom/Brush"                                          passes (below)    _Color _MainTex
//
// Shaders with passes draw into render textures outside a camera (render_texture_draw.h), each pass one
// operation on the target's pixels. "Custom/Brush" keeps a one-channel map of marks, 0 where there is
// none; its passes, with t the main texture's bilinear texel:
//   0 "BlendPreMultiply"  coverage a = t.a * clamp01(colour.r); the colour's red carries the mark's
//                         width as 0.05 * size in pixels, so marks narrower than 20 pixels press
//                         fainter; source (t.rgb * a, a) blends premultiplied: dst = src + dst * (1 - a)
//   1 "Clear"             writes the empty value (0, 0, 0, 0)
//   2 "Cover"             writes t unchanged (a copy; the colour is ignored)
//
// Shader globals (floats, colours, vectors, textures by property id) and global keywords are process-wide
// and reset with the engine. The world shaders read "_Global_WorldCurved_X", "_Global_WorldCurved_Y" and
// "_Global_WorldCurved_Z": a vertex d metres ahead of the camera along z moves by
// (X * 0.002, Y * 0.00004 + Z * 0.002, 0) * d^2, so Y = -14 drops the road 5.6 m at 100 m (the horizon
// of a camera 5 m up is then about 95 m ahead) and a curve map's X of 0.5 bends it 10 m sideways there.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/texture2d.h"
#include "engine/math/math.h"

namespace engine {

enum class BlendMode { Opaque, AlphaBlend, Additive, Premultiplied };
enum class CullMode { Back, Front, Off };
enum class ShaderKind { Surface, Sky, Flat };
// What one pass of a drawing shader does to the target's pixels.
enum class PassOp { PremultipliedBlend, Clear, Copy };

struct ShaderPass {
  std::string name;
  PassOp op = PassOp::Copy;
};

struct ShaderDescription {
  std::string name;
  std::vector<std::string> properties;
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  ShaderKind kind = ShaderKind::Surface;
  bool lit = true;
  bool fog = true;
  bool curved = true;
  bool zWrite = true;
  int renderQueue = 2000;
  // The property the renderer reads as the material's colour and main texture.
  std::string colorProperty = "_Color";
  std::string textureProperty = "_MainTex";
  // Passes for drawing into render textures, by index; empty for shaders that only draw with cameras.
  std::vector<ShaderPass> passes;
};

class Shader {
 public:
  explicit Shader(ShaderDescription description);

  // A built-in or registered shader; null (logged once per name) for an unknown one.
  static std::shared_ptr<const Shader> Find(std::string_view name);
  // Adds or replaces a shader description.
  static void Register(ShaderDescription description);

  const std::string& name() const { return description_.name; }
  const ShaderDescription& description() const { return description_; }
  bool HasProperty(int id) const;
  const std::vector<int>& propertyIds() const { return propertyIds_; }
  int colorId() const { return colorId_; }
  int textureId() const { return textureId_; }
  int renderQueue() const { return description_.renderQueue; }
  int passCount() const { return static_cast<int>(description_.passes.size()); }
  // The index of the pass of that name; -1 when there is none.
  int FindPass(std::string_view passName) const;

  // Property names as small integers, the same for the whole process.
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  static void SetGlobalFloat(int id, float value);
  static void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToID(name), value); }
  static float GetGlobalFloat(int id);
  static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
  static void SetGlobalInt(int id, int value) { SetGlobalFloat(id, static_cast<float>(value)); }
  static void SetGlobalInt(std::string_view name, int value) { SetGlobalInt(PropertyToID(name), value); }
  static int GetGlobalInt(int id) { return static_cast<int>(GetGlobalFloat(id)); }
  static void SetGlobalColor(int id, Color value);
  static void SetGlobalColor(std::string_view name, Color value) { SetGlobalColor(PropertyToID(name), value); }
  static Color GetGlobalColor(int id);
  static Color GetGlobalColor(std::string_view name) { return GetGlobalColor(PropertyToID(name)); }
  static void SetGlobalVector(int id, Vector4 value);
  static void SetGlobalVector(std::string_view name, Vector4 value) { SetGlobalVector(PropertyToID(name), value); }
  static Vector4 GetGlobalVector(int id);
  static Vector4 GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
  // A null texture clears the global.
  static void SetGlobalTexture(int id, std::shared_ptr<Texture2D> texture);
  static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
    SetGlobalTexture(PropertyToID(name), std::move(texture));
  }
  static std::shared_ptr<Texture2D> GetGlobalTexture(int id);
  static std::shared_ptr<Texture2D> GetGlobalTexture(std::string_view name) { return GetGlobalTexture(PropertyToID(name)); }

  static void EnableKeyword(std::string_view keyword);
  static void DisableKeyword(std::string_view keyword);
  static bool IsKeywordEnabled(std::string_view keyword);

  // Forgets every global value and keyword (Engine::Reset).
  static void ResetGlobals();

 private:
  ShaderDescription description_;
  std::vector<int> propertyIds_;
  int colorId_;
  int textureId_;
};

}  // namespace engine
