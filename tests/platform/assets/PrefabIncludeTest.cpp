/*
 * Tests templates that include other templates, with overrides that adjust each included copy.
 * Some tests parse the texts directly and attach the shared frame by hand; others write the same
 * texts to a temporary folder with a catalog and load them through an AssetStore, which has to
 * find the includes itself. Test components log what they see in Awake, so the order of building,
 * overriding, resolving references and waking can be checked. Failure cases cover bad overrides,
 * cycles and includes that cannot be loaded, and compare the file and place named in the error.
 */
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Prefab.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Scene.h"

using namespace engine;
using namespace engine_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every Awake, in order, with what the component saw as it woke.
CallLog& Awakes() {
  // One log is shared by the tests of this file, so SetUp has to clear it before each of them.
  static CallLog log;
  return log;
}

class IncludeLabel : public Component {
 public:
  std::string text;
  Handle<GameObject> anchor;

 protected:
  // The entry records the text as it is at this moment, so an override applied after waking would
  // show up as the old text.
  void Awake() override { Awakes().push_back("Label@" + gameObject().name + "=" + text); }
};

class IncludePointer : public Component {
 public:
  Handle<IncludeLabel> label;

 protected:
  // Reading the label's text here makes the log show both whether the reference was already set
  // and whether the label it leads to already had its final text.
  void Awake() override {
    Awakes().push_back("Pointer@" + gameObject().name + (label ? "->" + label->text : "->none"));
  }
};

// The strings are the names the JSON uses in "type" and as field keys; they differ from the class
// names, and the texts below must match them exactly.
void RegisterTestTypes() {
  ComponentRegistry& r = ComponentRegistry::Instance();
  r.Register<IncludeLabel>("IncludeTestLabel").Field("text", &IncludeLabel::text).Field("anchor", &IncludeLabel::anchor);
  r.Register<IncludePointer>("IncludeTestPointer").Field("label", &IncludePointer::label);
}

// The addresses must equal the "template" strings in the texts letter for letter, since they serve
// both to attach the frame by hand and as entries of the catalog.
constexpr const char* kFrameAddress = "Assets/Templates/Element/Frame.prefab";
constexpr const char* kPauseAddress = "Assets/Templates/Popup/Pause.prefab";

// The shared look: its references point inside itself.
constexpr const char* kFrame = R"({"layer": 5,
  "components": [{"type": "IncludeTestPointer", "label": "Title/Label"}],
  "children": [
    {"name": "Panel", "position": [0, 10, 0]},
    {"name": "Title", "children": [
      {"name": "Label", "components": [{"type": "IncludeTestLabel", "text": "Title", "anchor": "Panel"}]}]},
    {"name": "Content", "components": [{"type": "IncludeTestLabel", "text": "Body"}]}]})";

// The frame twice, adjusted differently; the root and an override point into the copies.
constexpr const char* kPause = R"({
  "components": [{"type": "IncludeTestPointer", "label": "Second/Title/Label"}],
  "children": [
    {"template": "Assets/Templates/Element/Frame.prefab", "name": "First", "position": [1, 0, 0],
     "overrides": [{"path": "Title/Label", "type": "IncludeTestLabel", "text": "Pause_Title"},
                   {"path": "Content", "active": false}]},
    {"template": "Assets/Templates/Element/Frame.prefab", "name": "Second", "layer": 2,
     "components": [{"type": "IncludeTestLabel", "text": "Extra", "anchor": "First/Panel"}],
     "children": [{"name": "Footer"}],
     "overrides": [{"path": "Panel", "position": [0, 40, 0]},
                   {"path": "Title/Label", "type": "IncludeTestLabel", "anchor": "First"}]}]})";

