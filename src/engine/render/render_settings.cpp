/*
 * Keeps one shared set of fog, sky and ambient values behind static accessors and turns the fog
 * part into a visibility factor. Setters store what they are given without checks, so
 * FogVisibility copes with negative depths and empty ranges when it reads them.
 */
#include "engine/render/render_settings.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/render/material.h"

namespace engine {
namespace {

struct State {
  bool fog = false;
  FogMode mode = FogMode::Linear;
  Color color{0.5f, 0.5f, 0.5f, 1.0f};
  float start = 0.0f;
  float end = 300.0f;
  float density = 0.01f;
  std::shared_ptr<Material> skybox;
  Color ambient{0.45f, 0.45f, 0.5f, 1.0f};
};

State& S() {
  static State state;
  return state;
}

}  // namespace

bool RenderSettings::fog() { return S().fog; }
void RenderSettings::SetFog(bool enabled) { S().fog = enabled; }
FogMode RenderSettings::fogMode() { return S().mode; }
void RenderSettings::SetFogMode(FogMode mode) { S().mode = mode; }
Color RenderSettings::fogColor() { return S().color; }
void RenderSettings::SetFogColor(Color color) { S().color = color; }
float RenderSettings::fogStartDistance() { return S().start; }
void RenderSettings::SetFogStartDistance(float distance) { S().start = distance; }
float RenderSettings::fogEndDistance() { return S().end; }
void RenderSettings::SetFogEndDistance(float distance) { S().end = distance; }
float RenderSettings::fogDensity() { return S().density; }
void RenderSettings::SetFogDensity(float density) { S().density = density; }
std::shared_ptr<Material> RenderSettings::skybox() { return S().skybox; }
void RenderSettings::SetSkybox(std::shared_ptr<Material> material) { S().skybox = std::move(material); }
Color RenderSettings::ambientLight() { return S().ambient; }
void RenderSettings::SetAmbientLight(Color color) { S().ambient = color; }
// Assigning a fresh State restores each default declared above and drops this reference to the sky
// material.
void RenderSettings::Reset() { S() = State{}; }

float RenderSettings::FogVisibility(float depth) {
  const State& s = S();
  if (!s.fog) return 1.0f;
  depth = std::max(depth, 0.0f);
  switch (s.mode) {
    case FogMode::Linear:
      // An empty or reversed range becomes a hard step at start, which also avoids dividing by
      // zero below.
      if (s.end <= s.start) return depth < s.start ? 1.0f : 0.0f;
      // With start 0 and end 300, depth 75 gives 225 / 300 = 0.75.
      return Mathf::Clamp01((s.end - depth) / (s.end - s.start));
    case FogMode::Exponential:
      return std::exp(-s.density * depth);
    case FogMode::ExponentialSquared: {
      float k = s.density * depth;
      // At density 0.01 and depth 50, k is 0.5 and the result about 0.78, against 0.61 for
      // Exponential.
      return std::exp(-k * k);
    }
  }
  return 1.0f;
}

}  // namespace engine
