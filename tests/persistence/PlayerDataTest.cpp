// The save text: its exact shape, round trips, and every way a text can be unreadable.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "economy/LocalDateTime.h"
#include "persistence/PlayerData.h"
#include "platform/core/Log.h"

using namespace game;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Dereferences the parse result unchecked, so the literal passed in must be a time that ParseIso
// accepts; a bad one is undefined behaviour, not a failed expectation.
LocalDateTime At(const char* iso) { return *LocalDateTime::ParseIso(iso); }

// Gives the saved members values that differ from those of a new record, so a member that the
// writer or the reader drops shows up as a difference. The tests below also use its text as a
// valid base to damage.
PlayerData Rich() {
  PlayerData p;
  p.AppVersion = "1.2.3";
  p.CloseAppTime = At("2024-03-05T21:07:33.5+08:00");
  p.FeatureTip = 3;
  SceneData s;
  s.Money = "123456789012345678901234567890.5";
  s.BestRecord = 371.25f;
  s.JumpLevel = 10;
  s.JetpackLevel = 12;
  s.OfflineLevel = 4;
  // Seven fractional digits go down to a single tick of 100 ns, and the offset is negative with a
  // half hour, so lost precision or a mishandled sign changes the text.
  s.LeaveStageTime = At("2024-03-05T21:07:33.1234567-05:30");
  s.NowDog = "Dalmatian";
  // The three dogs are set out of alphabetical order, and the empty strings sit in different
  // places, so sorting the keys or dropping empty parts would be noticed.
  s.DogDecorates.Set("Dalmatian", {"HatRed", "", "VestBlue"});
  s.DogDecorates.Set("Default", {"", "CapeGold", ""});
  // The quote, slash and backslash exercise escaping, and the last string holds UTF-8 bytes
  // outside ASCII.
  s.DogDecorates.Set("Corgi", {"Crown \"gold\"", "Cape/\\", "\xE6\x9F\xB4"});
  s.HaveDog = {"Default", "Dalmatian", "Corgi"};
  s.HaveItem = {"HatRed", "VestBlue", "CapeGold", "Crown \"gold\""};
  p.SceneDatas.Set(1, s);
  return p;
}

TEST(PlayerDataJson, NewRecordHasTheDocumentedShape) {
  PlayerData p;
  // Both times are set by hand because a new record takes them from the clock, which would make
  // the expected text differ from run to run.
  p.CloseAppTime = At("2026-12-22T09:00:00+08:00");
  SceneData s;
  // A quarter second is written as .25 without padding zeros, while the whole second above has no
  // fraction at all.
  s.LeaveStageTime = At("2026-12-22T09:00:00.25+08:00");
  p.SceneDatas.Set(1, s);
  EXPECT_EQ(ToJson(p),
            R"({"AppVersion":"","CloseAppTime":"2026-12-22T09:00:00+08:00","FeatureTip":0,"SceneDatas":{"1":)"
            R"({"Money":"0","BestRecord":0.0,"JumpLevel":1,"JetpackLevel":1,"OfflineLevel":1,)"
            R"("LeaveStageTime":"2026-12-22T09:00:00.25+08:00","NowDog":"Default","DogDecorates":{},)"
            R"("HaveDog":[],"HaveItem":[]}}})");
}

// Compares the text as well as the record, since the text also pins member order and number
// formatting.
TEST(PlayerDataJson, RichRecordRoundTripsToTheSameText) {
  const PlayerData p = Rich();
  const std::string text = ToJson(p);
  std::string why;
  auto back = PlayerDataFromJson(text, &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, p);
  EXPECT_EQ(ToJson(*back), text);
  // Dogs keep the order they were written in, not alphabetical.
  EXPECT_LT(text.find("\"Dalmatian\":{"), text.find("\"Corgi\":{"));
}

// The shortest text is that of the float itself: 0.1f widened to double would print as
// 0.10000000149011612. Whole values still get a decimal place, and with an exponent it goes before
// the e, as in 1.0e+20.
TEST(PlayerDataJson, FloatsAreShortestWithADecimalPlace) {
  const struct {
    float value;
    const char* text;
  } rows[] = {{0.0f, "0.0"},       {12.5f, "12.5"},    {35.0f, "35.0"}, {0.1f, "0.1"},
              {371.29f, "371.29"}, {1e20f, "1.0e+20"}, {-2.0f, "-2.0"}};
  for (const auto& r : rows) EXPECT_EQ(FloatText(r.value), r.text) << r.value;
}

TEST(PlayerDataJson, MissingMembersKeepNewValuesAndUnknownOnesAreIgnored) {
  // The unknown members, one at the top and one inside the scene, hold nested lists and objects,
  // so the reader has to pass over whole values and not just single tokens.
  auto p = PlayerDataFromJson(
      R"({"FeatureTip":2,"Extra":[1,{"a":{"b":[{}]}}],"SceneDatas":{"1":{"Money":"12.5","Pet":{"cat":[1]}}}})");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->FeatureTip, 2);
  EXPECT_EQ(p->AppVersion, "");
  // Find returns a pointer; it can be dereferenced here because a text without scene "1" is
  // refused, which the assertion above has ruled out.
  const SceneData& s = *p->SceneDatas.Find(1);
  EXPECT_EQ(s.Money, "12.5");
  EXPECT_EQ(s.JumpLevel, 1);
  EXPECT_EQ(s.NowDog, "Default");
  EXPECT_TRUE(s.HaveDog.empty());
}

