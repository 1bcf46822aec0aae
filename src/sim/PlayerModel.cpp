/*
 * Turns JSON text into a checked PlayerModel or an error message. LoadPlayerModel reads the file
 * and passes its text to ParsePlayerModel, which runs one Read function for each larger part;
 * these fill the model through small checkers (Object, Required, Number, Count, Policy). A checker
 * that refuses a value throws ModelError, so the first problem ends the parse and the half-filled
 * model is dropped. Values left out where that is allowed keep the defaults of the struct.
 */
#include "sim/PlayerModel.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

namespace game {
namespace {

using Json = nlohmann::json;

// Thrown by the checks below; caught once in ParsePlayerModel.
struct ModelError {
  // The dotted path of the refused value, such as "takeOff.sigma"; empty for the root, and then
  // left out of the message.
  std::string Key;
  std::string Reason;
};

std::string Join(const std::string& parent, const std::string& key) { return parent.empty() ? key : parent + "." + key; }

// An object whose keys must all be known.
const Json& Object(const Json& value, const std::string& key, std::initializer_list<std::string_view> known) {
  if (!value.is_object()) throw ModelError{key, "expected an object"};
  for (const auto& [name, member] : value.items()) {
    bool isKnown = false;
    for (std::string_view k : known) isKnown = isKnown || name == k;
    if (!isKnown) throw ModelError{Join(key, name), "unknown key"};
  }
  // Handing the same reference back lets the check wrap a lookup. It points into the parsed
  // document, which has to outlive it.
  return value;
}

const Json* Member(const Json& object, const char* name) {
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

const Json& Required(const Json& object, const std::string& parent, const char* name) {
  const Json* member = Member(object, name);
  if (!member) throw ModelError{Join(parent, name), "missing"};
  return *member;
}

double Number(const Json& value, const std::string& key, double low, double high) {
  if (!value.is_number()) throw ModelError{key, "expected a number"};
  const double v = value.get<double>();
  // Both limits are allowed values. NaN would pass the two comparisons, so it needs the isfinite
  // test.
  if (!std::isfinite(v) || v < low || v > high) {
    std::ostringstream reason;
    reason << "must be from " << low << " to " << high << ", got " << value.dump();
    throw ModelError{key, reason.str()};
  }
  return v;
}

int Count(const Json& value, const std::string& key, int low, int high) {
  // A number written as 21.0 is refused too, since the parser keeps it as floating point.
  if (!value.is_number_integer()) throw ModelError{key, "expected a whole number"};
  // The range is checked on the double before the cast, so a huge whole number is refused rather
  // than cut to an int.
  return static_cast<int>(Number(value, key, low, high));
}

// The "policy" member of an object, one of the names given.
int Policy(const Json& object, const std::string& parent, std::initializer_list<std::string_view> names) {
  const Json& policy = Required(object, parent, "policy");
  const std::string key = Join(parent, "policy");
  std::string choices;
  int index = 0;
  for (std::string_view name : names) {
    // The result is the position in names, which callers cast to an enum or compare, so the order
    // of the names at each call matters.
    if (policy.is_string() && policy.get<std::string>() == name) return index;
    // Builds the list for the message, such as "always, fromHeight, never", and moves index on to
    // the next name.
    choices += (index++ == 0 ? "" : ", ") + std::string(name);
  }
  throw ModelError{key, "expected one of " + choices + ", got " + policy.dump()};
}

constexpr double kMaxSeconds = 2.0;
constexpr double kMaxHeight = 10000.0;
constexpr int kMaxSessions = 1000;
constexpr int kMaxRuns = 1000;
// The device clock must stay in its years; a session's absence is at most a year.
constexpr double kMaxHours = 24.0 * 366.0;

void ReadTakeOff(const Json& root, PlayerModel& model) {
  const Json& takeOff = Object(Required(root, "", "takeOff"), "takeOff", {"mean", "sigma"});
  // The mean may be left out and then stays 0.0; sigma may not.
  if (const Json* mean = Member(takeOff, "mean")) model.TakeOffMean = Number(*mean, "takeOff.mean", -kMaxSeconds, kMaxSeconds);
  const Json& sigma = Required(takeOff, "takeOff", "sigma");
  // Number would refuse a negative sigma as well; this only gives a plainer reason. A sigma that
  // is no number falls through to Number's message.
  if (sigma.is_number() && sigma.get<double>() < 0.0)
    throw ModelError{"takeOff.sigma", "must not be negative, got " + sigma.dump()};
  model.TakeOffSigma = Number(sigma, "takeOff.sigma", 0.0, kMaxSeconds);
}

void ReadJetpack(const Json& root, PlayerModel& model) {
  const Json& jetpack = Object(Required(root, "", "jetpack"), "jetpack", {"policy", "height"});
  // The names stand in the order of eJetpack: always is 0, fromHeight 1, never 2.
  model.Jetpack = static_cast<PlayerModel::eJetpack>(Policy(jetpack, "jetpack", {"always", "fromHeight", "never"}));
  const Json* height = Member(jetpack, "height");
  if (model.Jetpack == PlayerModel::eJetpack::FromHeight) {
    if (!height) throw ModelError{"jetpack.height", "missing (the fromHeight policy needs it)"};
    model.JetpackHeight = Number(*height, "jetpack.height", 0.0, kMaxHeight);
  } else if (height) {
    // A height that would have no effect is refused rather than ignored.
    throw ModelError{"jetpack.height", "only the fromHeight policy takes a height"};
  }
}

void ReadPurchase(const Json& root, PlayerModel& model) {
  const Json& purchase = Object(Required(root, "", "purchase"), "purchase", {"policy", "mix"});
  // The names stand in the order of ePurchase, so mix, at 3, becomes Mix.
  model.Purchase = static_cast<PlayerModel::ePurchase>(
      Policy(purchase, "purchase", {"cheapest", "jumpFirst", "jetpackFirst", "mix"}));
  const Json* mix = Member(purchase, "mix");
  if (model.Purchase != PlayerModel::ePurchase::Mix) {
    if (mix) throw ModelError{"purchase.mix", "only the mix policy takes a mix"};
    return;
  }
  if (!mix) throw ModelError{"purchase.mix", "missing (the mix policy needs it)"};
  Object(*mix, "purchase.mix", {"Jump", "Jetpack", "Offline"});
  // This order fixes the slots of Mix. A weight left out stays 0: {"Jump": 2, "Jetpack": 1} gives
  // 2, 1, 0. The weights are stored as written, not scaled to a sum of 1.
  const char* names[] = {"Jump", "Jetpack", "Offline"};
  double total = 0.0;
  for (int i = 0; i < 3; ++i) {
    if (const Json* w = Member(*mix, names[i]))
      model.Mix[static_cast<size_t>(i)] = Number(*w, std::string("purchase.mix.") + names[i], 0.0, 1000.0);
    total += model.Mix[static_cast<size_t>(i)];
  }
  if (total <= 0.0) throw ModelError{"purchase.mix", "needs a weight above 0"};
}

void ReadSessions(const Json& root, PlayerModel& model) {
  const Json& sessions = Object(Required(root, "", "sessions"), "sessions", {"count", "runs", "hoursBetween"});
  model.Sessions = Count(Required(sessions, "sessions", "count"), "sessions.count", 1, kMaxSessions);
  model.RunsPerSession = Count(Required(sessions, "sessions", "runs"), "sessions.runs", 1, kMaxRuns);
  const Json* hours = Member(sessions, "hoursBetween");
  if (!hours) return;
  // The default 8.0 has to go first, or it would stay ahead of the values read. A single number
  // becomes a list of one.
  model.HoursBetween.clear();
  if (hours->is_number()) {
    model.HoursBetween.push_back(Number(*hours, "sessions.hoursBetween", 0.0, kMaxHours));
    return;
  }
  if (!hours->is_array() || hours->empty())
    throw ModelError{"sessions.hoursBetween", "expected a number of hours or a non-empty list of them"};
  for (size_t i = 0; i < hours->size(); ++i)
    model.HoursBetween.push_back(
        Number((*hours)[i], "sessions.hoursBetween[" + std::to_string(i) + "]", 0.0, kMaxHours));
}

}  // namespace

double PlayerModel::HoursAfterSession(int session) const {
  // Guards the remainder below against a zero size and the subtraction against a session before
  // the first.
  if (HoursBetween.empty() || session < 1) return 0.0;
  // With 4, 4, 16: session 3 takes index 2, 16 hours; session 4 takes 3 % 3 = 0, 4 hours again.
  return HoursBetween[static_cast<size_t>(session - 1) % HoursBetween.size()];
}

std::optional<PlayerModel> ParsePlayerModel(std::string_view text, const std::string& fileName, std::string& error) {
  const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    error = fileName + ": not valid JSON";
    return std::nullopt;
  }
  PlayerModel model;
  try {
    Object(root, "", {"name", "takeOff", "jetpack", "purchase", "video", "sessions", "reaction"});
    if (const Json* name = Member(root, "name")) {
      if (!name->is_string() || name->get<std::string>().empty()) throw ModelError{"name", "expected a non-empty text"};
      model.Name = name->get<std::string>();
    } else {
      // "models/casual.json" gives the name "casual".
      model.Name = std::filesystem::path(fileName).stem().string();
    }
    ReadTakeOff(root, model);
    ReadJetpack(root, model);
    ReadPurchase(root, model);
    const Json& video = Object(Required(root, "", "video"), "video", {"policy"});
    // Index 1 is "always".
    model.Videos = Policy(video, "video", {"never", "always"}) == 1;
    ReadSessions(root, model);
    if (const Json* reaction = Member(root, "reaction")) model.Reaction = Number(*reaction, "reaction", 0.0, 10.0);
  } catch (const ModelError& e) {
    error = fileName + ": " + (e.Key.empty() ? "" : e.Key + ": ") + e.Reason;
    return std::nullopt;
  }
  return model;
}

std::optional<PlayerModel> LoadPlayerModel(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the player model";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParsePlayerModel(text.str(), path, error);
}

}  // namespace game