// Prepares both ways of putting templates together: frame_ for attaching by hand, and store_ over
// files on disk. The texts are the same in both, which lets ExpectPause check either result.
class PrefabIncludeTest : public EngineFixture {
 protected:
  void SetUp() override {
    // A static local is initialised once per process, so the types are registered in the first
    // SetUp and not again for later tests. The comma expression merely gives the call a value to
    // store.
    static const bool registered = (RegisterTestTypes(), true);
    (void)registered;
    Awakes().clear();
    frame_ = Parsed(kFrame, "Frame.prefab");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process id keep tests that run at the same time in separate
    // processes out of each other's files.
    folder_ = fs::path(::testing::TempDir()) / ("include_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    // Clears what an earlier run may have left, for instance one that stopped before TearDown and
    // had the same process id.
    fs::remove_all(folder_);
    Add(kFrameAddress, kFrame);
    Add(kPauseAddress, kPause);
    // Pause includes the frame, and so does the menu: one file reached twice is no cycle.
    Add("Assets/Templates/Menu.prefab",
        R"({"children": [{"template": "Assets/Templates/Popup/Pause.prefab"},
                         {"template": "Assets/Templates/Element/Frame.prefab", "name": "Bare"}]})");
    // The cycle mixes both ways to include: B is the root of A, and A is a child inside B.
    Add("Assets/Templates/Loop/A.prefab", R"({"template": "Assets/Templates/Loop/B.prefab"})");
    Add("Assets/Templates/Loop/B.prefab", R"({"children": [{"template": "Assets/Templates/Loop/A.prefab"}]})");
    Add("Assets/Templates/Loop/Self.prefab", R"({"children": [{"template": "Assets/Templates/Loop/Self.prefab"}]})");
    // Two siblings that include each other, reached from a third.
    Add("Assets/Templates/Loop/Top.prefab", R"({"children": [{"template": "Assets/Templates/Loop/Left.prefab"},
                                                             {"template": "Assets/Templates/Loop/Right.prefab"}]})");
    // Left and Right each take the other as root, so the cycle can be entered from either side and
    // does not contain Top itself.
    Add("Assets/Templates/Loop/Left.prefab", R"({"template": "Assets/Templates/Loop/Right.prefab"})");
    Add("Assets/Templates/Loop/Right.prefab", R"({"template": "Assets/Templates/Loop/Left.prefab"})");
    // Gone.prefab is not added, so the failure lies two includes below Outer and its message has
    // to pass up through Middle.
    Add("Assets/Templates/Outer.prefab", R"({"template": "Assets/Templates/Middle.prefab"})");
    Add("Assets/Templates/Middle.prefab", R"({"children": [{"template": "Assets/Templates/Gone.prefab"}]})");
    // Here the thing that cannot be loaded is a model rather than a template, again one level
    // below the file asked for.
    Add("Assets/Templates/Dressed.prefab", R"({"template": "Assets/Templates/Hat.prefab"})");
    Add("Assets/Templates/Hat.prefab", R"({"model": "Assets/Models/Gone.glb"})");
    Add("Assets/Templates/Bent.prefab", R"({"template": "Assets/Templates/Broken.prefab"})");
    // The text stops in the middle of an array, so the file is found and read but does not parse.
    Add("Assets/Templates/Broken.prefab", R"({"children": [)");
    // The catalog is built from entries_, so a file has to be added above this point to be known
    // to the store.
    json list = json::array();
    // Each entry becomes an array of the address and a list of locations, here a list of one.
    for (const auto& [address, location] : entries_) list.push_back({address, {location}});
    // The stream is a temporary that closes at the end of the statement, so the catalog is
    // completely written before the store is given its path.
    std::ofstream(folder_ / "catalog.json") << json{{"version", 1}, {"entries", list}}.dump();
    store_ = std::make_unique<AssetStore>(engine, (folder_ / "catalog.json").string());
  }

  // The order matters: the store was built on the engine, so it goes before the fixture's own
  // TearDown, and the folder its files came from is removed last.
  void TearDown() override {
    store_.reset();
    EngineFixture::TearDown();
    fs::remove_all(folder_);
  }

  // The address doubles as the path below folder_ and as the location in the catalog.
  void Add(const std::string& address, const std::string& text) {
    const fs::path path = folder_ / address;
    // An output stream does not create missing folders, and without them the write would fail
    // silently.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    entries_.emplace_back(address, address);
  }

  // The frame and the pause template, parsed here and put together by hand.
  static std::shared_ptr<Prefab> Parsed(const std::string& text, const std::string& file) {
    // The file name passed on does two jobs: it starts the error messages, and its stem names a
    // root that has no "name", so "Pause.prefab" gives "Pause". A failed parse is reported here
    // without stopping the test, so callers check for null before using the result.
    std::string error;
    std::shared_ptr<Prefab> prefab = Prefab::Parse(text, file, error);
    EXPECT_NE(prefab, nullptr) << error;
    return prefab;
  }
  // For texts that include the frame and no other template. The same frame_ object is attached
  // each time, so templates share it rather than owning a copy.
  std::shared_ptr<Prefab> Including(const std::string& text, const std::string& file = "Pause.prefab") {
    auto prefab = Parsed(text, file);
    if (prefab) {
      EXPECT_TRUE(prefab->AttachTemplate(kFrameAddress, frame_));
    }
    return prefab;
  }

  // Loads a template and waits for it by letting both real time and engine frames pass. The loop
  // gives up after 5000 rounds of at least a millisecond, so a stuck load fails the test after
  // five seconds or more instead of hanging it.
  std::shared_ptr<Prefab> LoadThroughStore(const std::string& address, std::string& error) {
    LoadHandle load = store_->Load(address, AssetKind::Template);
    for (int i = 0; i < 5000 && !load.IsDone(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      StepFrames(1);
    }
    EXPECT_TRUE(load.IsDone()) << address;
    // The error and the result are taken before Release gives the load up. The returned shared
    // pointer then keeps the template alive by itself.
    error = load.Error();
    // A failed load ends as null here, which is what the failure tests look for.
    auto prefab = std::dynamic_pointer_cast<Prefab>(load.Result());
    load.Release();
    return prefab;
  }

  // Returns null for a path that leads nowhere, so a test can assert on it.
  static GameObject* At(GameObject* root, const char* path) {
    Transform* t = root->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  static std::vector<std::string> ChildNames(GameObject* go) {
    std::vector<std::string> names;
    for (Transform* t : go->transform().Children()) names.push_back(t->gameObject().name);
    return names;
  }
  // Follows the path without a null check: the object passed in must be a copy of the frame, or
  // have the same "Title/Label" below it.
  static IncludeLabel* TitleOf(GameObject* frame) { return At(frame, "Title/Label")->GetComponent<IncludeLabel>(); }

  // The pause tree as its template describes it.
  static void ExpectPause(GameObject* pause) {
    // An ASSERT in a helper leaves just the helper. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE so that a failure here stops them as well.
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->name, "Pause");
    ASSERT_THAT(ChildNames(pause), ElementsAre("First", "Second"));
    GameObject* first = At(pause, "First");
    GameObject* second = At(pause, "Second");
    EXPECT_THAT(ChildNames(first), ElementsAre("Panel", "Title", "Content"));
    // Footer is the including node's own child and comes after the three that the frame brings.
    EXPECT_THAT(ChildNames(second), ElementsAre("Panel", "Title", "Content", "Footer"));

    // Placement and object keys: the including node's where given, the frame's otherwise.
    EXPECT_EQ(first->transform().localPosition(), glm::vec3(1, 0, 0));
    // Neither the node Second nor the frame's root gives a position, so it stays at zero.
    EXPECT_EQ(second->transform().localPosition(), glm::vec3(0));
    // First has no layer of its own and takes the frame's 5, whereas Second states 2 and wins over
    // it.
    EXPECT_EQ(first->layer, 5);
    EXPECT_EQ(second->layer, 2);
    EXPECT_EQ(At(first, "Panel")->transform().localPosition(), glm::vec3(0, 10, 0));
    // The override replaces the frame's height of 10 in this copy, while First's panel above keeps
    // it.
    EXPECT_EQ(At(second, "Panel")->transform().localPosition(), glm::vec3(0, 40, 0));
    EXPECT_FALSE(At(first, "Content")->activeSelf());
    EXPECT_TRUE(At(second, "Content")->activeSelf());

    // The frame's components first, then the including node's.
    const auto& comps = second->Components();
    // The three are the Transform, the frame's pointer and the label added by the including node.
    ASSERT_EQ(comps.size(), 3u);
    EXPECT_NE(dynamic_cast<IncludePointer*>(comps[1].get()), nullptr);
    auto* extra = dynamic_cast<IncludeLabel*>(comps[2].get());
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->text, "Extra");

    // Field overrides reach one copy only.
    EXPECT_EQ(TitleOf(first)->text, "Pause_Title");
    // Second does override this label, but just its anchor, so the text must remain the frame's.
    EXPECT_EQ(TitleOf(second)->text, "Title");

    // The frame's references stay within each copy; the including file's resolve from its root.
    for (GameObject* frame : {first, second}) {
      // The frame's single path "Title/Label" has to lead to a different label in each copy.
      EXPECT_EQ(frame->GetComponent<IncludePointer>()->label.Get(), TitleOf(frame));
    }
    EXPECT_EQ(TitleOf(first)->anchor.Get(), At(first, "Panel"));
    // "First" exists below the pause root but not inside the frame, so this holds only if the
    // override's path is looked up from the root of the file that wrote it.
    EXPECT_EQ(TitleOf(second)->anchor.Get(), first) << "overridden by a path of the including file";
    EXPECT_EQ(extra->anchor.Get(), At(first, "Panel"));
    // The root's reference passes from Pause's own objects into an included copy, at
    // "Second/Title/Label".
    EXPECT_EQ(pause->GetComponent<IncludePointer>()->label.Get(), TitleOf(second));
  }

  fs::path folder_;
  // Pairs of address and location gathered by Add, from which SetUp writes the catalog.
  std::vector<std::pair<std::string, std::string>> entries_;
  std::unique_ptr<AssetStore> store_;
  // The frame parsed by hand. It is attached to the templates under test and also instantiated
  // alone to show that they leave it unchanged.
  std::shared_ptr<Prefab> frame_;
};

