// The player model file: a complete file reads into its fields, and every kind of bad
// file is refused with the file and the key named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sim/PlayerModel.h"
#include "support/SourceTree.h"

namespace game {
namespace {

// Most checks here start from one valid JSON text built by ModelWith, change a single top-level
// key and hand the result to ParsePlayerModel, so a refusal can be pinned on that change. The text
// is passed in directly, and kFile only supplies the default model name and the prefix expected on
// messages. The shipped models and the missing file go through LoadPlayerModel and the disk
// instead.
constexpr const char* kFile = "models/week.json";

// A valid model with one part replaced: "KEY": VALUE, or KEY removed when VALUE is empty.
std::string ModelWith(const std::string& key, const std::string& value) {
  // The array order is the order of the keys in the text. A new required key of the model has to
  // be added here, or the cases built on this text would fail for lacking it.
  const std::pair<std::string, std::string> parts[] = {
      {"takeOff", R"({"mean": 0.02, "sigma": 0.08})"},
      {"jetpack", R"({"policy": "fromHeight", "height": 25})"},
      {"purchase", R"({"policy": "mix", "mix": {"Jump": 2, "Offline": 1}})"},
      {"video", R"({"policy": "always"})"},
      {"sessions", R"({"count": 3, "runs": 4, "hoursBetween": [2, 10]})"},
  };
  std::string text = "{";
  // Tells a key that took the place of a part from one that matches none, such as "reaction",
  // which is appended after the loop.
  bool replaced = false;
  for (const auto& [k, v] : parts) {
    const bool here = k == key;
    replaced = replaced || here;
    if (here && value.empty()) continue;
    // A size of 1 means only the opening brace is there, so the first part written gets no comma,
    // even when takeOff itself is the one removed.
    text += (text.size() > 1 ? ", \"" : "\"") + k + "\": " + (here ? value : v);
  }
  // The leading comma needs no check: when nothing was replaced, all five parts were written. For
  // example, "reaction" with 0.25 adds , "reaction": 0.25 before the closing brace.
  if (!replaced && !value.empty()) text += ", \"" + key + "\": " + value;
  return text + "}";
}

TEST(PlayerModel, ReadsEveryPartOfAModel) {
  std::string error;
  const auto model = ParsePlayerModel(ModelWith("reaction", "0.25"), kFile, error);
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(model->Name, "week");  // from the file name when the model has none
  EXPECT_DOUBLE_EQ(model->TakeOffMean, 0.02);
  EXPECT_DOUBLE_EQ(model->TakeOffSigma, 0.08);
  EXPECT_EQ(model->Jetpack, PlayerModel::eJetpack::FromHeight);
  EXPECT_DOUBLE_EQ(model->JetpackHeight, 25.0);
  EXPECT_EQ(model->Purchase, PlayerModel::ePurchase::Mix);
  // The weights stay as written, 2 and 1, not scaled to a sum of 1. The slot between Jump and
  // Offline is not named in the mix and reads as 0.
  EXPECT_DOUBLE_EQ(model->Mix[0], 2.0);
  EXPECT_DOUBLE_EQ(model->Mix[1], 0.0);
  EXPECT_DOUBLE_EQ(model->Mix[2], 1.0);
  EXPECT_TRUE(model->Videos);
  EXPECT_EQ(model->Sessions, 3);
  EXPECT_EQ(model->RunsPerSession, 4);
  EXPECT_DOUBLE_EQ(model->Reaction, 0.25);
  // The hours away cycle through the list.
  EXPECT_DOUBLE_EQ(model->HoursAfterSession(1), 2.0);
  EXPECT_DOUBLE_EQ(model->HoursAfterSession(2), 10.0);
  EXPECT_DOUBLE_EQ(model->HoursAfterSession(3), 2.0);
}

// The shipped models' folder: beside the sources, found from this file or from the
// folder the tests run in.
std::filesystem::path BalanceFolder() {
  namespace fs = std::filesystem;
  // The source tree is tried first. Each start climbs through its parents and stops before the
  // filesystem root, which is not searched itself.
  for (fs::path dir : {test_support::SourceTree(), fs::current_path()}) {
    for (; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      // Looking for casual.json rather than just the folder passes over an unrelated directory
      // called balance.
      if (fs::is_regular_file(dir / "balance" / "casual.json")) return dir / "balance";
    }
  }
  // With nothing found, the relative path makes the load fail, and its message then shows up in
  // the test.
  return "balance";
}

TEST(PlayerModel, TheShippedModelsRead) {
  for (const char* name : {"casual", "skilled", "idle"}) {
    std::string error;
    const auto model = LoadPlayerModel((BalanceFolder() / (std::string(name) + ".json")).string(), error);
    // The assertion must come before the name check, which dereferences the model.
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->Name, name);
  }
}

TEST(PlayerModel, BadFilesAreRefusedNamingTheFileAndTheKey) {
  struct Case {
    std::string text;
    std::string error;  // what the message must contain after "FILE: "
  };
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "expected an object"},
      {ModelWith("colour", "\"red\""), "colour: unknown key"},
      {ModelWith("takeOff", R"({"sigma": 0.1, "sgima": 0.1})"), "takeOff.sgima: unknown key"},
      {ModelWith("purchase", R"({"policy": "mix", "mix": {"Jump": 1, "Dash": 1}})"), "purchase.mix.Dash: unknown key"},
      {ModelWith("takeOff", R"({"sigma": -0.08})"), "takeOff.sigma: must not be negative, got -0.08"},
      {ModelWith("takeOff", R"({"mean": 0})"), "takeOff.sigma: missing"},
      {ModelWith("takeOff", R"({"sigma": "wide"})"), "takeOff.sigma: expected a number"},
      {ModelWith("jetpack", R"({})"), "jetpack.policy: missing"},
      {ModelWith("purchase", R"({"mix": {"Jump": 1}})"), "purchase.policy: missing"},
      {ModelWith("video", R"({})"), "video.policy: missing"},
      {ModelWith("video", ""), "video: missing"},
      {ModelWith("jetpack", R"({"policy": "sometimes"})"),
       R"(jetpack.policy: expected one of always, fromHeight, never, got "sometimes")"},
      {ModelWith("jetpack", R"({"policy": "fromHeight"})"), "jetpack.height: missing"},
      {ModelWith("jetpack", R"({"policy": "never", "height": 3})"), "jetpack.height: only the fromHeight policy"},
      {ModelWith("purchase", R"({"policy": "mix"})"), "purchase.mix: missing"},
      {ModelWith("purchase", R"({"policy": "mix", "mix": {"Jump": 0}})"), "purchase.mix: needs a weight above 0"},
      {ModelWith("purchase", R"({"policy": "cheapest", "mix": {"Jump": 1}})"), "purchase.mix: only the mix policy"},
      {ModelWith("sessions", R"({"count": 0, "runs": 1})"), "sessions.count: must be from 1 to 1000, got 0"},
      {ModelWith("sessions", R"({"count": 2.5, "runs": 1})"), "sessions.count: expected a whole number"},
      {ModelWith("sessions", R"({"count": 2, "runs": 1, "hoursBetween": []})"), "sessions.hoursBetween: expected"},
      {ModelWith("sessions", R"({"count": 2, "runs": 1, "hoursBetween": [1, -4]})"),
       "sessions.hoursBetween[1]: must be from 0 to"},
      {ModelWith("name", "\"\""), "name: expected a non-empty text"},
      {ModelWith("reaction", "-1"), "reaction: must be from 0 to 10"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that no message carries over from the previous case.
    std::string error;
    EXPECT_FALSE(ParsePlayerModel(c.text, kFile, error)) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(std::string(kFile) + ": ", 0), 0u) << error;
    // A substring is enough, which lets a case give just the beginning of a longer message, as
    // "sessions.hoursBetween: expected" does.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n  gave: " << error << "\n  wanted: " << c.error;
  }
}

TEST(PlayerModel, AMissingFileIsNamed) {
  std::string error;
  EXPECT_FALSE(LoadPlayerModel("no/such/model.json", error));
  EXPECT_EQ(error, "no/such/model.json: cannot read the player model");
}

}  // namespace
}  // namespace game