TEST(PlayerDataJson, NullStringsReadAsEmpty) {
  auto p = PlayerDataFromJson(R"({"AppVersion":null,"SceneDatas":{"1":{"DogDecorates":{"A":{"Head":null}}}}})");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->AppVersion, "");
  EXPECT_EQ(p->SceneDatas.Find(1)->DogDecorates.Find("A")->Head, "");
}

// Unlike an unreadable CloseAppTime, which refuses the whole text, an unreadable LeaveStageTime
// costs only that time: the flag is set and the money and items survive.
TEST(PlayerDataJson, ALeaveTimeThatDoesNotReadIsMarkedUnknownAndWritesBackAsATime) {
  std::string text = ToJson(Rich());
  const std::string good = "\"2024-03-05T21:07:33.1234567-05:30\"";
  // Relies on the writer producing exactly this text for the time in Rich(). If the two drift
  // apart, find returns npos and replace throws std::out_of_range.
  text.replace(text.find(good), good.size(), "\"soon\"");
  std::string why;
  const auto p = PlayerDataFromJson(text, &why);
  ASSERT_TRUE(p) << why;
  const SceneData& s = *p->SceneDatas.Find(1);
  EXPECT_TRUE(s.LeaveStageTimeUnknown);
  EXPECT_EQ(s.Money, Rich().SceneDatas.Find(1)->Money);
  EXPECT_EQ(s.HaveItem, Rich().SceneDatas.Find(1)->HaveItem);
  // What is written holds a real time, which reads back known and as the same record.
  const std::string again = ToJson(*p);
  const auto back = PlayerDataFromJson(again, &why);
  ASSERT_TRUE(back) << why;
  EXPECT_FALSE(back->SceneDatas.Find(1)->LeaveStageTimeUnknown);
  // The flag is set in one record and clear in the other, so this holds only while equality leaves
  // LeaveStageTimeUnknown out.
  EXPECT_EQ(*back, *p);
  EXPECT_EQ(ToJson(*back), again);
}

TEST(PlayerDataJson, UnreadableTextsSayWhy) {
  const std::string good = ToJson(Rich());
  // Several rows sit just past a limit. 2147483648 is one more than an int32_t holds; 1e999
  // overflows even a double and fails as JSON, while 1e300 fits a double but not a float. The key
  // "01" is refused although its digits amount to 1, so two spellings cannot name the same scene.
  const struct {
    std::string text;
    const char* why;
  } rows[] = {
      {"", "not JSON"},
      {good.substr(0, good.size() / 2), "not JSON"},
      {"GameSave", "not JSON"},
      {"null", "not a record"},
      {"[1,2]", "not a record"},
      {R"({"FeatureTip":"3"})", "FeatureTip: expected an integer"},
      {R"({"FeatureTip":1.5})", "FeatureTip: expected an integer"},
      {R"({"FeatureTip":99999999999})", "FeatureTip: out of range"},
      {R"({"AppVersion":7})", "AppVersion: expected a string"},
      {R"({"CloseAppTime":"yesterday"})", "CloseAppTime: not an ISO 8601"},
      {R"({"SceneDatas":[]})", "SceneDatas: expected an object"},
      {R"({"SceneDatas":{"one":{}}})", "scene key is not an integer"},
      {R"({"SceneDatas":{"1":{"Money":"12abc"}}})", "Money: not a number"},
      {R"({"SceneDatas":{"1":{"Money":""}}})", "Money: not a number"},
      {R"({"SceneDatas":{"1":{"Money":12}}})", "Money: expected a string"},
      {R"({"SceneDatas":{"1":{"BestRecord":1e999}}})", "not JSON"},
      {R"({"SceneDatas":{"1":{"BestRecord":1e300}}})", "BestRecord: not a finite float"},
      {R"({"SceneDatas":{"1":{"BestRecord":NaN}}})", "not JSON"},
      {R"({"SceneDatas":{"1":{"JumpLevel":2147483648}}})", "JumpLevel: out of range"},
      {R"({"SceneDatas":{"1":{"HaveDog":["a",3]}}})", "HaveDog: expected a list of strings"},
      {R"({"SceneDatas":{"1":{"HaveItem":"a"}}})", "HaveItem: expected a list of strings"},
      {R"({"SceneDatas":{"1":{"DogDecorates":{"A":[]}}}})", "DogDecorates.A: expected an object"},
      // JSON objects that are not records of ours.
      {"{}", "SceneDatas: missing"},
      {R"({"SceneDatas":null})", "SceneDatas: missing"},
      {R"({"SceneDatas":{}})", "SceneDatas: no scene \"1\""},
      {R"({"SceneDatas":{"2":{"Money":"5"}}})", "SceneDatas: no scene \"1\""},
      {R"({"SceneDatas":{"01":{}}})", "scene key is not an integer: \"01\""},
      {R"({"Settings":{"a":{"b":{"c":{"d":{"e":[1,{"f":null}]}}}}}})", "SceneDatas: missing"},
  };
  for (const auto& r : rows) {
    // Declared inside the loop so that a reason left by an earlier row cannot satisfy this one.
    std::string why;
    EXPECT_FALSE(PlayerDataFromJson(r.text, &why)) << r.text;
    // Looks for a part of the reason, so the message may also carry the path of the member around
    // it.
    EXPECT_NE(why.find(r.why), std::string::npos) << r.text << " -> " << why;
  }
}