TEST_F(PrefabIncludeTest, IncludedTwiceWithDifferentOverrides) {
  const auto pause = Including(kPause);
  ASSERT_NE(pause, nullptr);
  // Two nodes include the frame, but its address is listed once, so one AttachTemplate call serves
  // both.
  EXPECT_THAT(pause->TemplateAddresses(), ElementsAre(kFrameAddress));
  EXPECT_TRUE(pause->HasAllTemplates());
  // The four are the root, First, Second and Footer; what the frame brings into the two copies is
  // left out.
  EXPECT_EQ(pause->ObjectCount(), 4u) << "the objects of the file, as a model's are not counted";
  GameObject* a = pause->Instantiate();
  ASSERT_NO_FATAL_FAILURE(ExpectPause(a));
  GameObject* b = pause->Instantiate();
  ASSERT_NO_FATAL_FAILURE(ExpectPause(b));
  EXPECT_NE(TitleOf(At(a, "First")), TitleOf(At(b, "First")));
  // The frame on its own is untouched by what Pause did to it.
  GameObject* alone = frame_->Instantiate();
  // The overrides must go to the instances and not into the shared frame, or this title would read
  // "Pause_Title".
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->name, "Frame");
  EXPECT_EQ(TitleOf(alone)->text, "Title");
  EXPECT_THAT(ChildNames(alone), ElementsAre("Panel", "Title", "Content"));
}

