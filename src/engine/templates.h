#pragma once
// Object templates: JSON trees of nodes, each with a name, layer, active flag, local pose, components (a
// "type" and its fields) and children. Engine and game components register a type name and a field
// reader, so templates can carry them with their settings:
//
//   {"name": "Popup", "layer": 5, "active": true,
//    "position": [0, 0, 0], "rotation": [0, 0, 0] (Euler degrees) or [x, y, z, w], "scale": [1, 1, 1],
//    "components": [{"type": "Image", "color": [1, 1, 1, 1], "sprite": "UI/Atlas#Button"},
//                   {"type": "Toggle", "graphic": {"node": "Frame/Check"}}],
//    "children": [ ... ]}
//
// A field that names another node of the same template is {"node": "path/from/the/root"} ("" is the
// root itself); one that names a component adds "component": "Type". References resolve after the whole
// tree exists, before any creation step runs. A component may carry "enabled": false.
//
// A node {"name": "Bar", "include": "UI/Prefabs/Bar", "position": [...]} is the layout loaded by that
// key (synchronously), built in place as part of this template, so one layout can sit in several scene
// files; the including node's name, layer, tag, active flag and pose replace those of the layout's root.
// A reference inside an included layout resolves from the including template's root, so included
// layouts find their nodes by name.
//
// A component type declares its fields once, as a FieldList (engine/template_fields.h builds the
// entries); its reader and its Describe both walk that list, and a key in a template that no field of
// the component reads is logged as a warning with the template's address.
//
// Instantiation: every node and component is built first, then every reader runs (so a reader sees
// its node's other components), references resolve, AfterResolve callbacks run, and only then do the
// creation steps (and enable steps, where the node is active) run, parents before children and in
// component order.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"
#include "engine/math/math.h"
#include "engine/node.h"

namespace engine {

using Json = nlohmann::json;

class ObjectTemplate;

// Handed to field readers while one template is instantiated.
class TemplateContext {
 public:
  // The node a reference field names, once every node exists. `assign` gets null for a path that is
  // missing (logged); a null or absent field leaves the value alone.
  void ResolveNode(const Json& field, std::function<void(Node*)> assign);
  // The first component of type T on the named node, or the first of the type named by "component".
  template <class T>
  void ResolveComponent(const Json& field, std::function<void(T*)> assign) {
    std::string wanted = WantedComponent(field);
    ResolveNode(field, [this, wanted, assign = std::move(assign)](Node* node) {
      T* found = nullptr;
      if (node) {
        for (const auto& component : node->components()) {
          if (!wanted.empty() && !IsNamed(*component, wanted)) continue;
          if ((found = dynamic_cast<T*>(component.get()))) break;
        }
        if (!found) MissingComponent(*node, wanted.empty() ? detail::DemangledName(typeid(T)) : wanted);
      }
      assign(found);
    });
  }
  // Runs after all references resolved (readers that need several resolved fields).
  void AfterResolve(std::function<void()> fn) { afterResolve_.push_back(std::move(fn)); }

  Node& root() const { return *root_; }
  const std::string& source() const { return source_; }

 private:
  friend class Templates;
  static std::string WantedComponent(const Json& field);
  static bool IsNamed(const Component& component, std::string_view type);
  void MissingComponent(const Node& node, const std::string& type) const;
  struct Pending {
    std::string path;
    std::function<void(Node*)> assign;
  };
  Node* root_ = nullptr;
  std::string source_;
  std::vector<Pending> pending_;
  std::vector<std::function<void()>> afterResolve_;
};

// One template field of a component type: its key, how a template's fields reach the component (the
// whole fields object, so a field may look at its neighbours or be absent), and, for a component that
// describes itself, the value written back under the key (a null value is left out). `describe` is
// empty for a field that is only read.
struct TemplateField {
  std::string key;
  std::function<void(Component& component, const Json& fields, TemplateContext& context)> read;
  std::function<Json(const Component& component, const Node& root)> describe;
};
using FieldList = std::vector<TemplateField>;

// The described fields of a component, in list order.
Json DescribeFields(const Component& component, const FieldList& fields, const Node& root);

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  using Reader = std::function<void(Component&, const Json&, TemplateContext&)>;
  struct Entry {
    std::string name;
    Factory factory;
    Reader reader;
    std::uint8_t steps;
    std::type_index type = typeid(void);
    const FieldList* fields = nullptr;
  };

