#pragma once
// The vignetting post effect on a camera: darkens the corners, blurs the edges and splits colours toward
// them. With every strength at 0 it leaves the image as it is. Used while enabled, on a camera's node.
//
//   intensity            how dark the corners get (4: black corners, the centre untouched)
//   blur                 how much of the blurred image shows toward the edges (0..1)
//   blurSpread           blur radius, in pixels per unit
//   chromaticAberration  how far red and blue separate at the corners, in pixels

#include "engine/component.h"
#include "engine/templates.h"

namespace engine {

class Vignetting : public Component, public Describable {
 public:
  float intensity() const { return intensity_; }
  void SetIntensity(float value) { intensity_ = value; }
  float blur() const { return blur_; }
  void SetBlur(float value) { blur_ = value; }
  float blurSpread() const { return blurSpread_; }
  void SetBlurSpread(float value) { blurSpread_ = value; }
  float chromaticAberration() const { return chromaticAberration_; }
  void SetChromaticAberration(float value) { chromaticAberration_ = value; }

  // Whether drawing it would change the image.
  bool HasEffect() const;

  Json Describe(const Node& root) const override;

 private:
  float intensity_ = 0.0f;
  float blur_ = 0.0f;
  float blurSpread_ = 0.0f;
  float chromaticAberration_ = 0.0f;
};

}  // namespace engine