TEST_F(PrefabIncludeTest, AwakeRunsAfterTheWholeTreeAndItsOverrides) {
  const auto pause = Including(kPause);
  ASSERT_NE(pause, nullptr);
  // The root wakes first, yet its entry already holds the text of a label deep inside Second, so
  // references and overrides must be finished before the first Awake. It reads "Title" because the
  // text override belongs to First.
  ASSERT_NE(pause->Instantiate(), nullptr);
  // In creation order, each seeing its final fields; the first copy's content, made
  // inactive by an override, does not wake.
  EXPECT_THAT(Awakes(), ElementsAre("Pointer@Pause->Title", "Pointer@First->Pause_Title", "Label@Label=Pause_Title",
                                    "Pointer@Second->Title", "Label@Label=Title", "Label@Content=Body",
                                    "Label@Second=Extra"));
}

TEST_F(PrefabIncludeTest, RootBuiltFromATemplate) {
  const auto alias = Parsed(R"({"template": "Assets/Templates/Element/Frame.prefab",
      "overrides": [{"path": "", "type": "IncludeTestPointer", "label": "Content"}]})",
                            "Alias.prefab");
  ASSERT_NE(alias, nullptr);
  // Parsing just records the address; the frame itself is still to be attached.
  EXPECT_FALSE(alias->HasAllTemplates());
  ASSERT_TRUE(alias->AttachTemplate(kFrameAddress, frame_));
  // Alias already holds the frame, so accepting this would close the ring Frame -> Alias -> Frame.
  EXPECT_FALSE(frame_->AttachTemplate("Assets/Templates/Alias.prefab", alias)) << "that would be a cycle";
  EXPECT_EQ(alias->RootName(), "Frame") << "no name of its own: the included root's";
  GameObject* go = alias->Instantiate();
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->name, "Frame");
  // An empty override path means the included root itself. Its pointer led to "Title/Label" in the
  // frame and must now lead to the label on Content.
  EXPECT_EQ(go->GetComponent<IncludePointer>()->label.Get(), At(go, "Content")->GetComponent<IncludeLabel>());
}