  template <class T>
  static bool Register(std::string_view name, std::function<void(T&, const Json&, TemplateContext&)> reader = {}) {
    Reader erased;
    if (reader) {
      erased = [reader = std::move(reader)](Component& c, const Json& j, TemplateContext& ctx) {
        reader(static_cast<T&>(c), j, ctx);
      };
    }
    Add(Entry{std::string(name), [] { return std::make_unique<T>(); }, std::move(erased), detail::StepsOf<T>(),
              typeid(T)});
    return true;
  }
  // A type whose fields are declared in a list: the list is read, and keys it lacks are logged.
  template <class T>
  static bool Register(std::string_view name, const FieldList& fields) {
    Add(Entry{std::string(name), [] { return std::make_unique<T>(); }, FieldReader(name, fields),
              detail::StepsOf<T>(), typeid(T), &fields});
    return true;
  }
  // A second entry under one name replaces the first (logged as a warning).
  static void Add(Entry entry);
  static const Entry* Find(std::string_view name);
  // The entry registered for a component's class, if any.
  static const Entry* FindType(std::type_index type);

 private:
  static Reader FieldReader(std::string_view name, const FieldList& fields);
};

// Registers a component type for templates at start-up: HALVIK_COMPONENT(Image, Image::TemplateFields());
#define HALVIK_COMPONENT_CAT2(a, b) a##b
#define HALVIK_COMPONENT_CAT(a, b) HALVIK_COMPONENT_CAT2(a, b)
#define HALVIK_COMPONENT(Type, ...)                                                        \
  [[maybe_unused]] static const bool HALVIK_COMPONENT_CAT(kRegistered_, __LINE__) = \
      ::engine::ComponentRegistry::Register<Type>(#Type __VA_OPT__(, ) __VA_ARGS__)

// A parsed template, shared by every instance made from it.
class ObjectTemplate {
 public:
  ObjectTemplate(Json root, std::string source);
  const Json& json() const { return *root_; }
  const std::string& source() const { return source_; }
  std::string name() const;

  static std::shared_ptr<ObjectTemplate> Parse(std::string_view text, std::string source);
  static std::shared_ptr<ObjectTemplate> LoadFile(const std::string& path);

 private:
  std::shared_ptr<const Json> root_;
  std::string source_;
};

struct LocalPose {
  Vector3 position;
  Quaternion rotation = Quaternion::identity;
};

class Templates {
 public:
  // Copies a template under `parent` (the active scene's top when null), keeping the template's local
  // pose unless one is given. Creation and enable steps run at the end, parents before children.
  static Node& Instantiate(const ObjectTemplate& tmpl, Node* parent = nullptr,
                           std::optional<LocalPose> pose = std::nullopt);
  // Copies a live tree through the registered readers of its components' types (fields written by
  // Describe), under `parent`.
  static Node& Instantiate(const Node& original, Node* parent = nullptr,
                           std::optional<LocalPose> pose = std::nullopt);

  // Builds a template from a JSON object node at once (scenes described as data).
  static Node& Build(const Json& node, Node* parent, const std::string& source);
  // Builds a scene file, a JSON list of root nodes, into the scene being built (or the active one). Every
  // root exists before the first creation step runs; steps then run root by root in list order, so the
  // list order is the scene's creation order. References resolve within each root.
  static std::vector<Node*> BuildRoots(const Json& roots, const std::string& source);

 private:
  static Node& Make(const Json& node, Node* parent, const std::string& source, const std::optional<LocalPose>& pose);
  static void Resolve(TemplateContext& context);
};

// Components that can be copied from a live tree describe their fields in the template form.
class Describable {
 public:
  virtual ~Describable() = default;
  virtual Json Describe(const Node& root) const = 0;
};

// Field helpers for readers: a missing field leaves the value alone; one of the wrong type too (logged).
namespace fields {
// j[key], or null when j is not an object or has no such key.
const Json& Field(const Json& j, std::string_view key);
// Reference fields for Describe: {"node": path from root}, with "component": its registered type. Null
// for a target outside root's tree, or none.
Json NodeRef(const Node& root, const Node* target);
Json ComponentRef(const Node& root, const Component* target);

void Read(const Json& j, std::string_view key, float& out);
void Read(const Json& j, std::string_view key, int& out);
void Read(const Json& j, std::string_view key, bool& out);
void Read(const Json& j, std::string_view key, std::string& out);
void Read(const Json& j, std::string_view key, Vector2& out);
void Read(const Json& j, std::string_view key, Vector3& out);
void Read(const Json& j, std::string_view key, Vector4& out);
void Read(const Json& j, std::string_view key, Color& out);  // [r, g, b, a] or "#RRGGBB(AA)"
void Read(const Json& j, std::string_view key, std::vector<float>& out);
void Read(const Json& j, std::string_view key, std::vector<std::string>& out);
void Read(const Json& j, std::string_view key, std::vector<Color>& out);
template <class E>
  requires std::is_enum_v<E>
void Read(const Json& j, std::string_view key, E& out) {
  int value = static_cast<int>(out);
  Read(j, key, value);
  out = static_cast<E>(value);
}
Vector3 ToVector3(const Json& j, Vector3 fallback = {});
Color ToColor(const Json& j, Color fallback = Color::white);
}  // namespace fields

}  // namespace engine
