/*
 * Turns a progress record into one line of JSON text and back. Writing builds the text by hand:
 * ToJson calls the Append helpers from the record down to its scenes, decorations and strings, so
 * the order of the calls is the order of the members. Reading parses the whole text first, then
 * fills a record made by PlayerData::New and SceneData::New, member by member. The Read helpers
 * throw Unreadable on input they refuse, and PlayerDataFromJson turns that into nullopt with a
 * reason. A new saved member needs a line in the writer and one in the reader, and in
 * SceneData::operator== if it belongs to a scene.
 */
#include "persistence/PlayerData.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "economy/BigNumber.h"
#include "economy/Usefull.h"
#include "flow/BuildScenes.h"
#include "platform/core/Log.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;  // keeps the order of dogs as written

// Strings go through the JSON library so that every character is escaped correctly.
void AppendString(std::string& out, const std::string& s) { out += Json(s).dump(); }

// An empty list gives []. The comma goes before each item except the first, so none trails, which
// JSON does not allow.
void AppendStringList(std::string& out, const std::vector<std::string>& list) {
  out += '[';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    AppendString(out, list[i]);
  }
  out += ']';
}

// All three slots are written, an empty one as "", so a dog without a dress still has its entry in
// the text.
void AppendDecorate(std::string& out, const DogDecorate& d) {
  out += "{\"Head\":";
  AppendString(out, d.Head);
  out += ",\"Cloak\":";
  AppendString(out, d.Cloak);
  out += ",\"Body\":";
  AppendString(out, d.Body);
  out += '}';
}

// Money goes out as a JSON string, not a number, so a balance with more digits than a double can
// hold comes back digit for digit.
void AppendScene(std::string& out, const SceneData& s) {
  out += "{\"Money\":";
  AppendString(out, s.Money);
  out += ",\"BestRecord\":" + FloatText(s.BestRecord);
  out += ",\"JumpLevel\":" + std::to_string(s.JumpLevel);
  out += ",\"JetpackLevel\":" + std::to_string(s.JetpackLevel);
  out += ",\"OfflineLevel\":" + std::to_string(s.OfflineLevel);
  out += ",\"LeaveStageTime\":";
  AppendString(out, s.LeaveStageTime.ToIso());
  out += ",\"NowDog\":";
  AppendString(out, s.NowDog);
  out += ",\"DogDecorates\":{";
  bool first = true;
  for (const auto& [dog, deco] : s.DogDecorates) {
    if (!first) out += ',';
    first = false;
    AppendString(out, dog);
    out += ':';
    AppendDecorate(out, deco);
  }
  out += "},\"HaveDog\":";
  AppendStringList(out, s.HaveDog);
  out += ",\"HaveItem\":";
  AppendStringList(out, s.HaveItem);
  out += '}';
}

// Reading: each helper throws Unreadable with the member's path and what is wrong.
struct Unreadable {
  std::string Why;
};

// The path and the reason make one line, such as "PlayerData.SceneDatas.1.JumpLevel: out of
// range". Being noreturn, it lets the callers use the value right after their check.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw Unreadable{where + ": " + what}; }

// Null means that the member is absent. A member written as JSON null gives a pointer to that null
// value, so each reader can treat the two cases differently. The pointer leads into obj and must
// not outlive it.
const Json* Member(const Json& obj, const char* name) {
  auto it = obj.find(name);
  return it == obj.end() ? nullptr : &*it;
}

void ReadString(const Json& obj, const char* name, const std::string& where, std::string& out) {
  const Json* v = Member(obj, name);
  if (!v) return;
  // The format writes an absent string as null; it reads back as empty.
  if (v->is_null()) {
    out.clear();
    return;
  }
  if (!v->is_string()) Fail(where + "." + name, "expected a string");
  out = v->get<std::string>();
}