// One faulty text and the message expected for it. The flag parses picks the half of the test loop
// that applies: an error returned by Parse, or one logged by Instantiate.
struct BadCase {
  const char* what;
  const char* text;
  const char* reason;  // with the place
  bool parses;         // fails only when an instance is built
};

// Places are written as paths into the JSON, counting from zero: "/children/0/overrides/0" is the
// first override of the first child. In the first row the place ends in 1 because the override
// before it is valid. Wrong values and unknown fields fail at parse time, since the registry knows
// the fields; whether an override's path exists can be told only with the included template at
// hand.
const BadCase kBadCases[] = {
    {"missing override path",
     R"({"template": "Assets/Templates/Element/Frame.prefab",
         "overrides": [{"path": "Content", "active": false}, {"path": "Title/Nope", "active": false}]})",
     "/overrides/1: no object \"Title/Nope\" in Assets/Templates/Element/Frame.prefab", true},
    {"missing override component",
     R"({"children": [{"template": "Assets/Templates/Element/Frame.prefab",
         "overrides": [{"path": "Panel", "type": "IncludeTestLabel", "text": "x"}]}]})",
     "/children/0/overrides/0: no IncludeTestLabel on \"Panel\" in Assets/Templates/Element/Frame.prefab", true},
    {"override reference that does not resolve",
     R"({"template": "Assets/Templates/Element/Frame.prefab",
         "overrides": [{"path": "Title/Label", "type": "IncludeTestLabel", "anchor": "Title/Label/Nowhere"}]})",
     "/overrides/0/anchor: no object at \"Title/Label/Nowhere\"", true},
    {"included template not attached", R"({"children": [{"template": "Assets/Templates/Gone.prefab"}]})",
     "/children/0/template: the template Assets/Templates/Gone.prefab is not loaded", true},
    {"override value of the wrong type",
     R"({"template": "Assets/Templates/Element/Frame.prefab",
         "overrides": [{"path": "Title/Label", "type": "IncludeTestLabel", "text": 5}]})",
     "/overrides/0/text: expected a string, got the number 5", false},
    {"override field unknown",
     R"({"template": "Assets/Templates/Element/Frame.prefab",
         "overrides": [{"path": "Title/Label", "type": "IncludeTestLabel", "txt": "a"}]})",
     "/overrides/0/txt: unknown field \"txt\" of IncludeTestLabel", false},
    {"field without a type",
     R"({"template": "Assets/Templates/Element/Frame.prefab", "overrides": [{"path": "Title/Label", "text": "a"}]})",
     "/overrides/0/text: unknown key \"text\" of an override", false},
    {"override without a path",
     R"({"template": "Assets/Templates/Element/Frame.prefab", "overrides": [{"active": false}]})",
     "/overrides/0: an override needs a \"path\" string", false},
    {"overrides without a template", R"({"overrides": []})", "/overrides: \"overrides\" needs a \"template\"", false},
    {"template and model",
     R"({"template": "Assets/Templates/Element/Frame.prefab", "model": "Assets/Models/Box.glb"})",
     "/model: an object built from a template", false},
    {"template not an address", R"({"children": [{"template": ""}]})",
     "/children/0/template: \"template\" must be the address of a template", false},
};

