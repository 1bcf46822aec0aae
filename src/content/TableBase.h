#pragma once
// The generic data table. A table file is one JSON object whose members are the rows:
// the member name is the row id, the member value an object that sets the record's
// fields by name. Rows keep the file's order; a field a row leaves out stays empty or
// zero, and members that name no field are ignored. A table is never changed after it
// is built.
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace game {

// What every table is, so that tables of different records share one cache.
class ITableBase {
 public:
  virtual ~ITableBase() = default;
};

// One row of a table text while it is read. Each Read sets the field from the member of
// that name when the row has one; a member of the wrong JSON type throws
// std::runtime_error ("DogTable.json: row Default: field Asset: expected a string").
class TableRowReader {
 public:
  TableRowReader(const nlohmann::ordered_json& row, std::string_view tableName, std::string_view id)
      : row_(row), tableName_(tableName), id_(id) {}

  void Read(std::string_view field, std::string& out) const;
  void Read(std::string_view field, float& out) const;
  void Read(std::string_view field, int32_t& out) const;
  void Read(std::string_view field, uint8_t& out) const;

 private:
  const nlohmann::ordered_json* Member(std::string_view field) const;
  [[noreturn]] void Fail(std::string_view field, std::string_view expected) const;

  const nlohmann::ordered_json& row_;
  std::string_view tableName_;
  std::string_view id_;
};

// Parses a table text and calls eachRow for every row, in file order. Throws
// std::runtime_error naming the file ("<tableName>.json: ...") when the text is not a
// JSON object of row objects, or when a field has the wrong type.
void ReadTableRows(std::string_view text, std::string_view tableName,
                   const std::function<void(const std::string& id, const TableRowReader& row)>& eachRow);

// Rows by id in file order, with an index for the lookups.
template <class TData>
class TableRows {
 public:
  using Entry = std::pair<std::string, TData>;

  const TData* Find(std::string_view id) const {
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool Contains(std::string_view id) const { return index_.find(id) != index_.end(); }
  // A repeated id replaces the row's record and keeps its first place.
  void Add(std::string id, TData data) {
    if (const auto it = index_.find(id); it != index_.end()) {
      entries_[it->second].second = std::move(data);
      return;
    }
    index_.emplace(id, entries_.size());
    entries_.emplace_back(std::move(id), std::move(data));
  }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::map<std::string, size_t, std::less<>> index_;
};

// TData is a plain record with a Read(const TableRowReader&) that names its fields.
template <class TData>
class TableBase : public ITableBase {
 public:
  using Record = TData;

  TableBase() = default;
  // Throws std::runtime_error when the text is malformed (see ReadTableRows).
  explicit TableBase(std::string_view text, std::string_view tableName = "Table") {
    ReadTableRows(text, tableName, [this](const std::string& id, const TableRowReader& row) {
      TData record{};
      record.Read(row);
      TableData.Add(id, std::move(record));
    });
  }

  int32_t Count() const { return static_cast<int32_t>(TableData.size()); }

  // The row ids in file order. Built on the first call and then the same list every
  // time; an empty table builds it anew on each call.
  const std::vector<std::string>& GetListID() const {
    if (ListID && !ListID->empty()) return *ListID;
    ListID.emplace();
    ListID->reserve(TableData.size());
    for (const auto& entry : TableData) ListID->push_back(entry.first);
    return *ListID;
  }

  // A copy of the row; for an id the table lacks, an error line and an empty record.
  TData Data(std::string_view id) const {
    if (const TData* row = TableData.Find(id)) return *row;
    engine::Log::Error("Not ContainsKey : {0}", id);
    return TData{};
  }

  // The row, or null; never logs.
  const TData* Find(std::string_view id) const { return TableData.Find(id); }
  bool Contains(std::string_view id) const { return TableData.Contains(id); }
  const TableRows<TData>& Rows() const { return TableData; }

 protected:
  // The field of the row, or the field's empty value when the row is missing.
  template <class V>
  V FieldOr(std::string_view id, V TData::*field) const {
    const TData* row = TableData.Find(id);
    return row ? row->*field : V{};
  }

  TableRows<TData> TableData;

 private:
  mutable std::optional<std::vector<std::string>> ListID;
};

}  // namespace game
