#pragma once
// The cached accessors through which scene controllers, popups and panels reach the nodes of their
// layout. For a layout node "close" a component has `vvclose()` (the node), optionally `vvclose_Rect()`
// (its placement) and one `vvclose_<Type>()` per component type used on it. Each keeps its result and
// looks again (HalvikUtils::FindNodeInAllChildren from the component's own node) whenever the cached
// object is null or destroyed, so a missing node is searched for again on the next read. The accessor of
// the layout's root node returns the component's own node without searching.
//
// Inside a component class:
//
//   HALVIK_VV_ROOT(TaskPanel)               // vvTaskPanel(): the component's own node
//   HALVIK_VV(close)                        // vvclose(): the node "close"
//   HALVIK_VV_COMPONENT(close, CustomButton) // vvclose_CustomButton()
//   HALVIK_VV_NAMED(acc, "accText")         // vvacc(): the node "accText"
//   HALVIK_VV_COMPONENT(acc, Text)          // vvacc_Text(), with `using Text = engine::ui::Text;` in scope
//   HALVIK_VV_PLACEMENT(close)              // vvclose_Rect(): the node's ui::Rect
//
// Component accessors read the component from the node accessor's result; when that node is missing the
// read throws engine::NullReference (panels assume every node they bind exists in their layout).

#include <string>
#include <string_view>
#include <utility>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/ui/rect.h"
#include "framework/halvik_utils.h"

namespace halvik {

class NodeBinding {
 public:
  explicit NodeBinding(std::string nodeName) : name_(std::move(nodeName)) {}
  // The owner's own node.
  static NodeBinding Root() {
    NodeBinding binding("");
    binding.root_ = true;
    return binding;
  }

  engine::Ref<engine::Node> Get(const engine::Component& owner) {
    if (cache_) return cache_;
    cache_ = root_ ? engine::Ref<engine::Node>(&owner.node())
                   : engine::Ref<engine::Node>(HalvikUtils::FindNodeInAllChildren(&owner.node(), name_));
    return cache_;
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  bool root_ = false;
  engine::Ref<engine::Node> cache_;
};

template <class T>
class ComponentBinding {
 public:
  explicit ComponentBinding(NodeBinding& node) : node_(&node) {}

  engine::Ref<T> Get(const engine::Component& owner) {
    if (cache_) return cache_;
    engine::Ref<engine::Node> node = node_->Get(owner);
    cache_ = engine::Ref<T>(node->template Get<T>());
    return cache_;
  }

 private:
  NodeBinding* node_;
  engine::Ref<T> cache_;
};

// A UI node's placement is its ui::Rect.
using PlacementBinding = ComponentBinding<engine::ui::Rect>;

}  // namespace halvik

namespace halvik {

#define HALVIK_VV_NAMED(accessor, nodeName)                                        \
  ::halvik::NodeBinding vv##accessor##_node_{nodeName};                             \
  ::engine::Ref<::engine::Node> vv##accessor() { return vv##accessor##_node_.Get(*this); }

#define HALVIK_VV(name) HALVIK_VV_NAMED(name, #name)

#define HALVIK_VV_ROOT(name)                                                       \
  ::halvik::NodeBinding vv##name##_node_ = ::halvik::NodeBinding::Root();           \
  ::engine::Ref<::engine::Node> vv##name() { return vv##name##_node_.Get(*this); }

#define HALVIK_VV_COMPONENT(name, Type)                                            \
  ::halvik::ComponentBinding<Type> vv##name##_##Type##_binding_{vv##name##_node_};  \
  ::engine::Ref<Type> vv##name##_##Type() { return vv##name##_##Type##_binding_.Get(*this); }

#define HALVIK_VV_PLACEMENT(name)                                                  \
  ::halvik::PlacementBinding vv##name##_Rect_binding_{vv##name##_node_};            \
  ::engine::Ref<::engine::ui::Rect> vv##name##_Rect() { return vv##name##_Rect_binding_.Get(*this); }

}  // namespace halvik
