#pragma once
// Scene-wide drawing state: fog, the sky and the ambient light. Reset with the engine.

#include <memory>

#include "engine/math/color.h"

namespace engine {

class Material;

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
 public:
  static bool fog();
  static void SetFog(bool enabled);
  static FogMode fogMode();
  static void SetFogMode(FogMode mode);
  static Color fogColor();
  static void SetFogColor(Color color);
  // Linear fog: none nearer than start, full at end (eye depth in metres).
  static float fogStartDistance();
  static void SetFogStartDistance(float distance);
  static float fogEndDistance();
  static void SetFogEndDistance(float distance);
  // Exponential fog: visibility exp(-density * depth), squared in the exponent for ExponentialSquared.
  static float fogDensity();
  static void SetFogDensity(float density);

  // The material cameras that clear to the sky draw ("Skybox/Color" or "Skybox/Gradient"); with none they
  // clear to their background colour.
  static std::shared_ptr<Material> skybox();
  static void SetSkybox(std::shared_ptr<Material> material);

  static Color ambientLight();
  static void SetAmbientLight(Color color);

  // Fog off (linear, grey, 0 to 300), no sky, a soft grey ambient.
  static void Reset();

  // How much of a surface's own colour is left at `depth` metres (1 without fog).
  static float FogVisibility(float depth);
};

}  // namespace engine
