#pragma once
// The generic data table. A table file is one JSON object whose members are the rows:
// the member name is the row id, the member value an object that sets the record's
// fields by name. Rows keep the file's order; a field a row leaves out stays empty or
// zero, and members that name no field are ignored. A table is never changed after it
// is built.
//
// A record lists its fields once, in member order, as
//   static constexpr auto Fields = std::make_tuple(TableField{"Name", &Record::Name}, ...);
// That list is what the reader walks (TableRowReader::ReadFields) and what the data
// check reads (TableLayout). TableFieldsChecked makes sure at compile time that it names
// every member exactly once and no JSON name twice; that each name is the right one for
// its member is left to the tests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace game {

// What every table is, so that tables of different records share one cache.
class ITableBase {
 public:
  virtual ~ITableBase() = default;
};

// The JSON kind a record field takes, one for each TableRowReader::Read: a string, a
// number, a 32-bit integer, an integer from 0 to 255.
enum class TableFieldKind { String, Float, Int, Byte };

template <class V>
constexpr TableFieldKind TableFieldKindOf() {
  if constexpr (std::is_same_v<V, std::string>) {
    return TableFieldKind::String;
  } else if constexpr (std::is_same_v<V, float>) {
    return TableFieldKind::Float;
  } else if constexpr (std::is_same_v<V, int32_t>) {
    return TableFieldKind::Int;
  } else {
    static_assert(std::is_same_v<V, uint8_t>, "a table field is a std::string, float, int32_t or uint8_t");
    return TableFieldKind::Byte;
  }
}

// One entry of a record's Fields: the JSON member name and the record member it sets.
template <class TData, class V>
struct TableField {
  static constexpr TableFieldKind Kind = TableFieldKindOf<V>();
  std::string_view Name;
  V TData::*Member;
};
template <class TData, class V>
TableField(const char*, V TData::*) -> TableField<TData, V>;

// What the data check needs of a field: its name and JSON kind.
struct TableFieldInfo {
  std::string_view Name;
  TableFieldKind Kind;
  bool operator==(const TableFieldInfo&) const = default;
};

// The compile-time checks of a record's Fields (TableFieldsChecked asserts them all).
namespace table_fields {

struct AnyValue {
  template <class T>
  operator T() const;  // only named in unevaluated brace-initializations
};

// How many members a plain aggregate has: the most initializers its braces take.
template <class TData, class... A>
constexpr size_t MemberCount(A... values) {
  if constexpr (requires { TData{values..., AnyValue{}}; }) {
    return MemberCount<TData>(values..., AnyValue{});
  } else {
    return sizeof...(A);
  }
}

template <class TData>
constexpr size_t FieldCount() {
  return std::tuple_size_v<std::remove_cvref_t<decltype(TData::Fields)>>;
}

template <class TData>
constexpr bool NamesDistinctAndSet() {
  return std::apply(
      [](const auto&... field) {
        const std::array<std::string_view, sizeof...(field)> names{field.Name...};
        for (size_t i = 0; i < names.size(); ++i) {
          if (names[i].empty()) return false;
          for (size_t j = i + 1; j < names.size(); ++j) {
            if (names[i] == names[j]) return false;
          }
        }
        return true;
      },
      TData::Fields);
}

template <class A, class B>
constexpr bool SameMember(const A& a, const B& b) {
  if constexpr (std::is_same_v<A, B>) {
    return a.Member == b.Member;
  } else {
    return false;
  }
}

template <class TData>
constexpr bool MembersDistinct() {
  return std::apply(
      [](const auto&... field) {
        // Every field matches itself; any other match is a member listed twice.
        const auto matches = [&](const auto& one) { return (size_t{0} + ... + (SameMember(one, field) ? 1 : 0)); };
        return (size_t{0} + ... + matches(field)) == sizeof...(field);
      },
      TData::Fields);
}

// Distinct members as many as the record has: each member listed exactly once.
template <class TData>
constexpr bool CoversEveryMember() {
  return MembersDistinct<TData>() && FieldCount<TData>() == MemberCount<TData>();
}

}  // namespace table_fields

template <class TData>
constexpr bool TableFieldsChecked() {
  static_assert(std::is_aggregate_v<TData>, "a table record is a plain aggregate");
  static_assert(table_fields::NamesDistinctAndSet<TData>(), "the record's Fields repeat a name or leave one empty");
  static_assert(table_fields::MembersDistinct<TData>(), "the record's Fields name a member twice");
  static_assert(table_fields::CoversEveryMember<TData>(), "the record's Fields leave a member out");
  return true;
}

// The record's fields in the order of its Fields.
template <class TData>
constexpr auto TableLayout() {
  static_assert(TableFieldsChecked<TData>());
  return std::apply(
      [](const auto&... field) {
        return std::array<TableFieldInfo, sizeof...(field)>{TableFieldInfo{field.Name, field.Kind}...};
      },
      TData::Fields);
}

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

  // Reads every field of TData::Fields, in their order.
  template <class TData>
  void ReadFields(TData& record) const {
    static_assert(TableFieldsChecked<TData>());
    std::apply([&](const auto&... field) { (Read(field.Name, record.*field.Member), ...); }, TData::Fields);
  }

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

// A table's name as a template argument: TableBase<DogData, "DogTable">.
template <size_t N>
struct TableName {
  char Text[N]{};
  constexpr TableName(const char (&text)[N]) {  // NOLINT(google-explicit-constructor): a literal converts
    for (size_t i = 0; i < N; ++i) Text[i] = text[i];
  }
};

// TData is a plain record with its Fields (see the top of this file); Name is the
// table's file name without ".json", which the errors name too. A table class derives
// from it and takes its constructors with `using TableBase::TableBase;`.
template <class TData, TableName Name>
class TableBase : public ITableBase {
  static_assert(TableFieldsChecked<TData>());

 public:
  using Record = TData;
  static constexpr const char* kName = Name.Text;

  TableBase() = default;
  // Throws std::runtime_error when the text is malformed (see ReadTableRows).
  explicit TableBase(std::string_view text) {
    ReadTableRows(text, kName, [this](const std::string& id, const TableRowReader& row) {
      TData record{};
      row.ReadFields(record);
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
