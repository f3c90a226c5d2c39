/*
 * Turns JSON trees into live node trees and live trees back into JSON. The component registry maps
 * a type name to a factory and a field reader; building walks the JSON depth first, creates nodes
 * and attaches components, and notes each component in a list. That list is then walked twice,
 * first for the readers and, once queued references have resolved, for the creation steps. Copying
 * a live tree describes it as JSON and sends that through the same path. The list points into the
 * JSON, so the JSON has to outlive the build.
 */
#include "engine/templates.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <unordered_map>

#include "engine/assets.h"
#include "engine/guard.h"
#include "engine/lifecycle.h"
#include "engine/log.h"

namespace engine {
namespace {

// The two maps work as a pair: byName holds the entries, and nameOfType gives the one name a class
// is written under when it is described. The transparent comparator lets byName be searched with a
// string_view without building a string.
struct Registry {
  std::map<std::string, ComponentRegistry::Entry, std::less<>> byName;
  std::unordered_map<std::type_index, std::string> nameOfType;
};

// Function-local: components register from other files' static initialisers.
Registry& R() {
  static Registry registry;
  return registry;
}

bool ToVector3Checked(const Json& value, Vector3& out);

// One shared null, so that a lookup for a missing key can still return a reference.
const Json& NullJson() {
  static const Json null;
  return null;
}

// One component waiting for its reader and its creation step.
struct Made {
  // Use this pointer only after testing ref: a reader or creation step that ran earlier may have
  // destroyed the component.
  Component* component;
  Ref<Component> ref;
  const ComponentRegistry::Entry* entry;
  // Points into the template's JSON, not to a copy of it.
  const Json* fields;
};

// Working state of one build. source is a reference, so the string passed in must live until the
// build ends.
struct Instance {
  const std::string& source;
  std::vector<Made> made;
  // Layouts included by address, kept while the instance is built: its components read their JSON.
  std::vector<std::shared_ptr<ObjectTemplate>> included = {};
  // Counts the includes open at this moment, not the total: twenty sibling includes in one layout
  // each start from the same depth.
  int includeDepth = 0;
};

// Deeper than this an include is taken for a cycle.
constexpr int kMaxIncludeDepth = 16;

// The array length picks the form: [0, 90, 0] is read as Euler degrees, while [0, 0, 0, 2] is read
// as a quaternion and normalised to [0, 0, 0, 1]. An element that isn't a number counts as 0. A
// value that isn't an array gives the fallback without a warning; an array of another length gives
// it with one.
Quaternion ReadRotation(const Json& value, Quaternion fallback, const std::string& source) {
  if (!value.is_array()) return fallback;
  auto number = [&](std::size_t i) { return value[i].is_number() ? value[i].get<float>() : 0.0f; };
  if (value.size() == 3) return Quaternion::Euler(number(0), number(1), number(2));
  if (value.size() == 4) return Quaternion(number(0), number(1), number(2), number(3)).normalized();
  Log::Warning("Template '" + source + "': a rotation is [x, y, z] in degrees or [x, y, z, w], not " +
               value.dump());
  return fallback;
}

// A node's own fields, found in one pass over its keys.
struct NodeFields {
  // Null here means the key is absent. A key written as JSON null still yields a pointer, so
  // "position": null is reported as malformed, unlike a null component field, which Present treats
  // as missing.
  const Json* name = nullptr;
  const Json* layer = nullptr;
  const Json* tag = nullptr;
  const Json* active = nullptr;
  const Json* position = nullptr;
  const Json* rotation = nullptr;
  const Json* scale = nullptr;
  const Json* components = nullptr;
  const Json* children = nullptr;
};

// Needs an object, since key() throws on iterators of other JSON values; BuildNode checks this
// before either caller gets here. Unknown keys are passed over silently.
NodeFields FindNodeFields(const Json& j) {
  NodeFields f;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json* value = &it.value();
    if (key == "name") f.name = value;
    else if (key == "layer") f.layer = value;
    else if (key == "tag") f.tag = value;
    else if (key == "active") f.active = value;
    else if (key == "position") f.position = value;
    else if (key == "rotation") f.rotation = value;
    else if (key == "scale") f.scale = value;
    else if (key == "components") f.components = value;
    else if (key == "children") f.children = value;
  }
  return f;
}

// Touches only what the fields carry, so it can run twice on one node: for an include, first with
// the layout root's fields and then with the including node's, which win where present. The name
// is left to the callers.
void ReadNodeFields(Node& node, const NodeFields& f, const std::string& source) {
  if (const Json* layer = f.layer) {
    if (layer->is_number_integer() && layer->get<int>() >= 0 && layer->get<int>() <= 31) {
      node.SetLayer(layer->get<int>());
    } else {
      Log::Warning("Template '" + source + "': node '" + node.name() + "' has a layer outside 0 to 31: " +
                   layer->dump());
    }
  }
  if (f.tag && f.tag->is_string()) node.SetTag(f.tag->get_ref<const std::string&>());
  // Takes the setter as a member pointer so that position and scale share one check and one
  // warning. A malformed value leaves the node's current one in place.
  auto vector = [&](const Json* value, const char* what, void (Node::*set)(const Vector3&)) {
    Vector3 v;
    if (!value) return;
    if (ToVector3Checked(*value, v)) {
      (node.*set)(v);
    } else {
      Log::Warning("Template '" + source + "': the " + what + " of node '" + node.name() + "' is not [x, y, z]: " +
                   value->dump());
    }
  };
  vector(f.position, "position", &Node::SetLocalPosition);
  vector(f.scale, "scale", &Node::SetLocalScale);
  // The node's present rotation is the fallback, so a malformed value changes nothing.
  if (f.rotation) node.SetLocalRotation(ReadRotation(*f.rotation, node.localRotation(), source));
  // Before the children exist and before any component is created, so nothing hears the switch.
  if (f.active && f.active->is_boolean()) node.SetActive(f.active->get<bool>());
}

// Attaches the listed components in order and records each in instance.made. No fields are read
// and no creation step is called here; Make and BuildRoots do that later from the record. A bad
// item is logged and skipped, and the rest still attach.
void AttachComponents(Node& node, const Json& list, Instance& instance) {
  if (!list.is_array()) {
    Log::Error("Template '" + instance.source + "': the components of '" + node.name() + "' are not a list");
    return;
  }
  for (const Json& item : list) {
    // Calling find on something other than an object gives no usable match, so the end iterator
    // stands in and the next test rejects the item.
    auto type = item.is_object() ? item.find("type") : item.end();
    if (!item.is_object() || type == item.end() || !type->is_string()) {
      Log::Error("Template '" + instance.source + "': a component of '" + node.name() + "' has no type");
      continue;
    }
    const std::string& name = type->get_ref<const std::string&>();
    const ComponentRegistry::Entry* entry = ComponentRegistry::Find(name);
    if (!entry) {
      Log::Error("Template '" + instance.source + "': unknown component type '" + name + "' on node '" +
                 node.Path() + "'");
      continue;
    }
    std::unique_ptr<Component> component;
    Guarded(name, "Construct", [&] { component = entry->factory(); });
    // The factory ran inside Guarded; if it delivered nothing, the item is dropped and never
    // enters the record.
    if (!component) continue;
    Component& attached = node.Attach(std::move(component), entry->steps, false);
    // Switched off before Lifecycle::Create sees the component. Only an explicit false counts; a
    // missing or non-boolean value leaves the default.
    if (auto enabled = item.find("enabled"); enabled != item.end() && enabled->is_boolean() && !enabled->get<bool>())
      attached.SetEnabled(false);
    // The address of item is kept, so the loop must go by reference; a copy would leave the
    // pointer dangling before the readers run.
    instance.made.push_back(Made{&attached, Ref<Component>(&attached), entry, &item});
  }
}

// Declared ahead because BuildNode and BuildIncluded call each other.
Node& BuildIncluded(const Json& j, const Json& address, Node* parent, Instance& instance,
                    const std::optional<LocalPose>& pose);

// Records a node's components before descending into its children, which is what makes readers and
// creation steps run parents first. For a root with children Frame and Label, the record holds the
// root's components, then those of Frame and everything below it, then Label's.
Node& BuildNode(const Json& j, Node* parent, Instance& instance, const std::optional<LocalPose>& pose) {
  if (!j.is_object()) {
    Log::Error("Template '" + instance.source + "': a node should be a JSON object, not " + j.dump());
    // Callers need a reference, so a malformed root becomes an empty placeholder node. Malformed
    // children never reach this point; the loop below skips them.
    return Node::Create("Node", parent);
  }
  // Tested before any other field: a node with an include is handed over whole, and its remaining
  // keys are read there.
  if (auto include = j.find("include"); include != j.end()) return BuildIncluded(j, *include, parent, instance, pose);
  NodeFields f = FindNodeFields(j);
  std::string_view name = f.name && f.name->is_string() ? std::string_view(f.name->get_ref<const std::string&>()) : "Node";
  Node& node = Node::Create(name, parent);
  ReadNodeFields(node, f, instance.source);
  // Must follow ReadNodeFields, which has just set the template's own position and rotation. The
  // scale from the template stays.
  if (pose) node.SetLocalPose(pose->position, pose->rotation);
  if (f.components) AttachComponents(node, *f.components, instance);
  if (const Json* children = f.children) {
    if (!children->is_array()) {
      Log::Error("Template '" + instance.source + "': the children of '" + node.name() + "' are not a list");
    } else {
      for (const Json& child : *children) {
        if (!child.is_object()) {
          Log::Error("Template '" + instance.source + "': a child of '" + node.name() + "' is not a JSON object");
          continue;
        }
        // The pose is meant for the root alone, so children get none and keep their own.
        BuildNode(child, &node, instance, std::nullopt);
      }
    }
  }
  return node;
}

// A node {"include": address, ...} is the layout at that address, built as part of this template; the
// including node's own name, layer, tag, active flag and pose replace the layout root's.
Node& BuildIncluded(const Json& j, const Json& address, Node* parent, Instance& instance,
                    const std::optional<LocalPose>& pose) {
  NodeFields own = FindNodeFields(j);
  // A failed include still yields a plain node with the including node's name, layer, tag, active
  // flag and transform, so its place in the tree is filled.
  auto fallback = [&](const std::string& why) -> Node& {
    Log::Error("Template '" + instance.source + "': " + why);
    Node& node = Node::Create(own.name && own.name->is_string() ? own.name->get_ref<const std::string&>() : "Node", parent);
    ReadNodeFields(node, own, instance.source);
    return node;
  };
  if (!address.is_string()) return fallback("an include should name a layout, not " + address.dump());
  const std::string& key = address.get_ref<const std::string&>();
  // A layout that includes itself is built 16 levels deep, at depths 0 to 15; the next include
  // finds the depth at 16 and becomes a plain node, which ends the recursion.
  if (instance.includeDepth >= kMaxIncludeDepth) return fallback("the include of '" + key + "' nests too deep");
  if (own.components || own.children)
    Log::Warning("Template '" + instance.source + "': the include of '" + key +
                 "' carries components or children of its own; they are left out");
  std::shared_ptr<ObjectTemplate> layout = Assets::Load<ObjectTemplate>(key);
  if (!layout) return fallback("the included layout '" + key + "' did not load");
  // Held by the instance and not just by this function, because the recorded components still
  // point into the layout's JSON after the return.
  instance.included.push_back(layout);
  ++instance.includeDepth;
  // The layout's root may itself be an include, in which case this recurses through BuildIncluded
  // again.
  Node& node = BuildNode(layout->json(), parent, instance, pose);
  --instance.includeDepth;
  // ReadNodeFields doesn't handle the name, so it is replaced separately.
  if (own.name && own.name->is_string()) node.SetName(own.name->get_ref<const std::string&>());
  // Runs after the layout's root has read its own fields, so the including node's values win and
  // keys it lacks keep the layout's.
  ReadNodeFields(node, own, instance.source);
  // The line above may have overwritten the position and rotation, so the requested pose is
  // applied once more.
  if (pose) node.SetLocalPose(pose->position, pose->rotation);
  return node;
}

Node* FindFromRoot(Node& root, std::string_view path) { return path.empty() ? &root : root.Find(path); }

void Warn(std::string_view key, const Json& value, std::string_view wanted) {
  Log::Warning("Template field '" + std::string(key) + "' should be " + std::string(wanted) + ", not " +
               value.dump());
}

// The field if present and not null.
const Json* Present(const Json& j, std::string_view key) {
  const Json& value = fields::Field(j, key);
  return value.is_null() ? nullptr : &value;
}

// count is a minimum: elements beyond it are neither checked nor refused, so callers that want an
// exact length test it themselves. With a count of 0 an empty array passes, which is how an empty
// list of numbers gets accepted.
bool NumbersAt(const Json& value, std::size_t count) {
  if (!value.is_array() || value.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!value[i].is_number()) return false;
  return true;
}

// Three numbers get an alpha of 1, so [1, 0, 0] becomes (1, 0, 0, 1). Values are not clamped.
// Callers pass a scratch colour, so what a failed string parse leaves in out doesn't matter to
// them.
bool ToColorChecked(const Json& value, Color& out) {
  if (value.is_string()) return ColorUtility::TryParseHtmlString(value.get_ref<const std::string&>(), out);
  if (value.is_array() && (value.size() == 3 || value.size() == 4) && NumbersAt(value, value.size())) {
    out = Color(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                value.size() == 4 ? value[3].get<float>() : 1.0f);
    return true;
  }
  return false;
}

// Two numbers are accepted with z as 0: [3, 4] becomes (3, 4, 0). On failure out is untouched.
bool ToVector3Checked(const Json& value, Vector3& out) {
  if (!value.is_array() || (value.size() != 2 && value.size() != 3) || !NumbersAt(value, value.size()))
    return false;
  out = Vector3(value[0].get<float>(), value[1].get<float>(), value.size() == 3 ? value[2].get<float>() : 0.0f);
  return true;
}

}  // namespace

