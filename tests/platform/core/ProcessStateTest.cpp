#include "platform/core/ProcessState.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineFixture.h"
#include "platform/core/Singleton.h"

using namespace engine;
using namespace engine_test;

namespace {
namespace sample {

// Static fields of the kinds the game keeps: a flag, a counter, a record, a map.
struct Statics {
  inline static ProcessStatic<bool> flag{false};
  inline static ProcessStatic<int> count{3};
  inline static ProcessStatic<std::vector<std::string>> record;
  inline static ProcessStatic<std::map<int, std::string>> byId{std::map<int, std::string>{{1, "one"}}};
};

// A service that remembers what it was told; a new one knows nothing.
struct Session : Singleton<Session> {
  std::vector<std::string> told;
};

class AudioHub : public SingletonMono<AudioHub> {};

class Pool : public SingletonMono<Pool> {
 public:
  static constexpr bool kMadeOnDemand = true;
};

}  // namespace sample

using sample::AudioHub;
using sample::Pool;
using sample::Session;
using sample::Statics;

bool Registered(const std::string& name) {
  const std::vector<std::string> names = RegisteredResets();
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ProcessStaticTest, ReadsAndWritesAsItsValueAndGoesBackToItsLaunchValue) {
  Statics::flag = true;
  ++Statics::count;
  Statics::count += 10;
  Statics::record->push_back("WatchAds_Earn2X");
  Statics::byId->erase(1);
  Statics::byId.Get()[2] = "two";
  EXPECT_TRUE(Statics::flag);
  EXPECT_EQ(Statics::count, 14);
  EXPECT_EQ(Statics::record.Get(), std::vector<std::string>{"WatchAds_Earn2X"});
  EXPECT_EQ(Statics::byId.Get(), (std::map<int, std::string>{{2, "two"}}));

  ResetProcessState();

  EXPECT_FALSE(Statics::flag);
  EXPECT_EQ(Statics::count, 3);
  EXPECT_TRUE(Statics::record->empty());
  EXPECT_EQ(Statics::byId.Get(), (std::map<int, std::string>{{1, "one"}}));
}

TEST(ProcessStaticTest, IsNamedAfterWhereItIsDeclaredUnlessGivenAName) {
  ProcessStatic<int> unnamed{0};
  const std::string where = "ProcessStateTest.cpp:" + std::to_string(__LINE__ - 1);
  ProcessStatic<int> named("Sample.named", 0);
  const std::vector<std::string> names = RegisteredResets();
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.ends_with(where); }))
      << "no reset named after " << where;
  EXPECT_TRUE(Registered("Sample.named"));
  // A game file is named from its source folder on, wherever the checkout is.
  EXPECT_EQ(ProcessStaticName("/home/dev/src/dogjump/src/ui/UIStation.h", 48), "src/ui/UIStation.h:48");
}

TEST(ProcessStateTest, ResetsTheNewestFirst) {
  std::vector<std::string> order;
  std::vector<size_t> ids;
  for (const char* name : {"first", "second", "third"}) {
    ids.push_back(RegisterReset(name, [&order, name] { order.push_back(name); }));
  }
  ResetProcessState();
  for (size_t id : ids) UnregisterReset(id);
  EXPECT_EQ(order, (std::vector<std::string>{"third", "second", "first"}));
}

TEST(ProcessStateTest, APieceGoneBeforeItsTurnIsSkippedAndOneGoneForGoodIsForgotten) {
  // The newer reset destroys the older piece before the older one's turn comes (a
  // singleton holding a static field of its own would): the older reset must not run.
  auto piece = std::make_unique<ProcessStatic<int>>("Sample.owned", 1);
  *piece = 7;
  const size_t owner = RegisterReset("Sample.owner", [&piece] { piece.reset(); });
  ResetProcessState();
  UnregisterReset(owner);
  EXPECT_EQ(piece, nullptr);
  EXPECT_FALSE(Registered("Sample.owned"));
  EXPECT_FALSE(Registered("Sample.owner"));
  ResetProcessState();  // nothing of the two is left to run
}

TEST(ProcessStateTest, APieceMadeByAResetIsResetToo) {
  // A reset that makes a piece the first time (a destructor reading another singleton).
  std::unique_ptr<ProcessStatic<int>> late;
  const size_t maker = RegisterReset("Sample.maker", [&late] {
    if (!late) {
      late = std::make_unique<ProcessStatic<int>>("Sample.late", 0);
      *late = 5;
    }
  });
  ResetProcessState();
  UnregisterReset(maker);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(*late, 0);
}

TEST(ProcessStateTest, ASingletonMadeResetAndMadeAgainIsANewObject) {
  Session::Instance().told.push_back("hello");
  EXPECT_TRUE(Registered("Session.Instance"));

  ResetProcessState();

  EXPECT_FALSE(Session::HasInstance());
  EXPECT_TRUE(Session::Instance().told.empty());
  ResetProcessState();
}

class SingletonMonoResetTest : public EngineFixture {
 protected:
  // The warnings a type's first two reads write, with one placed in the scene or none;
  // the reads' object is destroyed afterwards.
  template <class T>
  std::vector<std::string> WarningsOfTwoReads(bool placed) {
    ResetProcessState();
    if (placed) GameObject::Create("placed")->AddComponent<T>();
    LogCapture log;
    T* one = T::Instance();
    EXPECT_NE(one, nullptr);
    EXPECT_EQ(T::Instance(), one);  // stored: the second read neither searches nor warns
    std::vector<std::string> warnings;
    for (const LogLine& l : log.Lines()) {
      if (l.Level == LogLevel::Warning) warnings.push_back(l.Text);
    }
    if (one) Destroy(&one->gameObject());
    StepFrames(1);
    return warnings;
  }
};

TEST_F(SingletonMonoResetTest, TheStoredOneIsForgottenAndTheSceneSearchedAgain) {
  AudioHub* first = GameObject::Create("first")->AddComponent<AudioHub>();
  AudioHub* second = GameObject::Create("second")->AddComponent<AudioHub>();
  AudioHub::SetInstance(second);
  ASSERT_EQ(AudioHub::Instance(), second);

  ResetProcessState();

  EXPECT_EQ(AudioHub::Instance(), first);
}

TEST_F(SingletonMonoResetTest, MakingTheOneTheSceneShouldHaveHeldWarnsOnce) {
  EXPECT_THAT(WarningsOfTwoReads<AudioHub>(true), ::testing::IsEmpty());
  EXPECT_THAT(WarningsOfTwoReads<AudioHub>(false),
              ::testing::ElementsAre("AudioHub.Instance: no AudioHub in the scene; making one"));
  // A type made on demand by design is made without a word.
  EXPECT_THAT(WarningsOfTwoReads<Pool>(false), ::testing::IsEmpty());
}

}  // namespace
