#pragma once
// Lights. The renderer shades with the first enabled directional light (simple diffuse plus the ambient
// light); the others are kept for game code that looks them up.
//
//   {"type": "Light", "lightType": "Directional", "color": [1, 1, 1, 1], "intensity": 1, "shadows": "None"}

#include "engine/component.h"
#include "engine/math/color.h"
#include "engine/templates.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component, public Describable {
 public:
  LightType type() const { return type_; }
  void SetType(LightType type) { type_ = type; }
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  float intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity; }
  LightShadows shadows() const { return shadows_; }
  void SetShadows(LightShadows shadows) { shadows_ = shadows; }

  // The first active and enabled light, in creation order; null when there is none.
  static Light* First();
  // The directional light the renderer shades with.
  static Light* Sun();

  ~Light() override;
  void OnCreate() override;
  Json Describe(const Node& root) const override;

 private:
  LightType type_ = LightType::Directional;
  Color color_ = Color::white;
  float intensity_ = 1.0f;
  LightShadows shadows_ = LightShadows::None;
};

}  // namespace engine
