/*
 * Turns a table's JSON text into typed field values and stops at the first thing that does not
 * fit. ReadTableRows parses the whole text, then passes each row to the callback through a
 * TableRowReader, whose Read overloads look up the member, check its JSON kind and only then write
 * the output. Bad text, rows and fields all end in a std::runtime_error that starts with the
 * table's file name.
 */
#include "content/TableBase.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace game {

using Json = nlohmann::ordered_json;

// Null means the row leaves the field out, so Read keeps the caller's value. A member holding JSON
// null is found, and then fails the type check.
const Json* TableRowReader::Member(std::string_view field) const {
  const auto it = row_.find(field);
  return it == row_.end() ? nullptr : &*it;
}

void TableRowReader::Fail(std::string_view field, std::string_view expected) const {
  throw std::runtime_error(fmt::format("{}.json: row {}: field {}: expected {}", tableName_, id_, field, expected));
}

void TableRowReader::Read(std::string_view field, std::string& out) const {
  const Json* value = Member(field);
  if (!value) return;
  if (!value->is_string()) Fail(field, "a string");
  out = value->get<std::string>();
}

void TableRowReader::Read(std::string_view field, float& out) const {
  const Json* value = Member(field);
  if (!value) return;
  if (!value->is_number()) Fail(field, "a number");
  out = value->get<float>();
}

void TableRowReader::Read(std::string_view field, int32_t& out) const {
  const Json* value = Member(field);
  if (!value) return;
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  // Unsigned values are compared as unsigned, since 18446744073709551615 would turn into -1 as
  // int64_t. -5 passes by the second branch; 2147483648 and 3.0 pass by neither.
  const bool fits = (value->is_number_unsigned() && value->get<uint64_t>() <= static_cast<uint64_t>(hi)) ||
                    (value->is_number_integer() && !value->is_number_unsigned() && value->get<int64_t>() >= lo &&
                     value->get<int64_t>() <= hi);
  if (!fits) Fail(field, "a 32-bit integer");
  out = static_cast<int32_t>(value->get<int64_t>());
}

void TableRowReader::Read(std::string_view field, uint8_t& out) const {
  const Json* value = Member(field);
  if (!value) return;
  if (!value->is_number_unsigned() || value->get<uint64_t>() > 255u) Fail(field, "an integer from 0 to 255");
  out = static_cast<uint8_t>(value->get<uint64_t>());
}

void ReadTableRows(std::string_view text, std::string_view tableName,
                   const std::function<void(const std::string& id, const TableRowReader& row)>& eachRow) {
  Json table;
  try {
    table = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    throw std::runtime_error(fmt::format("{}.json: {}", tableName, e.what()));
  }
  if (!table.is_object()) throw std::runtime_error(fmt::format("{}.json: expected an object of rows", tableName));
  for (const auto& [id, row] : table.items()) {
    if (!row.is_object()) throw std::runtime_error(fmt::format("{}.json: row {}: expected an object", tableName, id));
    // The reader only refers to the row and its id, so the callback must not keep it after
    // returning.
    eachRow(id, TableRowReader(row, tableName, id));
  }
}

}  // namespace game