void ReadInt(const Json& obj, const char* name, const std::string& where, int32_t& out) {
  const Json* v = Member(obj, name);
  if (!v) return;
  // The parser stores a non-negative integer as unsigned, and is_number_integer is true for that
  // kind as well, so this test has to come first. Read as int64_t, 18446744073709551615 would turn
  // into -1 and pass the range check below.
  if (v->is_number_unsigned()) {
    const auto u = v->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) Fail(where + "." + name, "out of range");
    out = static_cast<int32_t>(u);
    return;
  }
  if (v->is_number_integer()) {
    const auto i = v->get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
      Fail(where + "." + name, "out of range");
    }
    out = static_cast<int32_t>(i);
    return;
  }
  // A number with a fraction or an exponent ends here too: 2.0 is a float to the parser and is
  // refused.
  Fail(where + "." + name, "expected an integer");
}

void ReadFloat(const Json& obj, const char* name, const std::string& where, float& out) {
  const Json* v = Member(obj, name);
  if (!v) return;
  if (!v->is_number()) Fail(where + "." + name, "expected a number");
  const double d = v->get<double>();
  // The range is checked while the value is still a double: 1e39 is a finite double but lies above
  // the largest float, about 3.4e38, and converting it would be undefined.
  if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    Fail(where + "." + name, "not a finite float");
  }
  out = static_cast<float>(d);
}

void ReadDate(const Json& obj, const char* name, const std::string& where, LocalDateTime& out) {
  const Json* v = Member(obj, name);
  if (!v) return;
  // Null is refused here, unlike in ReadString, since a date has no empty form to fall back on.
  if (!v->is_string()) Fail(where + "." + name, "expected a date-time text");
  auto parsed = LocalDateTime::ParseIso(v->get<std::string>());
  if (!parsed) Fail(where + "." + name, "not an ISO 8601 date-time: " + v->get<std::string>());
  out = *parsed;
}

// The leave time: one that does not read leaves the record's time of reading in its
// place, marked unknown, with one error line; the next save writes a fresh one.
void ReadLeaveTime(const Json& obj, const std::string& where, SceneData& s) {
  const Json* v = Member(obj, "LeaveStageTime");
  // An absent leave time is not an unknown one: the record keeps the time SceneData::New gave it
  // and the flag stays false.
  if (!v) return;
  if (v->is_string()) {
    if (auto parsed = LocalDateTime::ParseIso(v->get<std::string>())) {
      s.LeaveStageTime = *parsed;
      return;
    }
  }
  s.LeaveStageTimeUnknown = true;
  // Only a plain value is quoted: an array or object could be any size or depth.
  const std::string shown = v->is_structured() ? std::string("an ") + v->type_name() : v->dump();
  engine::Log::Error("{0}.LeaveStageTime: {1} is not an ISO 8601 date-time; the leave time is unknown until the next save",
                     where, shown);
}

void ReadStringList(const Json& obj, const char* name, const std::string& where, std::vector<std::string>& out) {
  const Json* v = Member(obj, name);
  if (!v) return;
  if (v->is_null()) {
    out.clear();
    return;
  }
  if (!v->is_array()) Fail(where + "." + name, "expected a list of strings");
  // The text's list replaces what was there instead of adding to it. One element that is not a
  // string, null included, makes the whole record unreadable.
  out.clear();
  for (const Json& e : *v) {
    if (!e.is_string()) Fail(where + "." + name, "expected a list of strings");
    out.push_back(e.get<std::string>());
  }
}

// Absent and null both give nullptr, and the caller decides what that means: a scene may lack
// DogDecorates, but a record without SceneDatas is refused.
const Json* ReadObject(const Json& obj, const char* name, const std::string& where) {
  const Json* v = Member(obj, name);
  if (!v || v->is_null()) return nullptr;
  if (!v->is_object()) Fail(where + "." + name, "expected an object");
  return v;
}

DogDecorate ReadDecorate(const Json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "expected an object");
  DogDecorate d;
  ReadString(j, "Head", where, d.Head);
  ReadString(j, "Cloak", where, d.Cloak);
  ReadString(j, "Body", where, d.Body);
  return d;
}

