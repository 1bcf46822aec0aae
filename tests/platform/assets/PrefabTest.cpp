/*
 * Tests the path from a template's JSON text to live objects: parsing, building instances under a
 * parent or into a scene, setting fields, resolving references and waking components. Test
 * components note their Awake calls in a shared log, and one of them copies what it sees through a
 * reference, which shows whether fields were set in time. Bad texts are run through a table that
 * separates errors found by Parse from those that appear when an instance is built. The last tests
 * use the same format for whole scenes, first built directly and then loaded from a file by the
 * scene manager.
 */
#include <fstream>
#include <string>

#include "platform/app/EngineComponents.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/SceneFile.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Scene.h"

using namespace engine;
using namespace engine_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// "Type@object" for every Awake, in order.
CallLog& Awakes() {
  // The log outlives a single test, so SetUp clears it.
  static CallLog log;
  return log;
}

class TestMover : public Component {
 public:
  float speed = 0.0f;
  Handle<GameObject> head;

 protected:
  void Awake() override { Awakes().push_back("Mover@" + gameObject().name); }
};

// Reads the mover it points at when it wakes.
class TestWatcher : public Component {
 public:
  Handle<TestMover> mover;
  // The starting values differ from what the mover in kDog would give, 3 and true, so an Awake
  // that did not run or found no mover can be told apart.
  float speedSeen = -1.0f;
  bool headSeen = false;

 protected:
  void Awake() override {
    Awakes().push_back("Watcher@" + gameObject().name);
    // The entry is logged before this return, so a watcher without a mover still shows that it
    // woke.
    if (!mover) return;
    speedSeen = mover->speed;
    // Checks that the mover's own reference is set too, one step further on than the watcher's.
    headSeen = !mover->head.IsNull();
  }
};

enum class Mood : int32_t { Calm, Happy, Sleepy };

// One member for each kind of value a field can be read into here. The starting values differ from
// those in the test's JSON, so a field that was skipped would be noticed. It does not log its
// Awake.
class TestEveryKind : public Component {
 public:
  bool flag = false;
  int32_t count = 0;
  uint8_t small = 0;
  float ratio = 0.0f;
  double precise = 0.0;
  std::string label;
  glm::vec2 size{0.0f};
  glm::vec3 offset{0.0f};
  glm::vec4 rect{0.0f};
  Color tint;
  AnimationCurve curve;
  std::vector<std::string> words;
  std::vector<float> weights;
  Mood mood = Mood::Calm;
  Handle<GameObject> target;
  Handle<TestMover> mover;
};

// speedSeen and headSeen are left out because they are results the watcher writes, not fields that
// a template may set.
void RegisterTestTypes() {
  ComponentRegistry& r = ComponentRegistry::Instance();
  r.Register<TestMover>("PrefabTestMover").Field("speed", &TestMover::speed).Field("head", &TestMover::head);
  r.Register<TestWatcher>("PrefabTestWatcher").Field("mover", &TestWatcher::mover);
  r.Register<TestEveryKind>("PrefabTestEveryKind")
      .Field("flag", &TestEveryKind::flag)
      .Field("count", &TestEveryKind::count)
      .Field("small", &TestEveryKind::small)
      .Field("ratio", &TestEveryKind::ratio)
      .Field("precise", &TestEveryKind::precise)
      .Field("label", &TestEveryKind::label)
      .Field("size", &TestEveryKind::size)
      .Field("offset", &TestEveryKind::offset)
      .Field("rect", &TestEveryKind::rect)
      .Field("tint", &TestEveryKind::tint)
      .Field("curve", &TestEveryKind::curve)
      .Field("words", &TestEveryKind::words)
      .Field("weights", &TestEveryKind::weights)
      .Field("mood", &TestEveryKind::mood)
      .Field("target", &TestEveryKind::target)
      .Field("mover", &TestEveryKind::mover);
}

// The watcher on the root points at a mover made after it, whose head is made later still.
constexpr const char* kDog = R"({
  "components": [{"type": "PrefabTestWatcher", "mover": "Body"}],
  "children": [{"name": "Body", "position": [0, 1, 0],
                "components": [{"type": "PrefabTestMover", "speed": 3, "head": "Body/Head"}],
                "children": [{"name": "Head", "layer": 5, "tag": "Player"}]}]})";