// TemplateContext

void TemplateContext::ResolveNode(const Json& field, std::function<void(Node*)> assign) {
  if (field.is_null() || field.is_discarded()) return;
  if (field.is_object()) {
    if (auto it = field.find("node"); it != field.end() && it->is_string()) {
      // The path is copied and the callback stored; nothing is looked up until Resolve runs. For a
      // null or malformed field nothing is queued, so assign is never called.
      pending_.push_back(Pending{it->get<std::string>(), std::move(assign)});
      return;
    }
  }
  Log::Error("Template '" + source_ + "': a reference should be {\"node\": \"path\"}, not " + field.dump());
}

// An empty result means that no type was asked for, and ResolveComponent then takes the first
// component that casts to its T.
std::string TemplateContext::WantedComponent(const Json& field) {
  if (!field.is_object()) return {};
  auto it = field.find("component");
  return it != field.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// typeid on the reference gives the object's actual class. A class registered under two names
// matches only the one kept in nameOfType, the same name ComponentRef writes; an unregistered
// class is compared by TypeName.
bool TemplateContext::IsNamed(const Component& component, std::string_view type) {
  if (const auto* entry = ComponentRegistry::FindType(typeid(component))) return entry->name == type;
  return component.TypeName() == type;
}

void TemplateContext::MissingComponent(const Node& node, const std::string& type) const {
  Log::Error("Template '" + source_ + "': no " + type + " on node '" + node.Path() + "' for a reference");
}

// ComponentRegistry

void ComponentRegistry::Add(Entry entry) {
  Registry& r = R();
  // Name and type are copied out first because entry is moved from below.
  std::string name = entry.name;
  std::type_index type = entry.type;
  auto it = r.byName.find(name);
  if (it != r.byName.end()) {
    Log::Warning("Component type '" + name + "' is registered twice; the later registration counts");
    std::type_index old = it->second.type;
    // Assigned in place, so pointers already handed out by Find stay valid and now see the new
    // entry. The old type has to be saved before this.
    it->second = std::move(entry);
    // The replaced class keeps another name it was registered under, if any.
    if (old != type && r.nameOfType[old] == name) {
      // Say one class holds both "Menu" and "Panel" and is described as "Menu". When another class
      // takes "Menu", that link is dropped and the scan finds "Panel", so the first class can
      // still be copied.
      r.nameOfType.erase(old);
      for (const auto& [other, e] : r.byName) {
        if (e.type == old) {
          r.nameOfType.emplace(old, other);
          break;
        }
      }
    }
  } else {
    r.byName.emplace(name, std::move(entry));
  }
  // A class registered under several names is copied under the first.
  r.nameOfType.emplace(type, name);
}

// The pointer leads into a std::map, whose elements don't move when others are added, so it can be
// kept, as Made does.
const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
  Registry& r = R();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : &it->second;
}

