/*
 * Pins down the order in which the engine calls components and when objects come to life and die.
 * Recorders from the fixture append each callback to a shared log, tests step the engine by hand,
 * and the log is compared with the exact expected sequence. TakeCalls empties that log between
 * phases, so each check sees just what happened since the last one. Other tests cover activation
 * through parents, deferred destruction, handles to reused slots, batched waking and exceptions
 * thrown by callbacks.
 */
#include <stdexcept>

#include "platform/core/EngineFixture.h"
#include "platform/core/Scene.h"
#include "platform/core/Tween.h"

using namespace engine;
using namespace engine_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class LifecycleTest : public EngineFixture {};

// LiveCount is compared with its value from before the engine existed, so the test holds whatever
// else is alive. A parent, a child and a component are made to show that the engine frees them
// without any Destroy call.
TEST(EngineTest, IsCurrentWhileItLivesAndFreesEveryObjectWhenItGoes) {
  QuietConsole quiet;
  const size_t before = Object::LiveCount();
  {
    CallLog calls;  // outlives the engine, whose teardown writes to it
    Engine engine;
    EXPECT_EQ(&Engine::Current(), &engine);
    GameObject* parent = GameObject::Create("parent");
    GameObject::Create("child")->transform().SetParent(&parent->transform());
    parent->AddComponent<Recorder>(&calls, "p");
    engine.Step(16667);
    EXPECT_GT(Object::LiveCount(), before);
  }
  EXPECT_FALSE(Engine::HasCurrent());
  EXPECT_EQ(Object::LiveCount(), before);
}

// Each stage of a frame leaves one line in the log, so a single step shows the whole order.
// Everything is set up before the step, and only Awake and OnEnable may happen during setup.
TEST_F(LifecycleTest, FrameRunsItsStepsInOrder) {
  GameObject* go = GameObject::Create("a");
  DontDestroyOnLoad(*go);  // lives through the load below
  Recorder* a = AddRecorder(go, "a");
  // Destroying in LateUpdate shows that the object is torn down after rendering, not inside the
  // pass that asked for it.
  a->On("LateUpdate", [go] { Destroy(go); });
  engine.Scenes().RegisterBuildScene(1, "Level", [this](Scene&) { calls.push_back("load"); });
  // The load is only requested here: its line appears during the step, after the pump callback and
  // before any Start.
  engine.Scenes().LoadSceneAsync(1);
  engine.SetPhysicsStep([this](float) { calls.push_back("physics"); });
  engine.SetRender([this] { calls.push_back("render"); });
  StartRoutine(NoteAfter(EndOfPhysicsStep(), &calls, "endOfPhysicsStep"));
  StartRoutine(NoteAfter(NextFrame(), &calls, "routine"));
  After(0.0, [this] { calls.push_back("timer"); });
  Tweens::DelayedCall(0.0f, [this] { calls.push_back("tween"); });
  EXPECT_THAT(TakeCalls(), ElementsAre("a.Awake", "a.OnEnable"));

  // One fixed step of time makes the FixedUpdate and physics stages run exactly once.
  engine.Step(kFixedStepUs, [this] { calls.push_back("pump"); });

  EXPECT_THAT(calls, ElementsAre("pump", "load", "a.Start", "a.FixedUpdate", "physics", "endOfPhysicsStep", "a.Update",
                                 "routine", "timer", "tween", "a.LateUpdate", "render", "a.OnDisable", "a.OnDestroy"));
}

// An object made inside a pass is woken at once but runs nothing more in that frame.
class MadeDuringPassTest : public EngineFixture, public ::testing::WithParamInterface<const char*> {};