// Registers the test types once and gives each test an empty log, along with helpers for parsing
// and for reaching into a built tree.
class PrefabTest : public EngineFixture {
 protected:
  void SetUp() override {
    // The static local makes the registration run in the first SetUp of the process and not again.
    static const bool registered = (RegisterTestTypes(), true);
    (void)registered;
    Awakes().clear();
  }

  // The default file name matters: kDog has no "name", so its root is called "Dog" after the file.
  static std::shared_ptr<Prefab> Parsed(const std::string& text, const std::string& file = "Dog.prefab") {
    std::string error;
    std::shared_ptr<Prefab> prefab = Prefab::Parse(text, file, error);
    // Reports a failed parse but does not stop the test, so the caller may receive null.
    EXPECT_NE(prefab, nullptr) << error;
    return prefab;
  }

  // Follows the path without checking it, so it must exist below the root.
  static GameObject* At(GameObject* root, const char* path) { return &root->transform().Find(path)->gameObject(); }
  static TestMover* MoverOf(GameObject* root) { return At(root, "Body")->GetComponent<TestMover>(); }

  static std::string WriteFile(const std::string& name, const std::string& text) {
    // TempDir already ends with a separator, so the name is simply appended.
    const std::string path = ::testing::TempDir() + name;
    // The temporary stream closes at the end of the statement, so the file is complete when its
    // path is returned.
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(PrefabTest, TwoInstancesAreIndependentTrees) {
  const auto prefab = Parsed(kDog);
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(prefab->RootName(), "Dog");
  EXPECT_EQ(prefab->ObjectCount(), 3u);

  GameObject* a = prefab->Instantiate();
  GameObject* b = prefab->Instantiate();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Three objects, Dog, Body and Head, for each of two instances.
  EXPECT_EQ(engine.Scenes().GetActiveScene().ObjectCount(), 6u);
  for (GameObject* root : {a, b}) {
    EXPECT_EQ(root->name, "Dog");
    EXPECT_EQ(At(root, "Body/Head")->layer, 5);
    EXPECT_EQ(At(root, "Body/Head")->tag, "Player");
    // The path "Body/Head" is written on Body but starts at the root of the instance. It must find
    // the head of the same copy, not the one in the other dog.
    EXPECT_EQ(MoverOf(root)->head.Get(), At(root, "Body/Head"));
    EXPECT_EQ(root->GetComponent<TestWatcher>()->mover.Get(), MoverOf(root));
  }
  EXPECT_NE(MoverOf(a), MoverOf(b));

  // Changes one instance, then checks the other and a third made afterwards: the first check rules
  // out members shared between copies, the second a change that found its way back into the
  // template.
  MoverOf(a)->speed = 9.0f;
  At(a, "Body")->transform().SetLocalPosition(glm::vec3(5.0f));
  EXPECT_EQ(MoverOf(b)->speed, 3.0f);
  EXPECT_EQ(At(b, "Body")->transform().localPosition(), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(prefab->Instantiate()->transform().Find("Body")->GetComponent<TestMover>()->speed, 3.0f);
}

TEST_F(PrefabTest, AwakeRunsOnceEveryFieldAndReferenceIsSet) {
  GameObject* dog = Parsed(kDog)->Instantiate();
  ASSERT_NE(dog, nullptr);
  EXPECT_THAT(Awakes(), ElementsAre("Watcher@Dog", "Mover@Body"));  // in creation order
  const TestWatcher* watcher = dog->GetComponent<TestWatcher>();
  // The watcher wakes before the mover and still sees the speed of 3 and the head, so fields and
  // references across the tree must be set before the first Awake.
  EXPECT_EQ(watcher->speedSeen, 3.0f);
  EXPECT_TRUE(watcher->headSeen);
}

TEST_F(PrefabTest, ObjectAndComponentKeysApply) {
  const auto prefab = Parsed(R"({"name": "Crate", "components": [
      {"type": "PrefabTestMover", "speed": 1},
      {"type": "PrefabTestWatcher", "enabled": false},
      {"type": "PrefabTestMover", "speed": 2}],
    "children": [{"active": false, "components": [{"type": "PrefabTestMover"}]}]})");
  GameObject* crate = prefab->Instantiate();
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->name, "Crate");