// Goes through the class's one kept name, so a class with several names gives the entry of that
// name.
const ComponentRegistry::Entry* ComponentRegistry::FindType(std::type_index type) {
  Registry& r = R();
  auto it = r.nameOfType.find(type);
  return it == r.nameOfType.end() ? nullptr : Find(it->second);
}

// ObjectTemplate

std::string ObjectTemplate::name() const {
  // Parse admits only objects, but the public constructor takes any JSON, so the root is checked
  // here as well.
  if (!root_->is_object()) return {};
  auto it = root_->find("name");
  return it != root_->end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::Parse(std::string_view text, std::string source) {
  Json root;
  try {
    root = Json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const Json::exception& error) {
    Log::Error("Template '" + source + "' couldn't be parsed: " + error.what());
    return nullptr;
  }
  if (!root.is_object()) {
    Log::Error("Template '" + source + "' couldn't be parsed: its root is not a JSON object");
    return nullptr;
  }
  return std::make_shared<ObjectTemplate>(std::move(root), std::move(source));
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::LoadFile(const std::string& path) {
  // Binary mode hands the bytes to the parser without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Template '" + path + "' couldn't be read");
    return nullptr;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(text, path);
}

// The tree is const and held by a shared_ptr, so copying an ObjectTemplate shares the JSON instead
// of duplicating it.
ObjectTemplate::ObjectTemplate(Json root, std::string source)
    : root_(std::make_shared<const Json>(std::move(root))), source_(std::move(source)) {}

Json DescribeFields(const Component& component, const FieldList& fields, const Node& root) {
  Json j = Json::object();
  for (const TemplateField& field : fields) {
    if (!field.describe) continue;
    Json value = field.describe(component, root);
    // Leaving a null out matters for references: a target outside the copied tree is described as
    // null, so the key is absent and the reader leaves the new component's value alone.
    if (!value.is_null()) j[field.key] = std::move(value);
  }
  return j;
}

// The reader copies the name but keeps only a reference to fields, and it lives in the registry.
// The list must therefore last as long as the registry is used, as a static one does.
ComponentRegistry::Reader ComponentRegistry::FieldReader(std::string_view name, const FieldList& fields) {
  return [name = std::string(name), &fields](Component& component, const Json& j, TemplateContext& context) {
    if (j.is_object()) {
      for (const auto& [key, value] : j.items()) {
        // These two belong to AttachComponents and DescribeNode, not to the component's field
        // list, so they aren't reported as unknown.
        if (key == "type" || key == "enabled") continue;
        // Named again for the lambda: clang 14 cannot capture a structured binding.
        bool known = std::any_of(fields.begin(), fields.end(),
                                 [&fieldKey = key](const TemplateField& f) { return f.key == fieldKey; });
        if (!known)
          Log::Warning("Template '" + context.source() + "': component " + name + " has no field \"" + key + "\"");
      }
    }
    // Fields are read in list order, and each read runs even when its key is absent, since it is
    // given the whole object.
    for (const TemplateField& field : fields) field.read(component, j, context);
  };
}

// Templates

// The whole instantiation: tree, readers, references, AfterResolve, then creation steps.
Node& Templates::Make(const Json& j, Node* parent, const std::string& source, const std::optional<LocalPose>& pose) {
  // Callbacks queued by ResolveComponent capture the context's address, so the context must stay
  // in place until Resolve has returned.
  TemplateContext context;
  Instance instance{source, {}};
  Node& root = BuildNode(j, parent, instance, pose);
  context.root_ = &root;
  context.source_ = source;
  // Every component exists before the first reader runs, so readers may look at their node's others.
  for (const Made& made : instance.made) {
    // A type registered without a reader keeps the values its constructor gave it.
    if (!made.ref || !made.entry->reader) continue;
    Guarded(made.entry->name, "Read", [&] { made.entry->reader(*made.component, *made.fields, context); });
  }
  Resolve(context);
  // ref is tested again because readers and callbacks have run since, and each creation step may
  // destroy components that come later in the list.
  for (const Made& made : instance.made)
    if (Component* component = made.ref.get()) Lifecycle::Create(*component);
  return root;
}

void Templates::Resolve(TemplateContext& context) {
  // Resolving may queue more (a reader's callback resolving a further field): take them in rounds.
  while (!context.pending_.empty()) {
    // The queue is moved to a local first: an assign that queues another reference would otherwise
    // grow the vector being iterated and invalidate the loop.
    auto pending = std::move(context.pending_);
    context.pending_.clear();
    for (auto& entry : pending) {
      Node* node = FindFromRoot(*context.root_, entry.path);
      if (!node)
        Log::Error("Template '" + context.source_ + "': no node '" + entry.path + "' for a reference");
      // Called with null too when the path wasn't found, so the callback can settle on having no
      // target.
      Guarded("Template", "Resolve", [&] { entry.assign(node); });
    }
  }
  // Reached only once the queue is empty, so these callbacks see the results of every round above.
  // They run in the order they were added.
  auto after = std::move(context.afterResolve_);
  context.afterResolve_.clear();
  for (auto& fn : after) Guarded("Template", "AfterResolve", fn);
}

Node& Templates::Instantiate(const ObjectTemplate& tmpl, Node* parent, std::optional<LocalPose> pose) {
  return Make(tmpl.json(), parent, tmpl.source(), pose);
}

namespace {

// The counterpart of BuildNode: it writes the keys that FindNodeFields looks for. root stays the
// same through the recursion because reference paths are written from it.
Json DescribeNode(const Node& node, const Node& root) {
  Json j = Json::object();
  j["name"] = node.name();
  j["layer"] = node.layer();
  j["active"] = node.activeSelf();
  j["tag"] = node.tag();
  Vector3 p = node.localPosition();
  Quaternion q = node.localRotation();
  Vector3 s = node.localScale();
  j["position"] = {p.x, p.y, p.z};
  // Four numbers make ReadRotation take the quaternion branch, so a copy avoids a round trip
  // through Euler angles.
  j["rotation"] = {q.x, q.y, q.z, q.w};
  j["scale"] = {s.x, s.y, s.z};
  Json components = Json::array();
  for (const auto& component : node.components()) {
    // Describable is not related to Component, so this casts across to the object's other base and
    // gives null where it has none.
    const auto* describable = dynamic_cast<const Describable*>(component.get());
    const Component& instance = *component;
    const ComponentRegistry::Entry* entry = ComponentRegistry::FindType(typeid(instance));
    // Both are needed: Describe supplies the fields, and the entry supplies the type name that
    // AttachComponents will look up.
    if (!describable || !entry) {
      Log::Warning("Component " + component->TypeName() + " on '" + node.Path() + "' is not copyable (" +
                   (entry ? "it does not describe itself" : "it is not registered for templates") +
                   "); the copy goes without it");
      continue;
    }
    Json fields;
    if (!Guarded(entry->name, "Describe", [&] { fields = describable->Describe(root); })) continue;
    // A component with nothing to describe is still copied, as an object holding just its type.
    if (!fields.is_object()) fields = Json::object();
    fields["type"] = entry->name;
    // Written only when off, since AttachComponents acts on an explicit false and nothing else.
    if (!component->enabled()) fields["enabled"] = false;
    components.push_back(std::move(fields));
  }
  if (!components.empty()) j["components"] = std::move(components);
  if (node.ChildCount() > 0) {
    Json children = Json::array();
    for (int i = 0; i < node.ChildCount(); ++i) children.push_back(DescribeNode(*node.Child(i), root));
    j["children"] = std::move(children);
  }
  return j;
}

}  // namespace

Node& Templates::Instantiate(const Node& original, Node* parent, std::optional<LocalPose> pose) {
  // The description is finished before the first new node exists, so a tree can be copied under
  // itself without the copy describing its own nodes. It is a local here because the build points
  // into it until Make returns.
  Json description = DescribeNode(original, original);
  return Make(description, parent, "copy of " + original.Path(), pose);
}

Node& Templates::Build(const Json& node, Node* parent, const std::string& source) {
  return Make(node, parent, source, std::nullopt);
}

std::vector<Node*> Templates::BuildRoots(const Json& roots, const std::string& source) {
  std::vector<Node*> built;
  if (!roots.is_array()) {
    Log::Error("Scene '" + source + "': not a list of root nodes");
    return built;
  }
  // One instance over every root, so no creation step runs before the last root exists.
  Instance instance{source, {}};
  // A malformed root still adds a placeholder, so built matches the list in length and order.
  for (const Json& j : roots) built.push_back(&BuildNode(j, nullptr, instance, std::nullopt));
  // Sized once and never grown: queued callbacks hold the addresses of these contexts, and a
  // reallocation would leave them dangling.
  std::vector<TemplateContext> contexts(built.size());
  for (std::size_t i = 0; i < built.size(); ++i) {
    contexts[i].root_ = built[i];
    contexts[i].source_ = source;
  }
  for (const Made& made : instance.made) {
    if (!made.ref || !made.entry->reader) continue;
    Node& root = made.component->node().root();
    // A root's position in built is also its context's position, so a component under the third
    // root uses contexts[2]. This relies on the component's topmost node being one of the built
    // roots.
    auto it = std::find(built.begin(), built.end(), &root);
    TemplateContext& context = contexts[static_cast<std::size_t>(it - built.begin())];
    Guarded(made.entry->name, "Read", [&] { made.entry->reader(*made.component, *made.fields, context); });
  }
  // Each context searches from its own root, so the same path in two roots finds two different
  // nodes. All are resolved before the first creation step below.
  for (TemplateContext& context : contexts) Resolve(context);
  for (const Made& made : instance.made)
    if (Component* component = made.ref.get()) Lifecycle::Create(*component);
  return built;
}

// fields

namespace fields {

// The result refers into j or to the shared null, so j must outlive its use.
const Json& Field(const Json& j, std::string_view key) {
  if (!j.is_object()) return NullJson();
  auto it = j.find(key);
  return it == j.end() ? NullJson() : *it;
}

Json NodeRef(const Node& root, const Node* target) {
  // Also guards the climb below: from a node outside the tree it would never meet root and would
  // run past the top.
  if (!target || !target->IsChildOf(root)) return nullptr;
  std::vector<const std::string*> names;
  // Names are gathered from the target upwards and joined in reverse: for Check inside Frame the
  // list is Check, Frame and the path "Frame/Check". The root's own name is left out, and a target
  // that is the root gives an empty path, which FindFromRoot turns back into the root.
  for (const Node* node = target; node != &root; node = node->parent()) names.push_back(&node->name());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return Json{{"node", path}};
}

Json ComponentRef(const Node& root, const Component* target) {
  if (!target) return nullptr;
  Json ref = NodeRef(root, &target->node());
  if (ref.is_null()) return ref;
  const ComponentRegistry::Entry* entry = ComponentRegistry::FindType(typeid(*target));
  // Uses the same name that IsNamed compares against, falling back to TypeName in the same way, so
  // the reference finds its component again in the copy.
  ref["component"] = entry ? entry->name : target->TypeName();
  return ref;
}

void Read(const Json& j, std::string_view key, float& out) {
  const Json* value = Present(j, key);
  if (!value) return;
  if (value->is_number()) {
    out = value->get<float>();
  } else {
    Warn(key, *value, "a number");
  }
}

void Read(const Json& j, std::string_view key, int& out) {
  const Json* value = Present(j, key);
  if (!value) return;
  if (value->is_number_integer()) {
    // Read as 64 bits and then clamped, so with a 32-bit int 5000000000 becomes 2147483647 instead
    // of wrapping.
    auto v = value->get<std::int64_t>();
    out = static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
  } else if (value->is_number_float() && std::isfinite(value->get<double>()) &&
             std::abs(value->get<double>()) < 2e9) {
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. The 2e9 bound keeps the result
    // inside a 32-bit int; beyond it, or for a non-finite value, the field is reported and left
    // alone.
    out = static_cast<int>(std::lround(value->get<double>()));
  } else {
    Warn(key, *value, "a whole number");
  }
}

void Read(const Json& j, std::string_view key, bool& out) {
  const Json* value = Present(j, key);
  if (!value) return;
  if (value->is_boolean()) {
    out = value->get<bool>();
  } else if (value->is_number()) {
    // A nonzero number counts as true, so 0.5 and -1 do as well.
    out = value->get<double>() != 0.0;
  } else {
    Warn(key, *value, "true or false");
  }
}

void Read(const Json& j, std::string_view key, std::string& out) {
  const Json* value = Present(j, key);
  if (!value) return;
  if (value->is_string()) {
    out = value->get<std::string>();
  } else {
    Warn(key, *value, "a string");
  }
}

void Read(const Json& j, std::string_view key, Vector2& out) {
  const Json* value = Present(j, key);
  if (!value) return;
  if (value->is_array() && value->size() == 2 && NumbersAt(*value, 2)) {
    out = Vector2((*value)[0].get<float>(), (*value)[1].get<float>());
  } else {
    Warn(key, *value, "[x, y]");
  }
}

void Read(const Json& j, std::string_view key, Vector3& out) {
  const Json* value = Present(j, key);
  if (!value) return;
  if (!ToVector3Checked(*value, out)) Warn(key, *value, "[x, y, z]");
}

void Read(const Json& j, std::string_view key, Vector4& out) {
  const Json* value = Present(j, key);
  if (!value) return;
  if (value->is_array() && value->size() == 4 && NumbersAt(*value, 4)) {
    out = Vector4((*value)[0].get<float>(), (*value)[1].get<float>(), (*value)[2].get<float>(),
                  (*value)[3].get<float>());
  } else {
    Warn(key, *value, "[x, y, z, w]");
  }
}

void Read(const Json& j, std::string_view key, Color& out) {
  const Json* value = Present(j, key);
  if (!value) return;
  // Parsed into a copy, so a string that fails halfway can't alter the component's colour.
  Color color = out;
  if (ToColorChecked(*value, color)) {
    out = color;
  } else {
    Warn(key, *value, "[r, g, b, a] or \"#RRGGBB(AA)\"");
  }
}

void Read(const Json& j, std::string_view key, std::vector<float>& out) {
  const Json* value = Present(j, key);
  if (!value) return;
  if (!value->is_array() || !NumbersAt(*value, value->size())) {
    Warn(key, *value, "a list of numbers");
    return;
  }
  // Filled apart from out and moved in at the end. The list replaces the old contents rather than
  // adding to them, and an empty array clears them.
  std::vector<float> list;
  list.reserve(value->size());
  for (const Json& item : *value) list.push_back(item.get<float>());
  out = std::move(list);
}

void Read(const Json& j, std::string_view key, std::vector<std::string>& out) {
  const Json* value = Present(j, key);
  if (!value) return;
  // The array test must come first, because iterating a JSON object would walk its values and
  // could pass the string check.
  bool ok = value->is_array() && std::all_of(value->begin(), value->end(), [](const Json& v) { return v.is_string(); });
  if (!ok) {
    Warn(key, *value, "a list of strings");
    return;
  }
  std::vector<std::string> list;
  list.reserve(value->size());
  for (const Json& item : *value) list.push_back(item.get<std::string>());
  out = std::move(list);
}

void Read(const Json& j, std::string_view key, std::vector<Color>& out) {
  const Json* value = Present(j, key);
  if (!value) return;
  std::vector<Color> list;
  bool ok = value->is_array();
  if (ok) {
    for (const Json& item : *value) {
      Color color;
      if (!ToColorChecked(item, color)) {
        // One bad colour rejects the whole list, so out keeps its previous contents instead of a
        // shortened list.
        ok = false;
        break;
      }
      list.push_back(color);
    }
  }
  if (!ok) {
    Warn(key, *value, "a list of colours");
    return;
  }
  out = std::move(list);
}

// Unlike the Read functions, this gives no warning on a malformed value; the caller just receives
// the fallback.
Vector3 ToVector3(const Json& j, Vector3 fallback) {
  Vector3 out = fallback;
  return ToVector3Checked(j, out) ? out : fallback;
}

Color ToColor(const Json& j, Color fallback) {
  Color out = fallback;
  // Returns fallback itself on failure, not out, which a failed string parse may have changed.
  return ToColorChecked(j, out) ? out : fallback;
}

}  // namespace fields

}  // namespace engine