// A level has no maximum, but starts at 1: a lower one reads as 1.
void ReadLevel(const Json& obj, const char* name, const std::string& where, int32_t& out) {
  // An absent level keeps the value already in out, which is 1 for a new scene, so it passes
  // without a warning. A level of 0 or -3 is raised to 1, while one outside int32_t has already
  // thrown.
  ReadInt(obj, name, where, out);
  if (out >= 1) return;
  engine::Log::Warning("{0}.{1}: {2} is below 1; it reads as 1", where, name, out);
  out = 1;
}

SceneData ReadScene(const Json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "expected an object");
  // Starting from a new scene is what gives absent members their values, so this has to come
  // before the reads.
  SceneData s = SceneData::New();
  ReadString(j, "Money", where, s.Money);
  // The number serves only to check the text and its sign. The record keeps the text as it was
  // read, unless the balance is negative.
  const std::optional<BigNumber> money = BigNumber::Parse(s.Money);
  if (!money) Fail(where + ".Money", "not a number: \"" + s.Money + "\"");
  if (money->Sign() < 0) {
    engine::Log::Warning("{0}.Money: {1} is negative; it reads as 0", where, s.Money);
    s.Money = "0";
  }
  ReadFloat(j, "BestRecord", where, s.BestRecord);
  if (s.BestRecord < 0.0f) {
    engine::Log::Warning("{0}.BestRecord: {1} is negative; it reads as 0", where, FloatText(s.BestRecord));
    s.BestRecord = 0.0f;
  }
  ReadLevel(j, "JumpLevel", where, s.JumpLevel);
  ReadLevel(j, "JetpackLevel", where, s.JetpackLevel);
  ReadLevel(j, "OfflineLevel", where, s.OfflineLevel);
  ReadLeaveTime(j, where, s);
  ReadString(j, "NowDog", where, s.NowDog);
  if (const Json* decos = ReadObject(j, "DogDecorates", where)) {
    for (const auto& [dog, deco] : decos->items()) {
      // The dog's name joins the path, so a bad slot is reported as, say,
      // "PlayerData.SceneDatas.1.DogDecorates.Default.Head: expected a string".
      s.DogDecorates.Set(dog, ReadDecorate(deco, where + ".DogDecorates." + dog));
    }
  }
  ReadStringList(j, "HaveDog", where, s.HaveDog);
  ReadStringList(j, "HaveItem", where, s.HaveItem);
  return s;
}

int32_t SceneKey(const std::string& name, const std::string& where) {
  int32_t key = 0;
  const char* end = name.data() + name.size();
  // Parsing stops at the first character that does not fit, so "1x" gives 1 with p short of the
  // end. A number too large for int32_t sets ec. "01" parses to 1, and only the comparison with
  // the text "1" turns it away.
  auto [p, ec] = std::from_chars(name.data(), end, key);
  // Only the form the writer gives: "01" or "+1" is no key of ours.
  if (name.empty() || ec != std::errc() || p != end || std::to_string(key) != name) {
    Fail(where, "scene key is not an integer: \"" + name + "\"");
  }
  return key;
}

}  // namespace

SceneData SceneData::New() {
  SceneData s;
  s.LeaveStageTime = Usefull::Now();
  return s;
}

// The members are listed by hand because a defaulted comparison would include
// LeaveStageTimeUnknown. PlayerData's own defaulted comparison ends up here through its map of
// scenes. The order of DogDecorates, HaveDog and HaveItem counts: the same dogs in another order
// are not equal.
bool SceneData::operator==(const SceneData& o) const {
  return Money == o.Money && BestRecord == o.BestRecord && JumpLevel == o.JumpLevel &&
         JetpackLevel == o.JetpackLevel && OfflineLevel == o.OfflineLevel && LeaveStageTime == o.LeaveStageTime &&
         NowDog == o.NowDog && DogDecorates == o.DogDecorates && HaveDog == o.HaveDog && HaveItem == o.HaveItem;
}

