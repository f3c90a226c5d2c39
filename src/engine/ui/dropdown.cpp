/*
 * Keeps a list of options and a chosen index, shows the chosen option in the caption, and builds
 * the open list on demand. Changes of value go through Set, which clamps, refreshes the caption
 * and may raise the event; ClearOptions and template loading write value_ directly. Show copies
 * the template, fills one item per option and wires each toggle to OnItemPicked, which sets the
 * value and calls Hide. The list_ and blocker_ references hold the open state between Show and
 * Hide. The field table at the end loads and saves the options, the value and the node references.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/image/asset_keys.h"
#include "engine/log.h"
#include "engine/template_fields.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine::ui {
namespace {

// The path of `node` below `root`, "" for root itself.
std::string PathBelow(const Node& root, const Node& node) {
  // Climbs from node and stops before root, then joins the names in reverse. For an item at
  // Viewport/Content/Item below the template, the result is "Viewport/Content/Item". The caller
  // must know that node lies below root, otherwise the climb runs to the top of the tree.
  std::vector<const Node*> chain;
  for (const Node* n = &node; n && n != &root; n = n->parent()) chain.push_back(n);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->name();
  }
  return path;
}

// The counterpart of PathBelow: it finds in a copy the node that had this path in the original.
Node* Within(Node& root, const std::string& path) { return path.empty() ? &root : root.Find(path); }

}  // namespace

void Dropdown::SetOptions(std::vector<OptionData> options) {
  // The old index is fitted to the new list. With value 4 and only two new options it becomes 1
  // and onValueChanged is raised with 1; if the index still fits, no event is sent.
  options_ = std::move(options);
  Set(value_, true);
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  // The value returns to 0 without raising onValueChanged.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options_.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::Set(int value, bool notify) {
  // The empty list is handled apart because std::clamp needs an upper bound that is not below the
  // lower one, and size - 1 would be -1.
  int clamped = options_.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
  if (clamped == value_) {
    // The index is the same but the option behind it may have new text or a new sprite, so the
    // caption is still refreshed.
    RefreshShownValue();
    return;
  }
  // The value and the caption are updated before the event, so listeners see the new state.
  value_ = clamped;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  // Stays blank when no option matches, which empties the caption text and turns the caption image
  // off. The range check matters because value_ can be loaded from a template without clamping.
  OptionData shown;
  if (!options_.empty() && value_ >= 0 && value_ < static_cast<int>(options_.size()))
    shown = options_[static_cast<std::size_t>(value_)];
  if (Text* caption = captionText_.get()) caption->SetText(shown.text);
  if (Image* image = captionImage_.get()) {
    image->SetSprite(shown.image);
    image->SetEnabled(shown.image != nullptr);
  }
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  Show();
}

void Dropdown::Show() {
  // Show is public, so it repeats the checks of OnPointerClick; an open list is left as it is.
  if (IsExpanded() || !isActiveAndEnabled() || !IsInteractable()) return;
  Rect* templ = template_.get();
  Text* itemText = itemText_.get();
  // All the template checks come before any node is created, so a bad template leaves nothing
  // behind.
  if (!templ || !itemText || !itemText->node().IsChildOf(templ->node())) {
    Log::Error("Dropdown '" + node().name() + "' has no template with an item text");
    return;
  }
  Toggle* itemToggle = itemText->node().GetInParent<Toggle>();
  if (!itemToggle || !itemToggle->node().IsChildOf(templ->node())) {
    Log::Error("Dropdown '" + node().name() + "': the item text is not below a toggle in the template");
    return;
  }
  Node& templateNode = templ->node();
  // The item references point into the template, not into the copy made below. Their paths are
  // taken here so the same nodes can be found again in the list and in each item.
  std::string itemPath = PathBelow(templateNode, itemToggle->node());
  std::string textPath = PathBelow(itemToggle->node(), itemText->node());
  std::string imagePath;
  if (Image* image = itemImage_.get(); image && image->node().IsChildOf(itemToggle->node()))
    imagePath = PathBelow(itemToggle->node(), image->node());

  Canvas* rootCanvas = nullptr;
  // Each enabled canvas on the way up replaces the one before, so the outermost one wins and the
  // blocker is not confined to a nested canvas.
  for (Node* n = &node(); n; n = n->parent())
    if (Rect* r = Rect::Of(*n); r && r->parts().canvas && r->parts().canvas->enabled()) rootCanvas = r->parts().canvas;

  // The blocker covers the screen under the list and closes it.
  if (rootCanvas) {
    Node& blocker = Node::Create("Blocker", &rootCanvas->node());
    Rect& rect = Rect::Ensure(blocker);
    // Anchors at opposite corners with no size delta stretch the blocker over the whole canvas
    // rect.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    auto& canvas = blocker.Add<Canvas>();
    canvas.SetOverrideSorting(true);
    // One below the list's 30000, so the list is above the blocker and its items get the clicks.
    canvas.SetSortingOrder(29999);
    blocker.Add<GraphicRaycaster>();
    // Invisible, but it gives the pointer a graphic to hit.
    blocker.Add<Image>().SetColor(Color::clear);
    blocker.Add<Button>().onClick.Add(*this, [this] { Hide(); });
    blocker_ = Ref<Node>(blocker);
  }

  Node& list = Templates::Instantiate(templateNode, templateNode.parent());
  list.SetName("Dropdown List");
  // The template is kept inactive in the layout, so the copy has to be switched on.
  list.SetActive(true);
  // Stored before the items are built: IsExpanded is true from here on, and Hide can remove the
  // list even if the item is not found below.
  list_ = Ref<Node>(list);
  if (!list.Get<Canvas>()) {
    auto& canvas = list.Add<Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(30000);
  }
  if (!list.Get<GraphicRaycaster>()) list.Add<GraphicRaycaster>();

  Node* itemTemplate = Within(list, itemPath);
  if (!itemTemplate) return;
  // The copy's own item serves as the pattern for the others and stays hidden; the original
  // template is not touched.
  itemTemplate->SetActive(false);
  Node* itemParent = itemTemplate->parent();
  Rect* itemRect = Rect::Of(*itemTemplate);
  float itemHeight = itemRect ? itemRect->height() : 20.0f;
  Vector2 first = itemRect ? itemRect->anchoredPosition() : Vector2{};
  for (std::size_t i = 0; i < options_.size(); ++i) {
    Node& item = Templates::Instantiate(*itemTemplate, itemParent);
    item.SetName("Item " + std::to_string(i) + ": " + options_[i].text);
    item.SetActive(true);
    // Items are stacked downwards from the pattern's position. With a height of 20 and a first y
    // of -10, item 2 lands at -50.
    if (Rect* r = Rect::Of(item)) r->SetAnchoredPosition({first.x, first.y - itemHeight * static_cast<float>(i)});
    if (Node* textNode = Within(item, textPath))
      if (Text* t = textNode->Get<Text>()) t->SetText(options_[i].text);
    if (!imagePath.empty())
      if (Node* imageNode = Within(item, imagePath))
        if (Image* image = imageNode->Get<Image>()) {
          image->SetSprite(options_[i].image);
          image->SetEnabled(options_[i].image != nullptr);
        }
    if (Toggle* toggle = item.Get<Toggle>()) {
      toggle->SetGroup(nullptr);  // a click on any item, the chosen one too, picks it
      // The state is set without notifying and before the listener is added, so building the list
      // cannot count as a pick.
      toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
      int index = static_cast<int>(i);
      // The new toggle state is ignored: clicking the chosen item switches it off, yet that still
      // picks it.
      toggle->onValueChanged.Add(*this, [this, index](bool) { OnItemPicked(index); });
    }
  }
  if (itemParent && itemParent != &list)
    if (Rect* content = Rect::Of(*itemParent)) {
      // Whatever the content has beyond one item is kept as padding. Content of 28 with items of
      // 20 leaves 8, so five options give 108.
      float extra = std::max(0.0f, content->height() - itemHeight);
      content->SetSizeWithCurrentAnchors(Axis::Vertical, itemHeight * static_cast<float>(options_.size()) + extra);
    }
}

void Dropdown::OnItemPicked(int index) {
  // The value is set first, so onValueChanged listeners run while the list is still open. Picking
  // the current option raises no event but still closes the list.
  SetValue(index);
  Hide();
}

void Dropdown::Hide() {
  if (Node* list = list_.get()) Destroy(list);
  if (Node* blocker = blocker_.get()) Destroy(blocker);
  // Clearing the references makes IsExpanded false at once. With no list open, the whole method
  // does nothing.
  list_.reset();
  blocker_.reset();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The blocker hangs below the root canvas and the list below the template's parent, so they have
  // to be removed here explicitly.
  Hide();
}

namespace {

// A node reference whose target is whatever `find` takes from the node (null when it has none).
template <class Target>
TemplateField NodeComponent(std::string fieldKey, Ref<Target> Dropdown::*member, Target* (*find)(Node&)) {
  // The same reader and writer serve every node reference; the member pointer says which one to
  // fill and find says which component to take from the node.
  return fields::Custom<Dropdown>(
      std::move(fieldKey),
      [member, find](Dropdown& dropdown, const Json& j, const std::string& key, TemplateContext& context) {
        const Json& field = fields::Field(j, key);
        // A null field leaves the reference as it was.
        if (field.is_null()) return;
        // The callback holds a Ref rather than a raw pointer, so it does nothing if the dropdown
        // is gone by the time the node is resolved.
        context.ResolveNode(field, [self = Ref<Dropdown>(&dropdown), member, find](Node* n) {
          if (Dropdown* d = self.get()) d->*member = Ref<Target>(n ? find(*n) : nullptr);
        });
      },
      [member](const Dropdown& dropdown, const Node& root) {
        const Target* target = (dropdown.*member).get();
        return target ? fields::NodeRef(root, &target->node()) : Json();
      });
}

}  // namespace

// options: a list of texts, or of {"text", "image": sprite key}; the others name nodes.
const FieldList& Dropdown::TemplateFields() {
  static const FieldList list = fields::Join(Selectable::TemplateFields(), {
      fields::Custom<Dropdown>(
          "options",
          [](Dropdown& dropdown, const Json& j, const std::string& key, TemplateContext&) {
            const Json& options = fields::Field(j, key);
            // Anything but an array leaves the present options alone; an array replaces them, and
            // entries that are neither text nor object are skipped.
            if (!options.is_array()) return;
            dropdown.options_.clear();
            for (const auto& o : options) {
              if (o.is_string()) {
                dropdown.options_.push_back({o.get<std::string>(), nullptr});
              } else if (o.is_object()) {
                Dropdown::OptionData data{o.value("text", std::string()), nullptr};
                if (auto image = o.value("image", std::string()); !image.empty()) data.image = LoadSprite(image);
                dropdown.options_.push_back(std::move(data));
              }
            }
          },
          [](const Dropdown& dropdown, const Node&) {
            Json options = Json::array();
            for (const auto& o : dropdown.options_) {
              // Options are written in object form even if they were read as plain texts, with an
              // image key only when there is a sprite.
              Json item{{"text", o.text}};
              if (o.image) item["image"] = KeyOf(o.image);
              options.push_back(item);
            }
            return options;
          }),
      fields::Member("value", &Dropdown::value_),
      NodeComponent<Rect>("template", &Dropdown::template_, [](Node& n) { return Rect::Of(n); }),
      NodeComponent<Text>("captionText", &Dropdown::captionText_, [](Node& n) { return n.Get<Text>(); }),
      NodeComponent<Image>("captionImage", &Dropdown::captionImage_, [](Node& n) { return n.Get<Image>(); }),
      NodeComponent<Text>("itemText", &Dropdown::itemText_, [](Node& n) { return n.Get<Text>(); }),
      NodeComponent<Image>("itemImage", &Dropdown::itemImage_, [](Node& n) { return n.Get<Image>(); }),
      fields::Then<Dropdown>([](Dropdown& dropdown, TemplateContext& context) {
        // The caption references are filled by node callbacks, so the first refresh has to wait
        // until those have run.
        context.AfterResolve([self = Ref<Dropdown>(&dropdown)] {
          if (Dropdown* d = self.get()) d->RefreshShownValue();
        });
      }),
  });
  return list;
}

Json Dropdown::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

HALVIK_COMPONENT(Dropdown, Dropdown::TemplateFields());

}  // namespace engine::ui
