/*
 * Checks two kinds of single instance: a plain object made on first read and kept until it is
 * reset, and a component that is looked up in the scenes and made when none is found. The plain
 * one lives in static state outside the engine, so its test clears it before and after. The
 * component one is tested inside the engine fixture, where counting objects shows whether a read
 * added anything.
 */
#include "platform/core/EngineFixture.h"
#include "platform/core/Scene.h"
#include "platform/core/Singleton.h"

using namespace engine;
using namespace engine_test;

namespace {
namespace sample {

class Settings : public Singleton<Settings> {
 public:
  // Static, so the count survives the instances it counts and can show that a reset led to a
  // second construction.
  static inline int made = 0;
  int volume = 5;

 private:
  // The constructor is private, so without this the base could not build the instance; other code
  // has to go through Instance().
  friend class Singleton<Settings>;
  Settings() { ++made; }
};

class AudioHub : public SingletonMono<AudioHub> {};

}  // namespace sample

using sample::AudioHub;
using sample::Settings;

TEST(SingletonTest, MadeOnceOnFirstReadUntilReset) {
  Settings::ResetInstance();
  Settings::made = 0;
  EXPECT_FALSE(Settings::HasInstance());

  Settings& first = Settings::Instance();
  first.volume = 9;
  EXPECT_EQ(&Settings::Instance(), &first);
  EXPECT_EQ(Settings::made, 1);

  // `first` refers to the dropped instance from here on and must not be used. The volume is back
  // at 5, not 9, because the next read builds a new object.
  Settings::ResetInstance();
  EXPECT_FALSE(Settings::HasInstance());
  EXPECT_EQ(Settings::Instance().volume, 5);
  EXPECT_EQ(Settings::made, 2);
  Settings::ResetInstance();
}

class SingletonMonoTest : public EngineFixture {
 protected:
  // Adds up both scenes, so an extra object is noticed whichever of the two it lands in.
  size_t ObjectsInScenes() {
    return engine.Scenes().GetActiveScene().ObjectCount() + engine.Scenes().PersistentScene().ObjectCount();
  }
};

TEST_F(SingletonMonoTest, FindsTheOneInTheScene) {
  // An object without the component, made first, so the search has to look past it.
  GameObject::Create("before");
  AudioHub* placed = GameObject::Create("Audio")->AddComponent<AudioHub>();
  const size_t objects = ObjectsInScenes();

  EXPECT_EQ(AudioHub::Instance(), placed);
  EXPECT_EQ(AudioHub::Instance(), placed);
  EXPECT_EQ(ObjectsInScenes(), objects);
}

TEST_F(SingletonMonoTest, MakesAnObjectNamedAfterTheTypeWhenThereIsNone) {
  AudioHub* made = AudioHub::Instance();
  ASSERT_NE(made, nullptr);
  // The name is the bare type name, without the namespace the class sits in.
  EXPECT_EQ(made->gameObject().name, "AudioHub");
  EXPECT_EQ(&made->gameObject().scene(), &engine.Scenes().GetActiveScene());
  EXPECT_EQ(AudioHub::Instance(), made);
  EXPECT_EQ(ObjectsInScenes(), 1u);
}

TEST_F(SingletonMonoTest, SearchesAgainOnceTheStoredOneIsDestroyed) {
  const struct {
    const char* name;
    bool another;
  } cases[] = {{"another in the scene", true}, {"none left", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioHub* first = GameObject::Create("first")->AddComponent<AudioHub>();
    AudioHub* second = c.another ? GameObject::Create("second")->AddComponent<AudioHub>() : nullptr;
    ASSERT_EQ(AudioHub::Instance(), first);

    Destroy(&first->gameObject());
    // Destroy takes effect at the end of the frame, so until then the stored pointer is still
    // valid and is returned.
    EXPECT_EQ(AudioHub::Instance(), first) << "still there until the frame ends";
    StepFrames(1);

    AudioHub* next = AudioHub::Instance();
    ASSERT_NE(next, nullptr);
    if (c.another) {
      EXPECT_EQ(next, second);
    } else {
      EXPECT_EQ(next->gameObject().name, "AudioHub");
    }
    EXPECT_EQ(AudioHub::Instance(), next);
    // Leaves the scenes empty for the next case. It also destroys the stored instance again, so
    // that case's first read has to search anew.
    Destroy(&next->gameObject());
    StepFrames(1);
    EXPECT_EQ(ObjectsInScenes(), 0u);
  }
}

}  // namespace
