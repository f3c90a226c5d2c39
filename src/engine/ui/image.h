#pragma once
// Image draws a sprite (or a plain colour without one): simple, nine-sliced by the sprite's border, or
// filled (horizontally, vertically or radially by fillAmount). RawImage draws a texture through a UV
// rectangle.

#include <memory>

#include "engine/image/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // fillOrigin values per method.
  enum class OriginHorizontal { Left, Right };
  enum class OriginVertical { Bottom, Top };
  enum class Origin90 { BottomLeft, TopLeft, TopRight, BottomRight };
  enum class Origin180 { Bottom, Left, Top, Right };
  enum class Origin360 { Bottom, Right, Top, Left };

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  Type type() const { return type_; }
  void SetType(Type type) { type_ = type; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool value) { preserveAspect_ = value; }
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool value) { fillCenter_ = value; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  // 0..1; values outside are clamped (an overshooting tween stays at full).
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool value) { fillClockwise_ = value; }
  float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
  void SetPixelsPerUnitMultiplier(float value) { pixelsPerUnitMultiplier_ = value > 0.01f ? value : 0.01f; }

  // Sprite pixels per canvas unit.
  float pixelsPerUnit() const;
  // Sizes the rect to the sprite's own size.
  void SetNativeSize();

  std::shared_ptr<Texture2D> mainTexture() const override;
  void PopulateMesh(UIMesh& mesh) const override;

  float minWidth() const override;
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override;
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }

  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  engine::Rect DrawingRect() const;
  void PopulateSliced(UIMesh& mesh, const engine::Rect& r) const;
  void PopulateFilled(UIMesh& mesh, const engine::Rect& r) const;

  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1.0f;
  bool fillClockwise_ = true;
  float pixelsPerUnitMultiplier_ = 1.0f;
};

class RawImage : public Graphic {
 public:
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture2D> texture) { texture_ = std::move(texture); }
  // Which part of the texture spans the rect, in texture coordinates; may go past 0..1 to repeat.
  engine::Rect uvRect() const { return uvRect_; }
  void SetUvRect(engine::Rect rect) { uvRect_ = rect; }
  void SetNativeSize();

  std::shared_ptr<Texture2D> mainTexture() const override { return texture_; }
  void PopulateMesh(UIMesh& mesh) const override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  std::shared_ptr<Texture2D> texture_;
  engine::Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine::ui
