// Toggles, sliders, dropdowns and text fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace engine::ui {
namespace {

using testing_support::UiFixture;

// Exercises the interactive widgets through both routes a value can change: setters called from
// code, and taps, drags or typed text fed as input. The common pattern is to attach a listener
// that records each change, act, and compare the record with the widget's state, so that missing
// and surplus notifications both show. Each test gets a new canvas that fills the screen, with one
// unit to the pixel, so positions can be given as offsets from Centre(). The dropdown and text
// field fixtures build their widget on top of that.
class WidgetsTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = &MakeCanvas();
  }
  // The midpoint of the bottom-left and top-right corners. It can be used directly as a place to
  // tap, as the canvas's world units are screen pixels; the layout must be up to date when it is
  // called.
  static Vector2 ScreenCentre(const Rect& rect) {
    auto c = rect.GetWorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  Canvas* canvas = nullptr;
};

TEST_F(WidgetsTest, ToggleReportsOnlyRealChanges) {
  Image& box = MakeImage("Toggle", canvas->node(), {0, 0}, {100, 100});
  Image& check = MakeImage("Check", box.node(), {0, 0}, {50, 50});
  auto& toggle = box.node().Add<Toggle>();
  toggle.SetGraphic(&check);
  std::vector<bool> changes;
  toggle.onValueChanged.Add([&](bool on) { changes.push_back(on); });
  // A new toggle starts on, so this changes nothing and must stay silent.
  toggle.SetIsOn(true);  // already on
  EXPECT_TRUE(changes.empty());
  toggle.SetIsOn(false);
  toggle.SetIsOn(false);
  EXPECT_EQ(changes, std::vector<bool>{false});
  EXPECT_FLOAT_EQ(check.tint().a, 0) << "the checkmark hides";
  Tap(Centre());
  // The extra brackets keep the comma in the list from splitting the macro's arguments.
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  EXPECT_FLOAT_EQ(check.tint().a, 1);
  // Changes the state but leaves the record at two entries.
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_FALSE(toggle.isOn());
}

TEST_F(WidgetsTest, ToggleGroupKeepsOneOn) {
  auto& group = canvas->node().Add<ToggleGroup>();
  Toggle* toggles[3];
  int events = 0;
  for (int i = 0; i < 3; ++i) {
    toggles[i] = &MakeImage("T" + std::to_string(i), canvas->node(), {-200.0f + 200.0f * static_cast<float>(i), 0}, {100, 100}).node().Add<Toggle>();
    // Toggles start on, so the state is set before joining the group; that way the group only ever
    // sees the first one on. The listener comes last, so the setup isn't counted.
    toggles[i]->SetIsOnWithoutNotify(i == 0);
    toggles[i]->SetGroup(&group);
    toggles[i]->onValueChanged.Add([&](bool) { ++events; });
  }
  toggles[2]->SetIsOn(true);
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_EQ(events, 2) << "one turned on, one turned off";
  // The group refuses to be left with none on, until allowSwitchOff is set below.
  toggles[2]->SetIsOn(false);
  EXPECT_TRUE(toggles[2]->isOn()) << "the last one on stays on";
  group.allowSwitchOff = true;
  toggles[2]->SetIsOn(false);
  EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(WidgetsTest, SliderFollowsTheFingerAndClampsItsValue) {
  Rect& track = MakeRect("Slider", canvas->node(), {0, 0}, {400, 40});
  auto& slider = track.node().Add<Slider>();
  Rect& fillArea = MakeRect("FillArea", track.node(), {0, 0}, {0, 0});
  // The area covers the whole track, and the slider sizes the fill inside it by moving the fill's
  // anchors.
  fillArea.SetAnchors({0, 0}, {1, 1});
  Rect& fill = MakeRect("Fill", fillArea.node(), {0, 0}, {0, 0});
  track.node().Add<Image>();  // something to press
  slider.SetFillRect(&fill);
  slider.SetMaxValue(10);
  std::vector<float> values;
  slider.onValueChanged.Add([&](float v) { values.push_back(v); });
  // The track runs from -200 to 200 round the centre, so 100 is 300 / 400 = 0.75 of the way, or
  // 7.5 out of 10.
  Press(Centre() + Vector2(100, 0));  // three quarters along
  EXPECT_FLOAT_EQ(slider.value(), 7.5f);
  Move(Centre() + Vector2(-100, 0));
  EXPECT_FLOAT_EQ(slider.value(), 2.5f);
  // Far outside the track: the slider still follows the finger that pressed it, and the value
  // stops at 0.
  Move(Centre() + Vector2(-900, 0));
  EXPECT_FLOAT_EQ(slider.value(), 0);
  Release(Centre() + Vector2(-900, 0));
  // The release is at the last position and adds no fourth entry.
  EXPECT_EQ(values, (std::vector<float>{7.5f, 2.5f, 0}));
  slider.SetWholeNumbers(true);
  // Rounds to 3 and is the fourth change recorded; the fill's anchor follows at 3 / 10.
  slider.SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider.value(), 3);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.3f);
  EXPECT_FLOAT_EQ(fill.anchorMax().x, 0.3f);
  slider.SetValue(3.2f);
  EXPECT_EQ(values.size(), 4u) << "3.2 rounds to the same value";
}

