#pragma once
// Builds the entries of a component's FieldList (engine/templates.h). Included by .cpp files only: it
// brings the whole JSON library.
//
//   const FieldList& Image::TemplateFields() {
//     static const FieldList list = fields::Join(Graphic::TemplateFields(), {
//         fields::Member("imageType", &Image::type_),
//         fields::Custom<Image>("fillAmount", [](Image& image, const Json& j, const std::string& key,
//                                                TemplateContext&) { ... },
//                               [](const Image& image, const Node&) -> Json { return image.fillAmount_; }),
//     });
//     return list;
//   }

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/templates.h"

namespace engine::fields {

// The template form of a value, as Read takes it back.
inline Json ToJson(float v) { return v; }
inline Json ToJson(int v) { return v; }
inline Json ToJson(bool v) { return v; }
inline Json ToJson(const std::string& v) { return v; }
inline Json ToJson(Vector2 v) { return Json::array({v.x, v.y}); }
inline Json ToJson(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
inline Json ToJson(Vector4 v) { return Json::array({v.x, v.y, v.z, v.w}); }
inline Json ToJson(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
inline Json ToJson(const std::vector<float>& v) { return v; }
inline Json ToJson(const std::vector<std::string>& v) { return v; }
inline Json ToJson(const std::vector<Color>& v) {
  Json list = Json::array();
  for (Color c : v) list.push_back(ToJson(c));
  return list;
}
template <class E>
  requires std::is_enum_v<E>
Json ToJson(E v) {
  return static_cast<int>(v);
}

// A field that reads straight into a member and describes it as it stands.
template <class T, class M>
TemplateField Member(std::string key, M T::*member) {
  std::string name = key;
  return {std::move(key),
          [name, member](Component& c, const Json& j, TemplateContext&) { Read(j, name, static_cast<T&>(c).*member); },
          [member](const Component& c, const Node&) { return ToJson(static_cast<const T&>(c).*member); }};
}

// A field behind a getter and a setter: the template's value, or the current one, goes through the
// setter, so the component's own rules apply.
template <class T, class Get, class Set>
TemplateField Property(std::string key, Get get, Set set) {
  std::string name = key;
  return {std::move(key),
          [name, get, set](Component& c, const Json& j, TemplateContext&) {
            T& self = static_cast<T&>(c);
            std::decay_t<decltype((self.*get)())> value = (self.*get)();
            Read(j, name, value);
            (self.*set)(value);
          },
          [get](const Component& c, const Node&) { return ToJson((static_cast<const T&>(c).*get)()); }};
}

// A field that is read but never written back (a component that does not describe itself).
template <class T, class M>
TemplateField ReadOnly(std::string key, M T::*member) {
  TemplateField field = Member(std::move(key), member);
  field.describe = nullptr;
  return field;
}

// A field with its own reading, read(T&, const Json& fields, const std::string& key, TemplateContext&),
// and describing, describe(const T&, const Node& root) -> Json; without describe it is only read.
template <class T, class ReadFn>
TemplateField Custom(std::string key, ReadFn read) {
  std::string name = key;
  return {std::move(key),
          [name, read](Component& c, const Json& j, TemplateContext& context) {
            read(static_cast<T&>(c), j, name, context);
          },
          nullptr};
}
template <class T, class ReadFn, class DescribeFn>
TemplateField Custom(std::string key, ReadFn read, DescribeFn describe) {
  TemplateField field = Custom<T>(std::move(key), std::move(read));
  field.describe = [describe](const Component& c, const Node& root) -> Json {
    return describe(static_cast<const T&>(c), root);
  };
  return field;
}

// A reference to a component on a node of the same template ({"node": path}, with "component" to pick
// a type), held as a Ref. Described by its node's path; a target outside the copied tree is left out.
template <class T, class G>
TemplateField ComponentRef(std::string key, Ref<G> T::*member) {
  std::string name = key;
  return {std::move(key),
          [name, member](Component& c, const Json& j, TemplateContext& context) {
            const Json& field = Field(j, name);
            if (field.is_null()) return;
            context.ResolveComponent<G>(field, [owner = Ref<T>(&static_cast<T&>(c)), member](G* target) {
              if (T* self = owner.get()) self->*member = Ref<G>(target);
            });
          },
          [member](const Component& c, const Node& root) -> Json {
            const G* target = (static_cast<const T&>(c).*member).get();
            return target ? NodeRef(root, &target->node()) : Json();
          }};
}

// A step after the fields before it, with no key of its own: then(T&, TemplateContext&).
template <class T, class ThenFn>
TemplateField Then(ThenFn then) {
  return {std::string(),
          [then](Component& c, const Json&, TemplateContext& context) { then(static_cast<T&>(c), context); },
          nullptr};
}

// The list of a type without fields: any key a template gives it is logged.
inline const FieldList& None() {
  static const FieldList none;
  return none;
}

// A base class's fields followed by the type's own.
inline FieldList Join(const FieldList& base, FieldList own) {
  FieldList list = base;
  for (TemplateField& field : own) list.push_back(std::move(field));
  return list;
}

}  // namespace engine::fields
