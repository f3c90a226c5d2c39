#pragma once
// A dropdown shows its chosen option in captionText (and captionImage). A click opens a list made from
// its template node (inactive in the layout): a copy of the template with one copy of its item (the
// node of itemText's toggle) per option, over a full-screen blocker that closes the list when pressed
// outside it. Picking an item sets value and closes the list; onValueChanged is raised only on a change.

#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/image/sprite.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Image;
class Text;
class Toggle;

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
  };

  const std::vector<OptionData>& options() const { return options_; }
  void SetOptions(std::vector<OptionData> options);
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& options);

  int value() const { return value_; }
  // Clamped to the options; onValueChanged only when it changes.
  void SetValue(int value) { Set(value, true); }
  void SetValueWithoutNotify(int value) { Set(value, false); }
  Event<int> onValueChanged;
  void RefreshShownValue();

  Rect* templateRect() const { return template_.get(); }
  void SetTemplate(Rect* rect) { template_ = Ref<Rect>(rect); }
  Text* captionText() const { return captionText_.get(); }
  void SetCaptionText(Text* text) { captionText_ = Ref<Text>(text); }
  Image* captionImage() const { return captionImage_.get(); }
  void SetCaptionImage(Image* image) { captionImage_ = Ref<Image>(image); }
  Text* itemText() const { return itemText_.get(); }
  void SetItemText(Text* text) { itemText_ = Ref<Text>(text); }
  Image* itemImage() const { return itemImage_.get(); }
  void SetItemImage(Image* image) { itemImage_ = Ref<Image>(image); }

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }
  // The open list's node, while it is open.
  Node* list() const { return list_.get(); }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnDisable() override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  void Set(int value, bool notify);
  void OnItemPicked(int index);

  std::vector<OptionData> options_;
  int value_ = 0;
  Ref<Rect> template_;
  Ref<Text> captionText_, itemText_;
  Ref<Image> captionImage_, itemImage_;
  Ref<Node> list_, blocker_;
};

}  // namespace engine::ui
