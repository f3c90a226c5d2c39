#pragma once
// A table's rows by key, iterated in file order. It holds pointers: the rows themselves live as long as
// the process, so a row handed out stays valid after the table is parsed again.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace halvik {

struct RowKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

template <class Row>
class RowMap {
 public:
  using const_iterator = typename std::vector<const Row*>::const_iterator;

  std::size_t size() const { return order_.size(); }
  std::size_t Count() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  bool ContainsKey(std::string_view key) const { return index_.find(key) != index_.end(); }

  // The row with exactly this key, or nullptr.
  const Row* Find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : it->second;
  }
  // The row with exactly this key; a missing key is an error.
  const Row& at(std::string_view key) const {
    const Row* row = Find(key);
    if (!row) throw std::out_of_range("no row with key \"" + std::string(key) + "\"");
    return *row;
  }
  const Row& operator[](std::string_view key) const { return at(key); }

  const_iterator begin() const { return order_.begin(); }
  const_iterator end() const { return order_.end(); }
  const std::vector<const Row*>& Rows() const { return order_; }

  void clear() {
    index_.clear();
    order_.clear();
  }
  // Adds a row under its key; a key already present is an error and leaves the map as it was.
  void Add(const Row* row) {
    auto [it, added] = index_.emplace(row->key, row);
    if (!added) throw std::invalid_argument("duplicate key \"" + row->key + "\"");
    order_.push_back(row);
  }

 private:
  std::unordered_map<std::string, const Row*, RowKeyHash, std::equal_to<>> index_;
  std::vector<const Row*> order_;
};

}  // namespace halvik