  const auto& comps = crate->Components();
  ASSERT_EQ(comps.size(), 4u);  // the Transform first
  // Both movers are kept, in the order of the file, with a speed each; a second component of the
  // same type does not replace the first.
  EXPECT_EQ(dynamic_cast<TestMover*>(comps[1].get())->speed, 1.0f);
  EXPECT_TRUE(dynamic_cast<TestWatcher*>(comps[2].get()));
  EXPECT_EQ(dynamic_cast<TestMover*>(comps[3].get())->speed, 2.0f);
  EXPECT_FALSE(comps[2]->enabled());

  GameObject* child = &crate->transform().GetChild(0)->gameObject();
  // A child without a name is called "GameObject"; unlike the root, it does not borrow the file's
  // name.
  EXPECT_EQ(child->name, "GameObject");
  EXPECT_FALSE(child->activeSelf());
  // A disabled component still wakes; one on an inactive object waits.
  EXPECT_THAT(Awakes(), ElementsAre("Mover@Crate", "Watcher@Crate", "Mover@Crate"));
}

TEST_F(PrefabTest, EveryFieldKindReachesItsMember) {
  GameObject* go = Parsed(R"({"components": [{"type": "PrefabTestEveryKind",
      "flag": true, "count": -7, "small": 200, "ratio": 0.5, "precise": 0.125, "label": "hi",
      "size": [1, 2], "offset": [1, 2, 3], "rect": [1, 2, 3, 4], "tint": "00FF00",
      "curve": {"keys": [{"time": 0, "value": 1}]}, "words": ["a"], "weights": [0.5, 1],
      "mood": 2, "target": "Bone", "mover": "."},
      {"type": "PrefabTestMover"}],
    "children": [{"name": "Bone"}]})")
                       ->Instantiate();
  ASSERT_NE(go, nullptr);
  const auto* k = go->GetComponent<TestEveryKind>();
  EXPECT_TRUE(k->flag);
  EXPECT_EQ(k->count, -7);
  // 200 is above the 127 a signed byte can hold, so it also shows that the value is treated as
  // unsigned.
  EXPECT_EQ(k->small, 200);
  // 0.5 and 0.125 are exact in binary, so they can be compared without a tolerance.
  EXPECT_EQ(k->ratio, 0.5f);
  EXPECT_EQ(k->precise, 0.125);
  EXPECT_EQ(k->label, "hi");
  EXPECT_EQ(k->size, glm::vec2(1, 2));
  EXPECT_EQ(k->offset, glm::vec3(1, 2, 3));
  EXPECT_EQ(k->rect, glm::vec4(1, 2, 3, 4));
  // The colour was given as six hex digits, so alpha is filled in as 1.
  EXPECT_EQ(k->tint, Color(0, 1, 0, 1));
  EXPECT_EQ(k->curve.Evaluate(0.0f), 1.0f);
  EXPECT_THAT(k->words, ElementsAre("a"));
  EXPECT_THAT(k->weights, ElementsAre(0.5f, 1.0f));
  EXPECT_EQ(k->mood, Mood::Sleepy);
  EXPECT_EQ(k->target.Get(), At(go, "Bone"));
  // The path "." names the root itself, and the mover found there stands after this component in
  // the list, so the reference is resolved once both exist.
  EXPECT_EQ(k->mover.Get(), go->GetComponent<TestMover>());
}

TEST_F(PrefabTest, RootKeepsTheTemplatesLocalPlacement) {
  const auto hat = Parsed(R"({"name": "Hat", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
                              "children": [{"name": "Brim", "position": [0, 0, 1]}]})");
  GameObject* head = GameObject::Create("head");
  // The parent is moved and turned so that local and world placement differ. With a parent at the
  // origin, mixing them up would go unnoticed.
  head->transform().SetPosition(glm::vec3(10, 0, 0));
  head->transform().SetEulerAngles(glm::vec3(0, 45, 0));

  GameObject* worn = hat->Instantiate(&head->transform());
  ASSERT_NE(worn, nullptr);
  const Transform& t = worn->transform();
  EXPECT_EQ(t.parent(), &head->transform());
  // The template's values must arrive as local ones, not be adjusted to keep a world position.
  EXPECT_EQ(t.localPosition(), glm::vec3(1, 2, 3));
  EXPECT_NEAR(t.localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(t.localScale(), glm::vec3(2));
  EXPECT_EQ(t.Find("Brim")->localPosition(), glm::vec3(0, 0, 1));
  // Just the head is a root, since the hat was built below it.
  EXPECT_EQ(engine.Scenes().GetActiveScene().GetRootGameObjects().size(), 1u);

  GameObject* loose = hat->Instantiate();
  EXPECT_EQ(loose->transform().parent(), nullptr);
  // Without a parent the local position is the world position as well.
  EXPECT_EQ(loose->transform().position(), glm::vec3(1, 2, 3));

  Scene side("Side", 7);
  GameObject* into = hat->InstantiateInto(side);
  ASSERT_NE(into, nullptr);
  // Building into a given scene makes the hat a root there, with its Brim as the second object,
  // even though this scene is not the active one.
  EXPECT_THAT(side.GetRootGameObjects(), ElementsAre(into));
  EXPECT_EQ(side.ObjectCount(), 2u);
}