// The new record has no scenes yet. PlayerDataSystem::SceneData adds one when it is first asked
// for, and ToJson fills in the game scene if it is still missing.
PlayerData PlayerData::New() {
  PlayerData p;
  p.CloseAppTime = Usefull::Now();
  return p;
}

std::string FloatText(float value) {
  if (!std::isfinite(value)) return "0.0";  // never written: JSON has no NaN or infinity
  char buf[64];
  // Without a format argument, to_chars picks the shorter of the plain and the exponent form, so
  // 100000 comes out as "1e+05".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, ec == std::errc() ? end : buf);
  const size_t e = s.find_first_of("eE");
  const std::string mantissa = s.substr(0, e);
  // The decimal place belongs before the exponent: "5" becomes "5.0", "1e+05" becomes "1.0e+05",
  // and "12.5" stays as it is. Added at the end, it would give "1e+05.0", which is not a JSON
  // number.
  if (mantissa.find('.') == std::string::npos) s.insert(e == std::string::npos ? s.size() : e, ".0");
  return s;
}

// A string that is not valid UTF-8 makes the JSON library throw from AppendString. The exception
// passes through here, so the caller gets no partial text and has to catch it, as
// SLMaster::WriteBothSlots does.
std::string ToJson(const PlayerData& data) {
  std::string out;
  out.reserve(512);
  out += "{\"AppVersion\":";
  AppendString(out, data.AppVersion);
  out += ",\"CloseAppTime\":";
  AppendString(out, data.CloseAppTime.ToIso());
  out += ",\"FeatureTip\":" + std::to_string(data.FeatureTip);
  out += ",\"SceneDatas\":{";
  bool first = true;
  // A record always holds the game scene (a text without it is not one of ours), even
  // one saved before anything asked for the scene's values.
  if (!data.SceneDatas.Find(kGameSceneIndex)) {
    // The added scene comes before the stored ones, and clearing first gives the next one its
    // comma. The record itself is not changed.
    out += '"' + std::to_string(kGameSceneIndex) + "\":";
    AppendScene(out, SceneData::New());
    first = false;
  }
  for (const auto& [index, scene] : data.SceneDatas) {
    if (!first) out += ',';
    first = false;
    out += '"' + std::to_string(index) + "\":";
    AppendScene(out, scene);
  }
  out += "}}";
  return out;
}

std::optional<PlayerData> PlayerDataFromJson(std::string_view text, std::string* error) {
  // The reason is stored only when the caller passed a place for it. On success *error is left
  // untouched.
  const auto fail = [error](std::string why) -> std::optional<PlayerData> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    return fail(std::string("not JSON: ") + e.what());
  }
  if (!root.is_object()) return fail("not a record: the text is " + std::string(root.type_name()));
  try {
    PlayerData p = PlayerData::New();
    ReadString(root, "AppVersion", "PlayerData", p.AppVersion);
    ReadDate(root, "CloseAppTime", "PlayerData", p.CloseAppTime);
    ReadInt(root, "FeatureTip", "PlayerData", p.FeatureTip);
    // Any JSON object would read as a new record otherwise, and the next save would
    // write that over the good copy in the other slot.
    const Json* scenes = ReadObject(root, "SceneDatas", "PlayerData");
    if (!scenes) Fail("PlayerData.SceneDatas", "missing: not a save record");
    for (const auto& [name, scene] : scenes->items()) {
      const std::string where = "PlayerData.SceneDatas." + name;
      // The scenes are added in the order of the text, which OrderedMap keeps for the next save.
      p.SceneDatas.Set(SceneKey(name, where), ReadScene(scene, where));
    }
    if (!p.SceneDatas.Find(kGameSceneIndex)) {
      Fail("PlayerData.SceneDatas", "no scene \"" + std::to_string(kGameSceneIndex) + "\": not a save record");
    }
    return p;
  } catch (const Unreadable& u) {
    return fail(u.Why);
  } catch (const Json::exception& e) {
    return fail(e.what());
  }
}

}  // namespace game