// Builds a dropdown with its caption, and a hidden template holding one sample item from which the
// opened list is made.
class DropdownTest : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    Image& box = MakeImage("Dropdown", canvas->node(), {0, 200}, {300, 60});
    dropdown = &box.node().Add<Dropdown>();
    Text& caption = MakeRect("Label", box.node(), {0, 0}, {300, 60}).node().Add<Text>();
    Rect& templ = MakeRect("Template", box.node(), {0, 0}, {0, 200});
    // Anchored to the box's bottom edge with the pivot at its own top, the list hangs directly
    // below the box and takes its width.
    templ.SetAnchors({0, 0}, {1, 0});
    templ.SetPivot({0.5f, 1});
    templ.SetAnchoredPosition({0, 0});
    templ.node().Add<Image>();
    Rect& content = MakeRect("Content", templ.node(), {0, 0}, {0, 50});
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetAnchoredPosition({0, 0});
    Rect& item = MakeRect("Item", content.node(), {0, 0}, {0, 50});
    item.SetAnchors({0, 1}, {1, 1});
    // The item's pivot is in its middle, so 25 down puts its 50 units exactly into the first row
    // of the content.
    item.SetAnchoredPosition({0, -25});
    item.node().Add<Image>();
    item.node().Add<Toggle>();
    Text& itemText = MakeRect("ItemLabel", item.node(), {0, 0}, {200, 50}).node().Add<Text>();
    // The template is only a pattern and has to stay hidden while the dropdown is closed.
    templ.node().SetActive(false);
    dropdown->SetTemplate(&templ);
    dropdown->SetCaptionText(&caption);
    dropdown->SetItemText(&itemText);
    dropdown->AddOptions({"Easy", "Normal", "Hard"});
    caption_ = &caption;
  }
  Dropdown* dropdown = nullptr;
  Text* caption_ = nullptr;
};

TEST_F(DropdownTest, ValueClampsShowsInTheCaptionAndNotifiesOnChange) {
  std::vector<int> changes;
  dropdown->onValueChanged.Add([&](int v) { changes.push_back(v); });
  EXPECT_EQ(caption_->text(), "Easy");
  dropdown->SetValue(2);
  dropdown->SetValue(2);
  // Clamped to the last index, 2, which is already chosen, so there is no further notification.
  dropdown->SetValue(9);
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(caption_->text(), "Hard");
  EXPECT_EQ(changes, std::vector<int>{2});
  dropdown->ClearOptions();
  EXPECT_EQ(caption_->text(), "");
  // The caption shows the first new option, so clearing must not leave the old index 2 behind.
  dropdown->AddOptions({"A"});
  EXPECT_EQ(caption_->text(), "A");
}