// A faulty text with the message it must cause. The flag parses tells the test whether to expect
// that message from Parse or in the log after Instantiate.
struct BadCase {
  const char* what;
  const char* text;
  const char* reason;  // with the place
  bool parses;         // fails only when an instance is built
};

// A place is a path into the JSON with indexes from zero, and the root is "/". In the malformed
// text, column 16 is the closing brace after the trailing comma, where a key should follow. Layer
// 32 is the first value past the range. The last two rows parse because their paths are well
// formed; whether the target exists, and has the right component, shows only in a built tree.
const BadCase kBadCases[] = {
    {"malformed JSON", R"({"name": "Dog",})", "parse error at line 1, column 16", false},
    {"not an object", "[]", "/: expected an object", false},
    {"unknown key", R"({"children": [{"colour": "red"}]})", "/children/0/colour: unknown key \"colour\"", false},
    {"unknown component type", R"({"children": [{"components": [{"type": "PrefabTestMover"}, {"type": "Foo"}]}]})",
     "/children/0/components/1: unknown component type \"Foo\"", false},
    {"component without a type", R"({"components": [{"speed": 1}]})", "/components/0: a component needs", false},
    {"unknown field", R"({"components": [{"type": "PrefabTestMover", "spead": 3}]})",
     "/components/0/spead: unknown field \"spead\" of PrefabTestMover", false},
    {"wrong value type", R"({"components": [{"type": "PrefabTestMover", "speed": "fast"}]})",
     "/components/0/speed: expected a number, got a string", false},
    {"reference not a path", R"({"components": [{"type": "PrefabTestMover", "head": 5}]})",
     "/components/0/head: expected a path", false},
    {"layer out of range", R"({"layer": 32})", "/layer: the layer must be an integer within 0..31", false},
    {"broken reference path",
     R"({"components": [{"type": "PrefabTestMover", "head": "Body/Nose"}],
         "children": [{"name": "Body", "components": [{"type": "PrefabTestWatcher"}]}]})",
     "/components/0/head: no object at \"Body/Nose\"", true},
    {"referenced object lacks the component",
     R"({"components": [{"type": "PrefabTestMover"}],
         "children": [{"name": "Body", "components": [{"type": "PrefabTestWatcher", "mover": "Body"}]}]})",
     "/children/0/components/0/mover: the object at \"Body\" has no TestMover", true},
};

TEST_F(PrefabTest, BadInputIsOneErrorNamingFileAndPlace) {
  ExpectErrors();
  // Parent for the failed builds; a tree that was left half built would remain visible as its
  // child.
  GameObject* holder = GameObject::Create("holder");
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    std::string error;
    const std::shared_ptr<Prefab> prefab = Prefab::Parse(c.text, "Bad.prefab", error);
    if (!c.parses) {
      EXPECT_EQ(prefab, nullptr);
      EXPECT_THAT(error, HasSubstr("Bad.prefab: " + std::string(c.reason)));
      // The message must stay on one line, also where it passes on the text of the JSON parser.
      EXPECT_EQ(error.find('\n'), std::string::npos);
      continue;
    }
    ASSERT_NE(prefab, nullptr) << error;
    // Taken after holder was created, so the holder is part of both counts and a difference can
    // come only from the failed build.
    const size_t before = engine.Scenes().GetActiveScene().ObjectCount();
    EXPECT_EQ(prefab->Instantiate(&holder->transform()), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Bad.prefab: " + std::string(c.reason)), 1);
    EXPECT_EQ(holder->transform().childCount(), 0);
    // The objects are counted after a frame, which allows for removal that waits until then and
    // lets a leftover component wake and be noticed.
    StepFrames(1);
    EXPECT_THAT(Awakes(), IsEmpty());
    EXPECT_EQ(engine.Scenes().GetActiveScene().ObjectCount(), before);
  }
}