TEST_F(PrefabIncludeTest, BadIncludesAreOneErrorNamingFileAndPlace) {
  ExpectErrors();
  // Serves as parent for the failed builds, so that a half-built tree left behind would show as
  // its child.
  GameObject* holder = GameObject::Create("holder");
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.what);
    // Empties the log for each row, because the count below must come from this row alone.
    log.Clear();
    std::string error;
    const std::shared_ptr<Prefab> prefab = Prefab::Parse(c.text, "Pause.prefab", error);
    if (!c.parses) {
      EXPECT_EQ(prefab, nullptr);
      EXPECT_THAT(error, HasSubstr("Pause.prefab: " + std::string(c.reason)));
      continue;
    }
    ASSERT_NE(prefab, nullptr) << error;
    // The result is not checked, because one row includes a template other than the frame and is
    // meant to be built with it missing.
    prefab->AttachTemplate(kFrameAddress, frame_);
    EXPECT_EQ(prefab->Instantiate(&holder->transform()), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0].Text, HasSubstr("Pause.prefab: " + std::string(c.reason)));
    EXPECT_EQ(holder->transform().childCount(), 0);
    // Gives a leftover component a frame in which to wake before the log is checked.
    StepFrames(1);
    EXPECT_THAT(Awakes(), IsEmpty());
  }
}

TEST_F(PrefabIncludeTest, StoreLoadsIncludedTemplatesWithTheTemplate) {
  std::string error;
  // Menu reaches the frame by two ways, directly and through Pause, so a file met twice must not
  // be taken for a cycle.
  const auto menu = LoadThroughStore("Assets/Templates/Menu.prefab", error);
  ASSERT_NE(menu, nullptr) << error;
  EXPECT_TRUE(menu->HasAllTemplates());
  // The load was released inside the helper, so these counts show that menu alone keeps its
  // includes alive.
  EXPECT_EQ(store_->InFlight(), 0u);
  EXPECT_EQ(store_->Resident(), 0u) << "included templates are held by the template, not by loads";
  GameObject* go = menu->Instantiate();
  ASSERT_NE(go, nullptr);
  // The first node has no name and takes the included root's, "Pause"; the second gives its own.
  EXPECT_THAT(ChildNames(go), ElementsAre("Pause", "Bare"));
  ASSERT_NO_FATAL_FAILURE(ExpectPause(At(go, "Pause")));
  EXPECT_EQ(TitleOf(At(go, "Bare"))->text, "Title");
}