// A record written without the game scene (saved before anything asked for its values)
// still holds it, so it reads back.
TEST(PlayerDataJson, ARecordWithoutScenesIsWrittenWithTheGameScene) {
  // The reader refuses a text without scene "1", so the writer has to supply that scene or a save
  // made this early could not be loaded.
  PlayerData p = PlayerData::New();
  p.FeatureTip = 4;
  std::string why;
  const auto back = PlayerDataFromJson(ToJson(p), &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->FeatureTip, 4);
  ASSERT_NE(back->SceneDatas.Find(1), nullptr);
  EXPECT_EQ(back->SceneDatas.Find(1)->Money, "0");
}

// Values that fit their type but no record of the game: each is mended on reading, with
// a warning naming it, and the rest of the record reads as written. Levels have no
// maximum.
TEST(PlayerDataJson, ImpossibleValuesAreMendedAndTheRestStays) {
  // Each row overwrites one member of the base scene (40, 12.5, 5, 3, 2) and lists all five values
  // expected afterwards. A level below 1 becomes 1, and negative money or a negative record
  // becomes zero. "-0" is not below zero, so it stays as written.
  const struct {
    const char* member;
    const char* value;
    const char* warning;  // nullptr: read as written, no warning
    const char* Money;
    float BestRecord;
    int32_t JumpLevel;
    int32_t JetpackLevel;
    int32_t OfflineLevel;
  } rows[] = {
      {"JumpLevel", "0", "JumpLevel: 0 is below 1", "40", 12.5f, 1, 3, 2},
      {"JetpackLevel", "-2147483648", "JetpackLevel: -2147483648 is below 1", "40", 12.5f, 5, 1, 2},
      {"OfflineLevel", "-1", "OfflineLevel: -1 is below 1", "40", 12.5f, 5, 3, 1},
      {"JumpLevel", "2147483647", nullptr, "40", 12.5f, std::numeric_limits<int32_t>::max(), 3, 2},
      {"Money", "\"-5\"", "Money: -5 is negative", "0", 12.5f, 5, 3, 2},
      {"Money", "\"-0.25\"", "Money: -0.25 is negative", "0", 12.5f, 5, 3, 2},
      {"Money", "\"-0\"", nullptr, "-0", 12.5f, 5, 3, 2},
      {"BestRecord", "-3.5", "BestRecord: -3.5 is negative", "40", 0.0f, 5, 3, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.member) + "=" + r.value);
    // HaveDog comes last and is never replaced, because the replacement below ends a value at the
    // first comma and would cut a list short.
    std::string scene = R"({"Money":"40","BestRecord":12.5,"JumpLevel":5,"JetpackLevel":3,"OfflineLevel":2,"HaveDog":["Default","Corgi"]})";
    const std::string key = std::string("\"") + r.member + "\":";
    // Points just past the colon. For JumpLevel the replaced span is the "5" up to the next comma;
    // for Money it includes the quotes, which is why those rows bring their own.
    const size_t at = scene.find(key) + key.size();
    scene.replace(at, scene.find_first_of(",}", at) - at, r.value);
    // Created anew for each row and before the read, so the count below covers this row's warnings
    // alone.
    LogCapture log;
    std::string why;
    const auto p = PlayerDataFromJson(R"({"FeatureTip":2,"SceneDatas":{"1":)" + scene + "}}", &why);
    ASSERT_TRUE(p) << why;
    const SceneData& s = *p->SceneDatas.Find(1);
    EXPECT_EQ(s.Money, r.Money);
    EXPECT_EQ(s.BestRecord, r.BestRecord);
    EXPECT_EQ(s.JumpLevel, r.JumpLevel);
    EXPECT_EQ(s.JetpackLevel, r.JetpackLevel);
    EXPECT_EQ(s.OfflineLevel, r.OfflineLevel);
    EXPECT_EQ(s.HaveDog, (std::vector<std::string>{"Default", "Corgi"}));
    EXPECT_EQ(p->FeatureTip, 2);
    // Exactly one warning for a mended row also shows that the untouched members raise none.
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), r.warning ? 1 : 0);
    if (r.warning) {
      EXPECT_TRUE(log.Has(LogLevel::Warning, std::string("PlayerData.SceneDatas.1.") + r.warning));
    }
    // What is read writes back to a text that reads as the same record.
    const auto back = PlayerDataFromJson(ToJson(*p), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, *p);
  }
}

}  // namespace