// Two roots that refer to each other by paths from the top level.
constexpr const char* kLevel = R"({"name": "Level", "objects": [
  {"name": "GameSystem", "components": [{"type": "PrefabTestMover", "speed": 4, "head": "Canvas/Top"}]},
  {"name": "Canvas", "children": [{"name": "Top", "components": [{"type": "PrefabTestWatcher", "mover": "GameSystem"}]}]}
]})";

TEST_F(PrefabTest, SceneFileBuildsIntoAScene) {
  Scene scene("Level", 3);
  std::string error;
  ASSERT_TRUE(BuildSceneFromJson(scene, kLevel, "Level.scene", error)) << error;
  ASSERT_EQ(scene.GetRootGameObjects().size(), 2u);
  GameObject* system = scene.GetRootGameObjects()[0];
  GameObject* canvas = scene.GetRootGameObjects()[1];
  // In a scene, paths begin at the top level: the first part names a root, so GameSystem reaches
  // "Canvas/Top" under a different root that comes later in the file.
  EXPECT_EQ(system->GetComponent<TestMover>()->head.Get(), At(canvas, "Top"));
  EXPECT_EQ(At(canvas, "Top")->GetComponent<TestWatcher>()->mover.Get(), system->GetComponent<TestMover>());
  EXPECT_THAT(Awakes(), IsEmpty()) << "a scene being built is not live";

  Scene broken("Level", 3);
  std::string text = kLevel;
  // The closing brace in the search text skips the object's own name, which is followed by a
  // comma, and finds the reference to it. The 12 characters replaced are the word with its two
  // quotes, so the brace stays and the JSON remains valid.
  text.replace(text.find("\"GameSystem\"}"), 12, "\"Nobody\"");
  EXPECT_FALSE(BuildSceneFromJson(broken, text, "Level.scene", error));
  EXPECT_THAT(error, HasSubstr("Level.scene: /objects/1/children/0/components/0/mover: no object at \"Nobody\""));
  // An unknown key at the top level of a scene is refused even though the rest of the text is
  // valid.
  EXPECT_FALSE(BuildSceneFromJson(broken, R"({"objects": [], "lights": []})", "Level.scene", error));
  EXPECT_THAT(error, HasSubstr("Level.scene: /lights: unknown key"));
}

TEST_F(PrefabTest, SceneFileLoadsThroughTheSceneManager) {
  // The number registered here is the one LoadSceneAsync is called with below.
  engine.Scenes().RegisterBuildScene(3, "Level", SceneFileBuilder(WriteFile("PrefabTestLevel.scene", kLevel)));
  const AsyncOperation op = engine.Scenes().LoadSceneAsync(3);
  StepFrames(1);
  ASSERT_TRUE(op.isDone());
  EXPECT_FALSE(op.failed());
  EXPECT_EQ(engine.Scenes().GetActiveScene().name(), "Level");
  // The same text built directly woke nothing; here the scene has become active, and the
  // components wake in file order.
  EXPECT_THAT(Awakes(), ElementsAre("Mover@GameSystem", "Watcher@Top"));
  // The watcher read the speed of 4 across two roots, so the references between them were set
  // before it woke.
  EXPECT_EQ(GameObject::Find("Top")->GetComponent<TestWatcher>()->speedSeen, 4.0f);
}

TEST_F(PrefabTest, MissingSceneFileFailsTheLoadOnly) {
  ExpectErrors();
  engine.Scenes().RegisterBuildScene(4, "Gone", SceneFileBuilder(::testing::TempDir() + "PrefabTestMissing.scene"));
  const AsyncOperation op = engine.Scenes().LoadSceneAsync(4);
  StepFrames(1);
  EXPECT_TRUE(op.failed());
  // A failed load must leave the current scene active instead of switching to a scene that was not
  // built.
  EXPECT_EQ(engine.Scenes().GetActiveScene().name(), "Untitled");
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "PrefabTestMissing.scene"), 1);
}

}  // namespace
