// Image geometry: simple, sliced and filled (horizontal, vertical, radial); native size; raw images.
#include <gtest/gtest.h>

#include <cmath>

#include "ui_fixture.h"

namespace engine::ui {
namespace {

using testing_support::UiFixture;

// Area covered by a mesh's triangles.
float Area(const UIMesh& mesh) {
  float area = 0;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    Vector3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
            c = mesh.vertices[mesh.indices[i + 2]].position;
    // The cross product is twice the signed area. Taking its absolute value keeps triangles of
    // opposite winding from cancelling out, and overlapping triangles count twice, so a matching
    // total also speaks against overlaps.
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

// Whether a point lies in one of the mesh's triangles.
bool Covers(const UIMesh& mesh, Vector2 p) {
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    Vector2 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
            c = mesh.vertices[mesh.indices[i + 2]].position;
    // The sign tells on which side of the line from o to u the point v lies.
    auto side = [](Vector2 o, Vector2 u, Vector2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
    float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    // A point is outside only when the signs are mixed. A zero counts for neither side, so points
    // on an edge are covered, and the winding of the triangle does not matter.
    if (!(neg && pos)) return true;
  }
  return false;
}

// Holds one 200 x 100 image in the middle of a canvas, showing a bordered sprite. Mesh points are
// measured from the centre of the rect, so x runs from -100 to 100 and y from -50 to 50.
class ImageTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = &MakeCanvas();
    texture = std::make_shared<Texture2D>(256, 128);
    // A 64 x 32 sprite at (64, 32) of the texture with a 10-pixel border on every side.
    sprite = Sprite::Create(texture, engine::Rect(64, 32, 64, 32), {0.5f, 0.5f}, 100, {10, 10, 10, 10});
    image = &MakeImage("Image", canvas->node(), {0, 0}, {200, 100});
    image->SetSprite(sprite);
  }
  // Asks the image for its geometry directly, with no frame or canvas update between, so a test
  // can change a setting and measure its effect in the next call.
  UIMesh Mesh() {
    UIMesh mesh;
    image->PopulateMesh(mesh);
    return mesh;
  }
  Canvas* canvas = nullptr;
  std::shared_ptr<Texture2D> texture;
  std::shared_ptr<Sprite> sprite;
  Image* image = nullptr;
};

TEST_F(ImageTest, SimpleQuadUsesTheSpritesPartOfTheTexture) {
  image->SetColor({1, 0, 0, 0.5f});
  UIMesh mesh = Mesh();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  EXPECT_EQ(Vector2(mesh.vertices[0].position), Vector2(-100, -50));
  EXPECT_EQ(Vector2(mesh.vertices[2].position), Vector2(100, 50));
  // The sprite starts at 64 / 256 and 32 / 128, both 0.25, and ends at 128 / 256 and 64 / 128,
  // both 0.5. Vertices 0 and 2 are opposite corners.
  EXPECT_EQ(mesh.vertices[0].uv, Vector2(0.25f, 0.25f));
  EXPECT_EQ(mesh.vertices[2].uv, Vector2(0.5f, 0.5f));
  EXPECT_EQ(mesh.vertices[1].color, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(image->mainTexture(), texture);
  image->SetPreserveAspect(true);  // the sprite is 2:1 and so is the rect
  EXPECT_FLOAT_EQ(Area(Mesh()), 20000);
  image->rectTransform().SetSizeDelta({200, 200});
  EXPECT_FLOAT_EQ(Area(Mesh()), 200 * 100) << "fitted inside, keeping 2:1";
}

TEST_F(ImageTest, SlicedKeepsTheBorderAndStretchesTheMiddle) {
  image->SetType(Image::Type::Sliced);
  UIMesh mesh = Mesh();
  // Nine slices with four vertices each; neighbouring slices do not share vertices.
  EXPECT_EQ(mesh.vertices.size(), 9u * 4u);
  EXPECT_FLOAT_EQ(Area(mesh), 200 * 100);
  // The bottom-left slice: 10 x 10 units (100 pixels per unit on a 100 reference) with the border's UVs.
  EXPECT_EQ(Vector2(mesh.vertices[2].position), Vector2(-90, -40));
  // The inner corner of the border in texture pixels is 64 + 10 and 32 + 10, divided by the size
  // of the texture.
  EXPECT_EQ(mesh.vertices[2].uv, Vector2(74.0f / 256, 42.0f / 128));
  image->SetFillCenter(false);
  // Without the centre a hole of 200 - 20 by 100 - 20 is left, so 20000 - 14400 = 5600 remains.
  EXPECT_FLOAT_EQ(Area(Mesh()), 200 * 100 - 180 * 80);
  // Too small for its borders: they shrink to fit.
  image->SetFillCenter(true);
  image->rectTransform().SetSizeDelta({10, 10});
  EXPECT_FLOAT_EQ(Area(Mesh()), 100);
  // The left and right borders, 10 + 10, set the minimum width; it does not follow the rect, which
  // is only 10 wide by now.
  EXPECT_FLOAT_EQ(image->minWidth(), 20);
}

// One fill setting with the area it should cover. The area alone cannot tell which side was
// filled, so the two points pin down the direction.
struct FillCase {
  const char* name;
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  float area;  // of the 200 x 100 rect
  Vector2 inside, outside;  // points that must and must not be covered
};

// Origins are numbered per method: 0 is left and 1 right for horizontal, 1 is top for vertical,
// and for radial 360 0 is the bottom and 2 the top. Areas are the amount times 20000. A quarter of
// the width is a strip 50 wide, from x = -100 to -50 when filled from the left, so -90 is inside
// and -40 outside.
const FillCase kFillCases[] = {
    {"horizontal from the left", Image::FillMethod::Horizontal, 0, true, 0.25f, 5000, {-90, 0}, {-40, 0}},
    {"horizontal from the right", Image::FillMethod::Horizontal, 1, true, 0.25f, 5000, {90, 0}, {40, 0}},
    {"vertical from the top", Image::FillMethod::Vertical, 1, true, 0.5f, 10000, {0, 25}, {0, -25}},
    {"radial 360 from the bottom, a quarter clockwise", Image::FillMethod::Radial360, 0, true, 0.25f, 5000, {-50, -25}, {50, -25}},
    {"radial 360 from the bottom, a quarter anticlockwise", Image::FillMethod::Radial360, 0, false, 0.25f, 5000, {50, -25}, {-50, -25}},
    {"radial 360 from the top, half clockwise", Image::FillMethod::Radial360, 2, true, 0.5f, 10000, {50, 0}, {-50, 0}},
    {"radial 360 full", Image::FillMethod::Radial360, 0, true, 1, 20000, {99, 49}, {0, 60}},
    {"radial 180 from the bottom, half", Image::FillMethod::Radial180, 0, true, 0.5f, 10000, {-50, 40}, {50, 40}},
    {"radial 90 from the bottom left, all", Image::FillMethod::Radial90, 0, true, 1, 20000, {90, 40}, {0, 60}},
    {"radial 90 from the bottom left, half", Image::FillMethod::Radial90, 0, true, 0.5f, 10000, {-90, 40}, {90, -40}},
    {"nothing", Image::FillMethod::Radial360, 0, true, 0, 0, {0, 200}, {0, 0}},
};

TEST_F(ImageTest, FilledImagesCoverTheirShare) {
  image->SetType(Image::Type::Filled);
  // The same image serves all cases, so each one sets all four fill properties; one left out would
  // carry over from the case before.
  for (const auto& c : kFillCases) {
    SCOPED_TRACE(c.name);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillClockwise(c.clockwise);
    image->SetFillAmount(c.amount);
    UIMesh mesh = Mesh();
    EXPECT_NEAR(Area(mesh), c.area, 0.5f);
    // An empty fill has no inside point to test, so the one in its row is skipped.
    if (c.area > 0) {
      EXPECT_TRUE(Covers(mesh, c.inside));
    }
    EXPECT_FALSE(Covers(mesh, c.outside));
  }
  image->SetFillAmount(1.3f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1) << "an overshoot is clamped";
}

TEST_F(ImageTest, NativeSizeComesFromTheSprite) {
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform().sizeDelta(), Vector2(64, 32));
  EXPECT_FLOAT_EQ(image->preferredWidth(), 64);
  // At 200 pixels per unit, twice the density of the first sprite, the same 64 x 32 pixels give
  // half the size.
  auto dense = Sprite::Create(texture, engine::Rect(0, 0, 64, 32), {0.5f, 0.5f}, 200);
  image->SetSprite(dense);
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform().sizeDelta(), Vector2(32, 16));

