/*
 * Gives each Object a slot in one table while it lives, so handles can tell when it is gone. Freed
 * slots are reused before the table grows, and a slot's generation goes up on release. Type names
 * are also shortened here for messages.
 */
#include "engine/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace engine {

namespace detail {

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  std::string full = status == 0 && name ? name.get() : type.name();
  // Drop namespaces and template arguments' clutter at the front: "engine::ui::Image" -> "Image".
  std::size_t depth = 0, cut = 0;
  for (std::size_t i = 0; i < full.size(); ++i) {
    char c = full[i];
    if (c == '<') ++depth;
    if (c == '>' && depth > 0) --depth;
    // Only a `::` outside angle brackets moves the cut, so "engine::Ref<engine::Node>" becomes
    // "Ref<engine::Node>".
    if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') cut = i + 2;
  }
  return full.substr(cut);
}

}  // namespace detail

Object::Object() {
  auto& table = detail::ObjectTable::slots;
  auto& free = detail::ObjectTable::freeSlots;
  if (!free.empty()) {
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(table.size());
    table.push_back(detail::Slot{});
  }
  // The generation is left alone: in a reused slot it already differs from the one older handles
  // saw.
  table[slot_].object = this;
}

Object::~Object() { ReleaseSlot(); }

void Object::ReleaseSlot() {
  // Index 0 marks an object already released; without this check a second call would put slot 0 on
  // the free list.
  if (slot_ == 0) return;
  auto& slot = detail::ObjectTable::slots[slot_];
  slot.object = nullptr;
  ++slot.generation;  // every handle to this object now reads false
  detail::ObjectTable::freeSlots.push_back(slot_);
  slot_ = 0;
}

std::string Object::TypeName() const { return detail::DemangledName(typeid(*this)); }

}  // namespace engine
