#pragma once
// Scaffolding of the content tests: an engine stepped frame by frame (EngineFixture),
// a temporary asset folder with its address map and a store on it, and a way to run a
// Task as a routine and read what it yielded or threw.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "content/ResourceStation.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Task.h"

namespace content_test {

namespace fs = std::filesystem;

// What a routine-run task ended with.
template <class T>
struct Outcome {
  bool done = false;
  std::optional<T> value;  // unset when it threw
  std::string error;       // what it threw
};

template <class T>
engine::Task<void> Capture(engine::Task<T> task, std::shared_ptr<Outcome<T>> out) {
  try {
    out->value = co_await task;
  } catch (const std::exception& e) {
    out->error = e.what();
  }
  out->done = true;
}

class ContentFixture : public engine_test::EngineFixture {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::path(::testing::TempDir()) /
              ("content_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    game::ResourceStation::ResetInstance();
  }

  void TearDown() override {
    // Routines first: their frames hold loads of the store.
    engine.Routines().Clear();
    game::ResourceStation::ResetInstance();
    store.reset();
    EngineFixture::TearDown();
    fs::remove_all(folder_);
  }

  // A file at data/<path under Assets/>, listed under its address.
  void Add(const std::string& address, const std::string& bytes) {
    const std::string location = "data/" + address.substr(std::string(engine::AssetStore::kAssetRoot).size());
    Write(location, bytes);
    entries_.push_back({address, {location}});
  }
  void Write(const std::string& relative, const std::string& bytes) {
    const fs::path path = folder_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void AddEntry(std::string address, std::vector<std::string> locations) {
    entries_.push_back({std::move(address), std::move(locations)});
  }

  // Writes the address map and opens a store on it.
  engine::AssetStore& Open() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [address, locations] : entries_) list.push_back({address, locations});
    Write("catalog.json", nlohmann::json{{"version", 1}, {"entries", list}}.dump());
    store = std::make_unique<engine::AssetStore>(engine, (folder_ / "catalog.json").string());
    return *store;
  }

  // Starts the task as a routine; it runs at once up to its first wait.
  template <class T>
  std::shared_ptr<Outcome<T>> Start(engine::Task<T> task) {
    auto out = std::make_shared<Outcome<T>>();
    engine.Routines().Start(Capture<T>(std::move(task), out));
    return out;
  }

  // Frames, each with a millisecond of real time for the store's worker, until the
  // condition holds; false when it never did.
  bool StepUntil(const std::function<bool()>& condition, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames && !condition(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      StepFrames(1);
    }
    return condition();
  }
  template <class T>
  bool Finish(const std::shared_ptr<Outcome<T>>& out) {
    return StepUntil([&] { return out->done; });
  }

  // The text of every error line so far.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const engine::LogLine& line : log.Lines()) {
      if (line.Level == engine::LogLevel::Error) out.push_back(line.Text);
    }
    return out;
  }

  // A template as its file would hold it.
  static std::string Template(const std::string& root, const std::string& extra = "") {
    return R"({"name": ")" + root + "\"" + extra + R"(, "children": [{"name": "Tip"}]})";
  }

  const fs::path& Folder() const { return folder_; }

  std::unique_ptr<engine::AssetStore> store;

 private:
  fs::path folder_;
  std::vector<std::pair<std::string, std::vector<std::string>>> entries_;
};

// Outcome<void> stand-in: a routine that only finishes or throws.
struct Done {};
inline engine::Task<Done> Completed(engine::Task<void> task) {
  co_await task;
  co_return Done{};
}

}  // namespace content_test