  RawImage& raw = MakeRect("Raw", canvas->node(), {0, 0}, {10, 10}).node().Add<RawImage>();
  raw.SetTexture(texture);
  raw.SetUvRect(engine::Rect(0.5f, 0, 0.5f, 1));
  raw.SetNativeSize();
  // The UV rectangle shows half the width and the full height of the texture: 0.5 x 256 = 128 by 1
  // x 128 = 128.
  EXPECT_EQ(raw.rectTransform().sizeDelta(), Vector2(128, 128));
  UIMesh mesh;
  raw.PopulateMesh(mesh);
  EXPECT_EQ(mesh.vertices[0].uv, Vector2(0.5f, 0));
  EXPECT_EQ(mesh.vertices[2].uv, Vector2(1, 1));
}

TEST_F(ImageTest, DrawListCarriesOrderAlphaTintEffectsAndText) {
  auto& group = canvas->node().Add<CanvasGroup>();
  group.SetAlpha(0.5f);
  image->SetColor({1, 1, 1, 0.8f});
  auto& shadow = image->node().Add<Outline>();
  shadow.SetEffectColor({0, 0, 0, 1});
  shadow.SetEffectDistance({2, -3});
  Text& text = MakeRect("Label", image->node(), {0, 0}, {200, 50}).node().Add<Text>();
  text.SetText("Hi");
  text.SetFontSize(20);
  const DrawList& list = CollectDrawList();
  ASSERT_EQ(list.items.size(), 2u);
  const DrawItem& first = list.items[0];
  EXPECT_EQ(first.graphic, image);
  EXPECT_EQ(list.items[1].graphic, &text) << "children draw over their parent";
  EXPECT_FLOAT_EQ(first.alpha, 0.5f);
  // The graphic's own 0.8 times the group's 0.5.
  EXPECT_FLOAT_EQ(first.color.a, 0.4f);
  EXPECT_EQ(first.screenRect, engine::Rect(260, 590, 200, 100));
  ASSERT_EQ(first.effectCount, 4);
  // The outline draws four offset copies; the last has both signs of the distance flipped, from
  // (2, -3) to (-2, 3).
  EXPECT_EQ(list.effects[static_cast<std::size_t>(first.firstEffect) + 3].offset, Vector2(-2, 3));
  // The effect's alpha of 1 is multiplied by the graphic's 0.8 only; the group's 0.5 is not worked
  // into this colour.
  EXPECT_FLOAT_EQ(list.effects[static_cast<std::size_t>(first.firstEffect)].color.a, 0.8f) << "with the graphic's alpha";
  ASSERT_NE(text.textLayout(), nullptr);
  EXPECT_EQ(text.textLayout()->glyphs.size(), 2u);
  EXPECT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].itemCount, 2);
}

}  // namespace
}  // namespace engine::ui