TEST_F(PrefabIncludeTest, StoreFailsCyclesAndMissingIncludesNamingTheChain) {
  ExpectErrors();
  // Each message wraps the one below it. For Outer it names Middle as the template that failed,
  // then Middle's own message names Gone, and the innermost part gives the cause. For Top just the
  // kind of error is compared, not which chain it names.
  const struct {
    const char* address;
    const char* reason;
  } cases[] = {
      {"Assets/Templates/Loop/A.prefab",
       "a cycle of included templates: Assets/Templates/Loop/A.prefab -> Assets/Templates/Loop/B.prefab -> "
       "Assets/Templates/Loop/A.prefab"},
      {"Assets/Templates/Loop/Self.prefab",
       "Self.prefab: its template Assets/Templates/Loop/Self.prefab did not load: a cycle of included templates: "
       "Assets/Templates/Loop/Self.prefab -> Assets/Templates/Loop/Self.prefab"},
      {"Assets/Templates/Loop/Top.prefab", "a cycle of included templates"},
      {"Assets/Templates/Outer.prefab",
       "Outer.prefab: its template Assets/Templates/Middle.prefab did not load: Middle.prefab: its template "
       "Assets/Templates/Gone.prefab did not load: not in the address map: Assets/Templates/Gone.prefab"},
      {"Assets/Templates/Dressed.prefab",
       "Dressed.prefab: its template Assets/Templates/Hat.prefab did not load: Hat.prefab: its model "
       "Assets/Models/Gone.glb did not load"},
      {"Assets/Templates/Bent.prefab", "its template Assets/Templates/Broken.prefab did not load: Broken.prefab: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    log.Clear();
    std::string error;
    EXPECT_EQ(LoadThroughStore(c.address, error), nullptr);
    EXPECT_THAT(error, HasSubstr(c.reason));
    // A failure deep in the chain must give one line for the whole load and not one for each file
    // it passes through. The line is the returned error with a fixed beginning.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text, "Asset load failed: " + error);
  }
  // Failed loads, cycles included, must leave nothing pending and nothing held.
  EXPECT_EQ(store_->InFlight(), 0u);
  EXPECT_EQ(store_->Resident(), 0u);
}

TEST_F(PrefabIncludeTest, SceneFileIncludesTemplates) {
  Scene scene("Level", 3);
  std::string error;
  // Nothing is awaited here: when the call returns, the popup has to be complete, including the
  // frame that Pause itself includes.
  ASSERT_TRUE(BuildSceneFromJson(scene, R"({"objects": [
      {"name": "GameSystem", "components": [{"type": "IncludeTestPointer", "label": "Popup/Second/Title/Label"}]},
      {"template": "Assets/Templates/Popup/Pause.prefab", "name": "Popup", "active": false,
       "overrides": [{"path": "Second/Title/Label", "type": "IncludeTestLabel", "text": "Level_Title"}]}]})",
                                 "Level.scene", error))
      << error;
  ASSERT_EQ(scene.GetRootGameObjects().size(), 2u);
  // TitleOf does not check for null, so the path is confirmed before the helper is used on it.
  ASSERT_NE(At(scene.GetRootGameObjects()[1], "Second/Title/Label"), nullptr);
  GameObject* popup = scene.GetRootGameObjects()[1];
  EXPECT_EQ(popup->name, "Popup");
  EXPECT_FALSE(popup->activeSelf());
  // The override reaches through two includes, from the scene into Pause and on into its second
  // frame. First keeps the text that Pause's own override gave it.
  EXPECT_EQ(TitleOf(At(popup, "Second"))->text, "Level_Title");
  EXPECT_EQ(TitleOf(At(popup, "First"))->text, "Pause_Title");
  // GameSystem comes before the popup in the file, so its reference leads to something built
  // later, under another root.
  EXPECT_EQ(scene.GetRootGameObjects()[0]->GetComponent<IncludePointer>()->label.Get(), TitleOf(At(popup, "Second")));

  Scene broken("Level", 3);
  EXPECT_FALSE(BuildSceneFromJson(broken, R"({"objects": [{"template": "Assets/Templates/Loop/A.prefab"}]})",
                                  "Level.scene", error));
  // A scene's message lists the chain without the words "did not load" that the store's errors
  // carry.
  EXPECT_THAT(error, HasSubstr("Level.scene: its template Assets/Templates/Loop/A.prefab: "));
  EXPECT_THAT(error, HasSubstr("a cycle of included templates: Assets/Templates/Loop/A.prefab -> "
                               "Assets/Templates/Loop/B.prefab -> Assets/Templates/Loop/A.prefab"));
  EXPECT_FALSE(BuildSceneFromJson(broken, R"({"objects": [{"template": "Assets/Templates/Outer.prefab"}]})",
                                  "Level.scene", error));
  EXPECT_THAT(error, HasSubstr("Level.scene: its template Assets/Templates/Outer.prefab: Outer.prefab: its template "
                               "Assets/Templates/Middle.prefab: Middle.prefab: its template "
                               "Assets/Templates/Gone.prefab: not in the address map"));
}

}  // namespace
