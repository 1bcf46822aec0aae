// sim_check DIR: reads a simulation's runs.csv and summary.json and checks that every
// milestone of the summary is the first CSV row that reached it (its run number, play
// seconds and world hours), that a milestone never reached has no row, and that the
// run count and play time agree. Prints each disagreement; exit 1 when there is one.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Row = std::map<std::string, std::string>;

// Cuts at commas alone, with no handling of quotes, so a cell cannot itself hold a comma. An empty
// line gives no cells.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string cell;
  while (std::getline(in, cell, ',')) out.push_back(cell);
  // getline yields nothing after a final comma, so the empty last cell is added by hand: "4,,"
  // gives "4" and "" from the loop and a third, empty cell here. Without it such a row would fail
  // the cell count in main.
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

// Raised by Fail and read once at the end of main, so one run reports each disagreement instead of
// stopping at the first.
int failures = 0;

void Fail(const std::string& what) {
  std::printf("sim_check: %s\n", what.c_str());
  ++failures;
}

// The summary's milestone for `key` against the first row where reached(row) holds.
template <typename Reached>
void CheckMilestone(const std::vector<Row>& rows, const std::string& name, const nlohmann::json& m, Reached reached) {
  // Points into rows, which stays unchanged during the check; null means no row reached the
  // milestone.
  const Row* first = nullptr;
  for (const Row& r : rows) {
    if (reached(r)) {
      first = &r;
      break;
    }
  }
  if (!first) {
    if (!m.is_null()) Fail(name + ": the summary says " + m.dump() + " but no row reaches it");
    return;
  }
  // Must come before the m.at calls below, which throw on a JSON null.
  if (m.is_null()) {
    Fail(name + ": the summary says never but run " + first->at("run") + " reaches it");
    return;
  }
  // Compared as text, so the CSV has to write the run number plainly: a cell "07" would not match
  // 7.
  if (std::to_string(m.at("run").get<int>()) != first->at("run"))
    Fail(name + ": the summary says run " + m.at("run").dump() + ", the rows run " + first->at("run"));
  // The margin lets the third decimal differ by one: 12.345 against 12.346 passes, 12.347 does
  // not.
  if (std::fabs(m.at("play_seconds").get<double>() - std::stod(first->at("play_seconds"))) > 0.0015)
    Fail(name + ": play seconds " + m.at("play_seconds").dump() + " against " + first->at("play_seconds"));
  // The same margin one decimal finer: 0.0001 apart passes, 0.0002 does not.
  if (std::fabs(m.at("world_hours").get<double>() - std::stod(first->at("world_hours"))) > 0.00015)
    Fail(name + ": world hours " + m.at("world_hours").dump() + " against " + first->at("world_hours"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sim_check DIR\n");
    // Bad arguments and unreadable files exit with 2, which keeps them apart from the 1 of a
    // disagreement.
    return 2;
  }
  const std::string dir = argv[1];
  std::ifstream csv(dir + "/runs.csv");
  std::ifstream summaryFile(dir + "/summary.json");
  if (!csv || !summaryFile) {
    std::fprintf(stderr, "sim_check: cannot read %s/runs.csv and summary.json\n", dir.c_str());
    return 2;
  }
  std::string line;
  std::getline(csv, line);
  const std::vector<std::string> header = Split(line);
  std::vector<Row> rows;
  while (std::getline(csv, line)) {
    const std::vector<std::string> cells = Split(line);
    // The cells are paired with the header by index, so a longer row would read past its end. A
    // row of the wrong length is left out of rows and thus out of the run count below.
    if (cells.size() != header.size()) {
      Fail("a row with " + std::to_string(cells.size()) + " cells: " + line);
      continue;
    }
    Row row;
    for (size_t i = 0; i < cells.size(); ++i) row[header[i]] = cells[i];
    rows.push_back(row);
  }
  const nlohmann::json summary = nlohmann::json::parse(summaryFile);

  if (summary.at("runs").get<size_t>() != rows.size())
    Fail("the summary counts " + summary.at("runs").dump() + " runs, the CSV has " + std::to_string(rows.size()));
  if (rows.empty()) Fail("no runs were played");
  if (!rows.empty() &&
      std::fabs(summary.at("play_seconds").get<double>() - std::stod(rows.back().at("play_seconds"))) > 0.0015)
    Fail("the summary's play seconds are not the last row's");
  for (const auto& [key, m] : summary.at("rewards").items())
    CheckMilestone(rows, "reward " + key, m, [&](const Row& r) { return r.at("prize") == key; });
  for (const char* level : {"jump", "jetpack"}) {
    for (const auto& [key, m] : summary.at(std::string(level) + "_levels").items()) {
      // A run can pass over a level, so "at least" is the test: with rows at 2 and then 4, level 3
      // counts as reached by the row at 4.
      const int wanted = std::stoi(key);
      CheckMilestone(rows, std::string(level) + " level " + key, m,
                     [&](const Row& r) { return std::stoi(r.at(level)) >= wanted; });
    }
  }
  if (failures == 0) std::printf("sim_check: %zu rows agree with the summary\n", rows.size());
  return failures == 0 ? 0 : 1;
}