// Runs once for each pass in which the new object can be made. Even when it is made during Start,
// the first pass of the frame, its own Start waits for the next frame.
TEST_P(MadeDuringPassTest, FirstRunsOnTheNextFrame) {
  Recorder* maker = MakeRecorded("maker");
  maker->On(GetParam(), [this, maker] {
    // Removes the hook first, otherwise the second frame would make another object.
    maker->On(GetParam(), nullptr);
    MakeRecorded("b");
  });
  StepFixedFrame();
  EXPECT_THAT(CallsOf("b"), ElementsAre("Awake", "OnEnable"));
  TakeCalls();
  StepFixedFrame();
  EXPECT_THAT(CallsOf("b"), ElementsAre("Start", "FixedUpdate", "Update", "LateUpdate"));
}

INSTANTIATE_TEST_SUITE_P(Passes, MadeDuringPassTest, ::testing::Values("Start", "FixedUpdate", "Update", "LateUpdate"));

TEST_F(LifecycleTest, StartWaitsUntilTheComponentIsFirstEnabled) {
  GameObject* go = GameObject::Create("go");
  go->SetActive(false);
  Recorder* r = AddRecorder(go, "r");
  // Both the object and the component are now off, and the test turns them on one at a time to
  // separate Awake from OnEnable and Start.
  r->SetEnabled(false);
  StepFixedFrame();
  EXPECT_THAT(TakeCalls(), IsEmpty()) << "nothing runs on an inactive object";

  go->SetActive(true);
  StepFixedFrame();
  EXPECT_THAT(TakeCalls(), ElementsAre("r.Awake")) << "a disabled component wakes but does not start";

  r->SetEnabled(true);
  StepFixedFrame();
  EXPECT_THAT(TakeCalls(), ElementsAre("r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"));

  r->SetEnabled(false);
  StepFixedFrame();
  r->SetEnabled(true);
  EXPECT_THAT(TakeCalls(), ElementsAre("r.OnDisable", "r.OnEnable")) << "and starts only once";
}

