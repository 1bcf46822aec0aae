/*
 * Loads scenes by build index through a running engine and checks what becomes of the old scene,
 * the new one and the routines that depend on them. The fixture registers two builders, one that
 * works and one that throws halfway. A test asks for a load, steps frames, then reads the recorded
 * component calls, the log and the active scene. The request itself changes nothing: the swap or
 * the failure shows once a frame has been stepped.
 */
#include <stdexcept>
#include <string>

#include "platform/core/EngineFixture.h"
#include "platform/core/Scene.h"

using namespace engine;
using namespace engine_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr int kLevel = 1;
constexpr int kBroken = 2;

class SceneTest : public EngineFixture {
 protected:
  SceneTest() {
    engine.Scenes().RegisterBuildScene(kLevel, "Level", [this](Scene& s) {
      GameObject* hero = s.CreateObject("hero");
      AddRecorder(hero, "hero");
      s.CreateObject("sword")->transform().SetParent(&hero->transform());
      // Noted inside the builder, because a call list read after the load could not tell an early
      // Awake from one made at the swap.
      heroWokeWhileBuilding = !CallsOf("hero").empty();
    });
    engine.Scenes().RegisterBuildScene(kBroken, "Broken", [this](Scene& s) {
      AddRecorder(s.CreateObject("half-built"), "half");
      throw std::runtime_error("missing prefab");
    });
  }
  bool heroWokeWhileBuilding = false;
};

Task<void> LoadAndNote(int index, std::string* activeName) {
  const AsyncOperation op = Engine::Current().Scenes().LoadSceneAsync(index);
  co_await op.Wait();
  *activeName = Engine::Current().Scenes().GetActiveScene().name();
}

// The task is taken by value so that this coroutine's own frame keeps it alive across the wait.
// `done` is a plain pointer, so its target has to outlive the routine.
Task<void> AwaitThenSet(Task<void> task, bool* done) {
  co_await task;
  *done = true;
}

TEST_F(SceneTest, LoadReplacesTheActiveSceneOnTheNextFrame) {
  Recorder* old = MakeRecorded("old");
  const Handle<GameObject> oldObject(&old->gameObject());
  Recorder* keeper = MakeRecorded("keeper");
  GameObject* keeperChild = GameObject::Create("keeperChild");
  keeperChild->transform().SetParent(&keeper->transform());
  DontDestroyOnLoad(*keeperChild);  // takes its whole tree
  // This frame gets the waking calls over with and TakeCalls drops them, so the lists checked
  // below hold just the calls of the loading frame.
  StepFixedFrame();
  TakeCalls();

  const AsyncOperation op = engine.Scenes().LoadSceneAsync(kLevel);
  EXPECT_FALSE(op.isDone());
  EXPECT_EQ(engine.Scenes().GetActiveScene().name(), "Untitled");
  StepFixedFrame();

  EXPECT_TRUE(op.isDone());
  EXPECT_FALSE(op.failed());
  EXPECT_EQ(op.progress(), 1.0f);
  Scene& active = engine.Scenes().GetActiveScene();
  EXPECT_EQ(active.name(), "Level");
  EXPECT_EQ(active.buildIndex(), kLevel);
  EXPECT_EQ(active.ObjectCount(), 2u);

  // There is no update call in the list: the old scene goes before that frame's passes run, and
  // the new objects get their first passes within the same frame.
  EXPECT_THAT(CallsOf("old"), ElementsAre("OnDisable", "OnDestroy"));
  EXPECT_TRUE(oldObject.IsNull());
  EXPECT_EQ(GameObject::Find("old"), nullptr);

  EXPECT_THAT(CallsOf("keeper"), ElementsAre("FixedUpdate", "Update", "LateUpdate"));
  EXPECT_EQ(&keeper->gameObject().scene(), &engine.Scenes().PersistentScene());
  EXPECT_EQ(&keeperChild->scene(), &engine.Scenes().PersistentScene());
  EXPECT_EQ(GameObject::Find("keeperChild"), keeperChild);

  EXPECT_FALSE(heroWokeWhileBuilding) << "objects wake when their scene goes live";
  EXPECT_THAT(CallsOf("hero"), ElementsAre("Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"));
  EXPECT_NE(GameObject::Find("sword"), nullptr);
}

TEST_F(SceneTest, FailedLoadLogsAndKeepsTheCurrentScene) {
  ExpectErrors();
  // 7 and -1 have no builder here, while kBroken has one that throws after making an object. The
  // error texts differ, so a count of 1 holds even with lines from earlier cases in the log.
  const struct {
    int index;
    const char* error;
  } cases[] = {{7, "build index 7"}, {-1, "build index -1"}, {kBroken, "missing prefab"}};
  // Taken before `current` exists, so destroying that at the end must bring the count back to this
  // number. A higher one would mean objects left over from the failed build.
  const size_t live = Object::LiveCount();
  Recorder* current = MakeRecorded("current");
  StepFixedFrame();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    TakeCalls();
    const AsyncOperation op = engine.Scenes().LoadSceneAsync(c.index);
    StepFixedFrame();
    EXPECT_TRUE(op.isDone());
    EXPECT_TRUE(op.failed());
    EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1);
    EXPECT_EQ(engine.Scenes().GetActiveScene().name(), "Untitled");
    EXPECT_THAT(CallsOf("current"), ElementsAre("FixedUpdate", "Update", "LateUpdate"));
    EXPECT_THAT(CallsOf("half"), IsEmpty()) << "the half-built scene never ran";
  }
  Destroy(&current->gameObject());
  StepFrames(1);
  EXPECT_EQ(Object::LiveCount(), live) << "the half-built scene was freed";
}

TEST_F(SceneTest, RoutineCanAwaitTheLoad) {
  std::string seen;
  StartRoutine(LoadAndNote(kLevel, &seen));
  EXPECT_EQ(seen, "");
  // One frame is enough both to finish the load and to resume the routine waiting on it.
  StepFrames(1);
  EXPECT_EQ(seen, "Level");

  // The wait holds on to the load itself, not to the operation it came from.
  bool done = false;
  Task<void> wait = engine.Scenes().LoadSceneAsync(kLevel).Wait();
  StartRoutine(AwaitThenSet(std::move(wait), &done));
  StepFrames(1);
  EXPECT_TRUE(done);
}

TEST_F(SceneTest, ComponentRoutineStopsWhenItsSceneIsUnloaded) {
  int frames = 0;
  Recorder* r = MakeRecorded("r");
  // The lambda captures nothing and gets the counter as an argument: arguments are copied into the
  // coroutine, while captures would die with the temporary lambda at the end of this statement.
  r->StartRoutine([](int* n) -> Task<void> {
    for (;;) {
      co_await NextFrame();
      ++*n;
    }
  }(&frames));
  StepFrames(2);
  engine.Scenes().LoadSceneAsync(kLevel);
  StepFrames(3);
  // The loop has no exit of its own, so a count still at 2 after three more frames shows that the
  // unload ended it before it could resume.
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

}  // namespace
