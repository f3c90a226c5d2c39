// UI components in JSON layouts, and copies of live UI trees.
#include <gtest/gtest.h>

#include "engine/templates.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

using testing_support::UiFixture;

// Checks that a JSON layout becomes a working UI tree, and that a live tree can be copied. The
// layout text is parsed into a template, the template is instantiated, and components are then
// fetched by node path and compared with the fields in the text. References between nodes are
// written as paths from the layout's root; in a copied subtree they have to lead to the copy's own
// nodes. Values are chosen to differ from one another where a mix-up would otherwise go unnoticed,
// as in the padding 1, 2, 3, 4.
constexpr const char* kLayout = R"({
  "name": "Canvas",
  "components": [{"type": "Canvas", "sortingOrder": 5},
                 {"type": "CanvasScaler", "referenceResolution": [720, 1280], "matchWidthOrHeight": 1},
                 {"type": "GraphicRaycaster"}],
  "children": [
    {"name": "Panel",
     "components": [{"type": "Rect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]},
                    {"type": "Image", "color": [0, 0, 0, 0.5], "imageType": 3, "fillMethod": 0, "fillAmount": 0.25},
                    {"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": false},
                    {"type": "RectMask2D", "padding": [0, 0, 30, 0]}],
     "children": [
       {"name": "Title",
        "components": [{"type": "Rect", "anchoredPosition": [0, 100], "sizeDelta": [300, 60]},
                       {"type": "Text", "text": "第1关", "fontSize": 32, "alignment": 4, "color": "#FF0000FF"},
                       {"type": "Outline", "effectDistance": [2, 2]}]},
       {"name": "Option",
        "components": [{"type": "Rect", "sizeDelta": [80, 80]},
                       {"type": "Image"},
                       {"type": "Toggle", "isOn": false, "graphic": {"node": "Panel/Option/Check"}}],
        "children": [{"name": "Check", "components": [{"type": "Image"}]}]},
       {"name": "List",
        "components": [{"type": "Rect", "sizeDelta": [200, 200]},
                       {"type": "VerticalLayoutGroup", "spacing": 4, "padding": [1, 2, 3, 4], "childAlignment": 1},
                       {"type": "ContentSizeFitter", "verticalFit": 2},
                       {"type": "ScrollView", "vertical": true, "horizontal": false, "movementType": 2,
                        "content": {"node": "Panel/List"}}]}
     ]}
  ]
})";

class UiTemplateTest : public UiFixture {
 protected:
  // Parses the layout anew on each call, so tests can change the tree they get. The template is
  // local and gone on return, while the instantiated nodes live on.
  Node& Build() {
    auto tmpl = ObjectTemplate::Parse(kLayout, "test layout");
    // An EXPECT, because gtest's ASSERT macros return without a value and can't be used in a
    // function that returns a node.
    EXPECT_TRUE(tmpl);
    return Templates::Instantiate(*tmpl);
  }
};

TEST_F(UiTemplateTest, LayoutsCarryUiComponentsWithTheirFields) {
  Node& root = Build();
  auto* canvas = root.Get<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder(), 5);
  EXPECT_FLOAT_EQ(root.Get<CanvasScaler>()->matchWidthOrHeight, 1);
  Node* panel = root.Find("Panel");
  // Sizes the root to the 720 x 1280 screen first. The panel stretches over it with a size delta
  // of -20 each way, which gives 700 x 1260.
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Rect::Of(*panel)->rect().size(), Vector2(700, 1260));
  auto* image = panel->Get<Image>();
  ASSERT_NE(image, nullptr);
  // Enumerations are written as numbers in the layout, so these checks pin their order: imageType
  // 3 must stay Filled, or existing layouts would change their meaning.
  EXPECT_EQ(image->type(), Image::Type::Filled);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
  EXPECT_EQ(image->color(), Color(0, 0, 0, 0.5f));
  EXPECT_FALSE(panel->Get<CanvasGroup>()->blocksRaycasts());
  EXPECT_EQ(panel->Get<RectMask2D>()->padding(), Vector4(0, 0, 30, 0));
  Node* title = root.Find("Panel/Title");
  auto* text = title->Get<Text>();
  EXPECT_EQ(text->text(), "第1关");
  // Alignments count through rows of three from the upper left, so 4 is the middle of the second
  // row and the list's 1 is the middle of the first.
  EXPECT_EQ(text->alignment(), TextAnchor::MiddleCenter);
  // The colour can be written as hex text with alpha last, as here, or as a list of numbers from 0
  // to 1, as on the panel.
  EXPECT_EQ(text->color(), Color::red);
  EXPECT_EQ(Rect::Of(*title)->anchoredPosition(), Vector2(0, 100));
  EXPECT_EQ(title->Get<Outline>()->effectDistance(), Vector2(2, 2));
  auto* toggle = root.Find("Panel/Option")->Get<Toggle>();
  EXPECT_FALSE(toggle->isOn());
  // The toggle names a node that comes after it in the layout, as its own child, so the reference
  // has to be resolved once the children exist.
  EXPECT_EQ(toggle->graphic(), root.Find("Panel/Option/Check")->Get<Image>());
  Node* list = root.Find("Panel/List");
  auto* layout = list->Get<VerticalLayoutGroup>();
  EXPECT_FLOAT_EQ(layout->spacing, 4);
  // Four different paddings show which entry goes where: the fourth is the bottom.
  EXPECT_EQ(layout->padding.bottom, 4);
  EXPECT_EQ(layout->childAlignment, TextAnchor::UpperCenter);
  EXPECT_EQ(list->Get<ContentSizeFitter>()->verticalFit, ContentSizeFitter::FitMode::PreferredSize);
  auto* scroll = list->Get<ScrollView>();
  EXPECT_EQ(scroll->movementType, ScrollView::MovementType::Clamped);
  // A node may refer to itself: the list's scroll view takes the list's own rect as its content.
  EXPECT_EQ(scroll->content(), Rect::Of(*list));
}

TEST_F(UiTemplateTest, CopiesOfLiveTreesKeepFieldsAndPointIntoTheCopy) {
  Node& root = Build();
  Node* option = root.Find("Panel/Option");
  // These two changes make the live node differ from the layout, which has the toggle off and no
  // anchored position. A copy made from the template's data and not from the node would fail
  // below.
  option->Get<Toggle>()->SetIsOnWithoutNotify(true);
  Rect::Of(*option)->SetAnchoredPosition({12, -34});
  Node& copy = Templates::Instantiate(*option, root.Find("Panel"));
  auto* toggle = copy.Get<Toggle>();
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->isOn());
  // The copy starts at the option, so the path written in the layout doesn't apply to it; the
  // reference has to be mapped from the original child to the copied one.
  EXPECT_EQ(toggle->graphic(), copy.Find("Check")->Get<Image>()) << "not the original's checkmark";
  EXPECT_EQ(Rect::Of(copy)->anchoredPosition(), Vector2(12, -34));
  // A field left untouched since the layout was built is carried over as well.
  EXPECT_EQ(Rect::Of(copy)->sizeDelta(), Vector2(80, 80));

  Node& title = Templates::Instantiate(*root.Find("Panel/Title"), root.Find("Panel"));
  EXPECT_EQ(title.Get<Text>()->text(), "第1关");
  EXPECT_EQ(title.Get<Text>()->fontSize(), 32);
}

}  // namespace
}  // namespace engine::ui