// An object's own flag and its effective state are separate: deactivating the parent leaves the
// child's activeSelf true but makes activeInHierarchy false. Callbacks follow the effective state,
// so the child comes back only when both flags are on.
TEST_F(LifecycleTest, DeactivatingAParentDisablesItsChildrenUntilItIsActiveAgain) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->transform().SetParent(&parent->transform());
  Recorder* c = AddRecorder(child, "c");
  StepFixedFrame();
  TakeCalls();

  parent->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_FALSE(c->isActiveAndEnabled());
  StepFixedFrame();
  EXPECT_THAT(TakeCalls(), ElementsAre("c.OnDisable"));

  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_THAT(TakeCalls(), IsEmpty()) << "the child is still inactive itself";
  child->SetActive(true);
  StepFixedFrame();
  // Start is absent because the component already started before it was disabled.
  EXPECT_THAT(TakeCalls(), ElementsAre("c.OnEnable", "c.FixedUpdate", "c.Update", "c.LateUpdate"));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameAndTakesTheChildren) {
  const size_t before = Object::LiveCount();
  Recorder* p = MakeRecorded("p");
  Recorder* c = MakeRecorded("c");
  c->transform().SetParent(&p->transform());
  const Handle<GameObject> parent(&p->gameObject()), child(&c->gameObject());
  const Handle<Recorder> childRecorder(c);
  // The request comes in Update, yet both objects still get LateUpdate in that frame before their
  // teardown callbacks.
  p->On("Update", [p] { Destroy(&p->gameObject()); });

  StepFixedFrame();

  for (const char* tag : {"p", "c"}) {
    SCOPED_TRACE(tag);
    EXPECT_THAT(CallsOf(tag), ElementsAre("Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                                          "OnDisable", "OnDestroy"));
  }
  EXPECT_TRUE(parent.IsNull());
  EXPECT_TRUE(child.IsNull());
  EXPECT_TRUE(childRecorder.IsNull());
  // The count returns to its earlier value, so the components were freed along with their objects.
  EXPECT_EQ(Object::LiveCount(), before);
  TakeCalls();
  StepFixedFrame();
  EXPECT_THAT(calls, IsEmpty());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  Recorder* doomed = MakeRecorded("doomed");
  GameObject& go = doomed->gameObject();
  Recorder* kept = AddRecorder(&go, "kept");
  const Handle<Recorder> handle(doomed);
  StepFixedFrame();
  TakeCalls();

  Destroy(doomed);
  EXPECT_FALSE(handle.IsNull()) << "not before the frame ends";
  StepFixedFrame();

  // Destroyed between frames, the component gets no further update passes, only its teardown
  // callbacks.
  EXPECT_THAT(CallsOf("doomed"), ElementsAre("OnDisable", "OnDestroy"));
  EXPECT_THAT(CallsOf("kept"), ElementsAre("FixedUpdate", "Update", "LateUpdate"));
  EXPECT_TRUE(handle.IsNull());
  EXPECT_EQ(go.GetComponent<Recorder>(), kept);
}

// A handle must hold more than a slot index. Both objects here use the same index, yet the old
// handle stays null and differs from a handle to the new object.
TEST_F(LifecycleTest, HandleStaysNullWhenTheSlotIsReused) {
  GameObject* first = GameObject::Create("first");
  const Handle<GameObject> old(first);
  Destroy(first);
  StepFrames(1);
  GameObject* second = GameObject::Create("second");
  ASSERT_EQ(second->SlotIndex(), old.RawIndex()) << "the test needs the slot to be reused";

  EXPECT_EQ(old.Get(), nullptr);
  EXPECT_EQ(Handle<GameObject>(second).Get(), second);
  EXPECT_NE(Handle<GameObject>(second), old);
}

// Batches nest, and waking waits for the outermost one to close. This lets a tree be built and
// parented before any Awake runs, and the parent is then woken and enabled before its child.
TEST_F(LifecycleTest, AwakeBatchWakesTheWholeTreeWhenItCloses) {
  engine.BeginAwakeBatch();
  engine.BeginAwakeBatch();
  Recorder* root = MakeRecorded("root");
  Recorder* child = MakeRecorded("child");
  child->transform().SetParent(&root->transform());
  bool childThereOnAwake = false;
  // The hook can still be set after creation because Awake has not run yet. Finding the child
  // shows that parenting was complete by then.
  root->On("Awake", [&] { childThereOnAwake = root->transform().Find("child") != nullptr; });

  engine.EndAwakeBatch();
  EXPECT_THAT(calls, IsEmpty()) << "an inner batch closing wakes nothing";
  engine.EndAwakeBatch();

  EXPECT_THAT(TakeCalls(), ElementsAre("root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"));
  EXPECT_TRUE(childThereOnAwake);
  StepFixedFrame();
  EXPECT_EQ(root->Count("Start"), 1);
  EXPECT_EQ(child->Count("Start"), 1);
}

// Throws on every Update and counts the calls, which shows whether the engine goes on calling it.
class Thrower : public Component {
 public:
  int updates = 0;

 protected:
  void Update() override {
    ++updates;
    throw std::runtime_error("boom");
  }
};

TEST_F(LifecycleTest, ComponentThrowingFromUpdateIsLoggedAndTheOthersRun) {
  // Without this the fixture's TearDown would fail the test over the logged errors.
  ExpectErrors();
  GameObject* go = GameObject::Create("bad");
  Thrower* thrower = go->AddComponent<Thrower>();
  // Added after the thrower on the same object, so it shows that the exception does not cut the
  // pass short.
  Recorder* after = AddRecorder(go, "after");

  StepFrames(2);

  EXPECT_EQ(log.Count(LogLevel::Error, "boom"), 2);
  EXPECT_EQ(log.Count(LogLevel::Error, "Update"), 2);
  EXPECT_EQ(thrower->updates, 2) << "it keeps being called";
  EXPECT_EQ(after->Count("Update"), 2);
  EXPECT_EQ(after->Count("LateUpdate"), 2);
}

}  // namespace