TEST_F(DropdownTest, ClickOpensTheListAndPickingAnItemSetsTheValue) {
  std::vector<int> changes;
  dropdown->onValueChanged.Add([&](int v) { changes.push_back(v); });
  Tap(Centre() + Vector2(0, 200));
  ASSERT_TRUE(dropdown->IsExpanded());
  Node* list = dropdown->list();
  ASSERT_NE(list, nullptr);
  // Opened items are named by index and text, which lets the test find one by path.
  Node* hard = list->Find("Content/Item 2: Hard");
  ASSERT_NE(hard, nullptr);
  EXPECT_EQ(hard->Find("ItemLabel")->Get<Text>()->text(), "Hard");
  EXPECT_TRUE(list->Find("Content/Item 0: Easy")->Get<Toggle>()->isOn());
  // The new items must be laid out before their corners are read, or the tap could miss.
  Canvas::ForceUpdateCanvases();
  Tap(ScreenCentre(*Rect::Of(*hard)));
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(caption_->text(), "Hard");
  EXPECT_FALSE(dropdown->IsExpanded());

  // A press outside the list closes it without a change.
  Tap(Centre() + Vector2(0, 200));
  ASSERT_TRUE(dropdown->IsExpanded());
  // The list reaches from 170 above the centre to about 30 below it, so this point is well
  // outside.
  Tap(Centre() + Vector2(0, -500));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(changes.size(), 1u);
}

// Builds a text field with a label and a placeholder, and collects the text of every finished edit
// in ended.
class InputFieldTest : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    Image& box = MakeImage("Field", canvas->node(), {0, 0}, {400, 60});
    field = &box.node().Add<InputField>();
    label = &MakeRect("Text", box.node(), {0, 0}, {380, 60}).node().Add<Text>();
    placeholder = &MakeRect("Placeholder", box.node(), {0, 0}, {380, 60}).node().Add<Text>();
    placeholder->SetText("Enter code");
    field->SetTextComponent(label);
    field->SetPlaceholder(placeholder);
    field->onEndEdit.Add([this](const std::string& text) { ended.push_back(text); });
  }
  void Type(std::string_view text) {
    Input::FeedText(text);
    Frames(1);
  }
  void Key(KeyCode key) {
    // Press and release are fed together, then two frames run before the caller looks at the
    // result.
    Input::FeedKey(key, true);
    Input::FeedKey(key, false);
    Frames(2);
  }
  InputField* field = nullptr;
  Text* label = nullptr;
  Text* placeholder = nullptr;
  std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingWhileFocusedEditsTheText) {
  EXPECT_TRUE(placeholder->enabled());
  Type("ignored");
  EXPECT_EQ(field->text(), "") << "not focused yet";
  Tap(Centre());
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(Input::textInputActive());
  // Characters of several bytes, to show that text arrives whole and mixes with plain letters.
  Type("兑换");
  Type("AB");
  EXPECT_EQ(field->text(), "兑换AB");
  EXPECT_EQ(label->text(), "兑换AB");
  EXPECT_FALSE(placeholder->enabled());
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "兑换A");
  // Return ends the edit: focus and text input are given up, and the final text is reported once.
  // Text typed after that is dropped.
  Key(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(Input::textInputActive());
  EXPECT_EQ(ended, std::vector<std::string>{"兑换A"});
  Type("more");
  EXPECT_EQ(field->text(), "兑换A");
}

TEST_F(InputFieldTest, PressElsewhereEndsTheEdit) {
  Tap(Centre());
  Type("abc");
  // The field reaches only 30 above the centre, so this tap hits empty canvas and ends the edit as
  // Return does.
  Tap(Centre() + Vector2(0, 400));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"abc"});
}

TEST_F(InputFieldTest, ContentTypeAndLimitFilterTheText) {
  field->SetContentType(InputField::ContentType::IntegerNumber);
  field->SetCharacterLimit(4);
  std::vector<std::string> changes;
  field->onValueChanged.Add([&](const std::string& t) { changes.push_back(t); });
  // The letters are dropped before the limit is applied. Cut to four characters first, this would
  // be "1a2b" and leave just "12".
  field->SetText("1a2b3c4d5");
  EXPECT_EQ(field->text(), "1234");
  // The same text again is no change, so the listener isn't called a second time.
  field->SetText("1234");
  EXPECT_EQ(changes.size(), 1u);
  field->SetContentType(InputField::ContentType::Password);
  field->SetText("hi");
  // The label shows one star for each character, in place of the text.
  EXPECT_EQ(label->text(), "**");
}

}  // namespace
}  // namespace engine::ui
