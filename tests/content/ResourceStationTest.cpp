/*
 * Runs asset loads against a temporary folder and checks what is addressed, cached, logged and
 * instantiated. A test lists its files with Add or AddEntry, and Open then writes the address map
 * and creates the store, so an entry added later would not be in that map. Start runs a task up to
 * its first wait: an outcome already done at that point needed no frame, while others are stepped
 * to their end by Finish or StepUntil. The pools are reached through static calls and outlive a
 * test body, so the fixture resets them before and after each test. Error lines pile up in the log
 * until a test clears it, which is why several tests clear it between steps.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "content/AtlasStation.h"
#include "content/ResourceStation.h"
#include "content/data/ContentFixture.h"
#include "platform/assets/Asset.h"
#include "platform/assets/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace game {
namespace {

using content_test::Completed;
using engine::GameObject;
using engine::Handle;
using engine::Prefab;
using engine::Transform;
using ::testing::ElementsAre;

// A 2x2 RGBA PNG.
constexpr unsigned char kPng2x2[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49,
    0x49, 0x09, 0x78, 0x9c, 0x51, 0x17, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Adds one helper for the test that needs templates in memory, with no store or address map behind
// them.
class ResourceStationTest : public content_test::ContentFixture {
 protected:
  // Parses the fixture's template text directly and sets the name by hand, since the caching test
  // looks templates up by that name. It uses EXPECT rather than ASSERT because ASSERT needs a
  // function that returns void; a failed parse is recorded and null is returned.
  static std::shared_ptr<Prefab> MakeTemplate(const std::string& name) {
    std::string error;
    std::shared_ptr<Prefab> prefab = Prefab::Parse(Template(name), name + ".prefab", error);
    EXPECT_TRUE(prefab) << error;
    if (prefab) prefab->name = name;
    return prefab;
  }
};

// A key joins category and file name with an underscore, and the extension goes into the address
// alone. Sound with Jump gives the key Sound_Jump but the address Assets/Music/Sound/Jump.wav, so
// a folder cannot be worked out from the category name. Two keys may also lead to one file, as the
// UIAtlas and DogAtlas rows show, and that file can then be cached twice.
TEST_F(ResourceStationTest, KeysCarryTheCategoryAndAddressesTheFolderAndExtension) {
  const struct {
    eBundle Bundle;
    const char* Name;
    const char* Extension;
    const char* Key;
    const char* Address;
  } cases[] = {
      {eBundle::Dogs, "Shiba", sFileExtension::Template, "Dogs_Shiba", "Assets/Templates/Dogs/Shiba.prefab"},
      {eBundle::StreetBlocks, "Map01", sFileExtension::Template, "StreetBlocks_Map01",
       "Assets/Templates/StreetBlocks/Map01.prefab"},
      // The three atlas categories share a folder but not their keys.
      {eBundle::UIAtlas, "UIAtlas", sFileExtension::Atlas, "UIAtlas_UIAtlas", "Assets/Atlases/UIAtlas.atlas"},
      {eBundle::DogAtlas, "UIAtlas", sFileExtension::Atlas, "DogAtlas_UIAtlas", "Assets/Atlases/UIAtlas.atlas"},
      // A file name may hold a sub-path.
      {eBundle::DataObject, "AnimationCurve/AnimationCurve", sFileExtension::DataObject,
       "DataObject_AnimationCurve/AnimationCurve", "Assets/Data/AnimationCurve/AnimationCurve.asset"},
      {eBundle::Table, "DogTable", sFileExtension::Json, "Table_DogTable", "Assets/Table/DogTable.json"},
      {eBundle::BGM, "Home", sFileExtension::Mp3, "BGM_Home", "Assets/Music/BGM/Home.mp3"},
      {eBundle::Sound, "Jump", sFileExtension::Wav, "Sound_Jump", "Assets/Music/Sound/Jump.wav"},
      {eBundle::Font, "FZHei", sFileExtension::Ttf, "Font_FZHei", "Assets/Font/FZHei.ttf"},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, as the checks are the same for each row.
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(ResourceStation::Key(c.Bundle, c.Name), c.Key);
    EXPECT_EQ(ResourceStation::Address(c.Bundle, c.Name, c.Extension), c.Address);
  }
}

// Up to 100 objects are cached in one go, and the routine still waits one frame when there was
// something to cache: 100 gives {100, 100}, while 0 ends at once with {0}. With 101 objects the
// first half is 101 / 2 = 50, the other 51 follow in the next frame, and one more frame passes
// before the end, giving {50, 101, 101}.
TEST_F(ResourceStationTest, CachingSplitsOverTwoFramesAbove100Objects) {
  const struct {
    int Objects;
    std::vector<int> CachedPerFrame;  // after the start, then after each frame until the routine ends
  } cases[] = {
      {0, {0}},
      {100, {100, 100}},
      {101, {50, 101, 101}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Objects);
    // The cases reuse the names Block0, Block1 and so on. Without a reset the 101 case would find
    // the 100 templates of the case before it and its first count would be wrong.
    ResourceStation::ResetInstance();
    std::vector<std::shared_ptr<engine::Asset>> objects;
    for (int i = 0; i < c.Objects; ++i) objects.push_back(MakeTemplate("Block" + std::to_string(i)));
    // Counts by looking up each name under the category, so it measures what a caller can find and
    // not the size of the pool.
    const auto cached = [&] {
      int n = 0;
      for (const auto& o : objects) n += ResourceStation::GetTemplateFromPool(eBundle::StreetBlocks, o->name) ? 1 : 0;
      return n;
    };

    auto run = Start(Completed(ResourceStation::CacheAllTemplate(eBundle::StreetBlocks, objects)));
    // Taken before a frame is stepped: Start has already run the routine to its first wait, so
    // this sample is the work of the first slice.
    std::vector<int> seen = {cached()};
    // The limit of five samples keeps a routine that does not end from hanging the test; the check
    // on done below then fails instead.
    while (!run->done && seen.size() < 5) {
      StepFrames(1);
      seen.push_back(cached());
    }
    EXPECT_TRUE(run->done);
    EXPECT_EQ(seen, c.CachedPerFrame);
  }
}

// Both preloads are started before a frame is stepped, so they overlap. The lookups then show that
// a category's sub-folders are included and that other categories stay out of the pool.
TEST_F(ResourceStationTest, TemplatePreloadCachesOnlyItsCategoryAndKeepsItResident) {
  Add("Assets/Templates/Dogs/Shiba.prefab", Template("Shiba"));
  Add("Assets/Templates/Dogs/Puppies/Corgi.prefab", Template("Corgi"));
  Add("Assets/Templates/Decorate/Hat.prefab", Template("Hat"));
  Add("Assets/Table/DogTable.json", R"({"Default": {"Asset": "Shiba"}})");
  Open();

  // Two categories at once, as the boot does; the table folder holds no templates.
  auto dogs = Start(Completed(ResourceStation::PreLoadAllTemplate(eBundle::Dogs)));
  auto tables = Start(Completed(ResourceStation::PreLoadAllTemplate(eBundle::Table)));
  // Waits for both in one condition, because nothing here fixes which of the two ends first.
  ASSERT_TRUE(StepUntil([&] { return dogs->done && tables->done; }));
  EXPECT_EQ(dogs->error, "");
  EXPECT_TRUE(ResourceStation::GetTemplateFromPool(eBundle::Dogs, "Shiba"));
  EXPECT_TRUE(ResourceStation::GetTemplateFromPool(eBundle::Dogs, "Corgi"));  // from a sub-folder
  EXPECT_FALSE(ResourceStation::GetTemplateFromPool(eBundle::Decorate, "Hat"));
  EXPECT_FALSE(ResourceStation::GetTemplateFromPool(eBundle::Table, "DogTable"));
  // Four files are listed and three are still loaded after the preloads have ended, so the loaded
  // files are held and not dropped with the routines.
  EXPECT_EQ(store->Resident(), 3u);

  // An instance of a preloaded template needs no load.
  auto corgi = Start(ResourceStation::LoadInstance(eBundle::Dogs, "Corgi", sFileExtension::Template));
  // Done straight after Start means that the routine did not wait for a frame.
  ASSERT_TRUE(corgi->done);
  EXPECT_EQ(store->InFlight(), 0u);
  // Two separate checks: the outcome is set when the task did not throw, and the handle inside it
  // must still lead to an object.
  ASSERT_TRUE(corgi->value && corgi->value->Get());
  EXPECT_EQ(corgi->value->Get()->name, "Corgi");
}

// The pool key is built from the category that was asked for, not from the atlas itself.
// Preloading the shared folder as UIAtlas therefore files DogAtlas.atlas under UIAtlas_DogAtlas,
// and a later DogAtlas request, which looks for DogAtlas_DogAtlas, does not find it.
TEST_F(ResourceStationTest, AtlasPreloadCachesEveryAtlasUnderTheUIKey) {
  ExpectErrors();
  // The length is passed because the image data contains zero bytes, and a string built from the
  // pointer alone would stop at the first of them.
  const std::string png(reinterpret_cast<const char*>(kPng2x2), sizeof kPng2x2);
  Add("Assets/Atlases/Atlas.png", png);
  Add("Assets/Atlases/UIAtlas.atlas",
      R"({"texture": "Atlas.png", "sprites": [{"name": "Coin", "rect": [0, 0, 1, 1]}]})");
  Add("Assets/Atlases/DogAtlas.atlas",
      R"({"texture": "Atlas.png", "sprites": [{"name": "Shiba", "rect": [1, 1, 1, 1]}]})");
  Open();

  auto preload = Start(Completed(ResourceStation::PreLoadAllAsset<engine::SpriteAtlas>(eBundle::UIAtlas)));
  ASSERT_TRUE(Finish(preload));
  EXPECT_TRUE(ResourceStation::GetAssetFromPool<engine::SpriteAtlas>("UIAtlas_UIAtlas"));
  EXPECT_TRUE(ResourceStation::GetAssetFromPool<engine::SpriteAtlas>("UIAtlas_DogAtlas"));
  EXPECT_THAT(Errors(), ElementsAre());  // the image beside the atlases was not taken for one
  // Three files are listed but two stay loaded, so the image is not held as an asset in its own
  // right.
  EXPECT_EQ(store->Resident(), 2u);

  AtlasStation::Initialize();
  auto coin = Start(AtlasStation::GetSprite(eBundle::UIAtlas, "Coin"));
  ASSERT_TRUE(coin->done);
  // The outer value is unset when the task threw; a null inside it means that no sprite of that
  // name was found.
  ASSERT_TRUE(coin->value && *coin->value);
  EXPECT_EQ((*coin->value)->name, "Coin");

  // The dog atlas was cached only under the UI key: the first request misses and loads it.
  auto first = Start(AtlasStation::GetSprite(eBundle::DogAtlas, "Shiba"));
  EXPECT_FALSE(first->done);
  // Both lines are written before the first wait, while the load is still running: the lookup
  // reports its miss, then the load reports what it is about to fetch.
  EXPECT_THAT(Errors(),
              ElementsAre("key = DogAtlas_DogAtlas  is NOT EXIST!!!", "DogAtlas,asset key = DogAtlas_DogAtlas"));
  ASSERT_TRUE(Finish(first));
  ASSERT_TRUE(first->value && *first->value);
  EXPECT_EQ((*first->value)->name, "Shiba");

  // Later requests hit the cache without touching the store.
  log.Clear();
  auto again = Start(AtlasStation::GetSprite(eBundle::DogAtlas, "Shiba"));
  // The atlas is cached but has no sprite of this name. That is an ordinary null result, with no
  // error line, no load and no exception.
  auto missing = Start(AtlasStation::GetSprite(eBundle::DogAtlas, "Corgi"));
  ASSERT_TRUE(again->done && missing->done);
  EXPECT_EQ(store->InFlight(), 0u);
  EXPECT_EQ(*again->value, *first->value);
  EXPECT_EQ(*missing->value, nullptr);
  EXPECT_THAT(Errors(), ElementsAre());
}

// LoadAsset looks in the pool first, and on a miss it loads the file and stores the result under
// its key. The number of error lines tells the paths apart: a hit writes none, a single load that
// misses writes two, and a failed load adds the store's own line as a third.
TEST_F(ResourceStationTest, AssetLoadsCacheTheirResultAndRetryFailures) {
  ExpectErrors();
  // These few bytes are enough for the load to succeed, so the test needs no real sound file.
  Add("Assets/Music/Sound/Jump.wav", "RIFF");
  Add("Assets/Music/Sound/Land.wav", "RIFF");
  Open();

  auto jump = Start(ResourceStation::LoadAsset<engine::AudioClip>(eBundle::Sound, "Jump", sFileExtension::Wav));
  ASSERT_TRUE(Finish(jump));
  ASSERT_TRUE(jump->value && *jump->value);
  EXPECT_THAT(Errors(), ElementsAre("key = Sound_Jump  is NOT EXIST!!!", "Sound,asset key = Sound_Jump"));

  // One after the other; a miss writes only the lookup's line.
  log.Clear();
  // Names and extensions are paired by position, and the results come back in the order of the
  // names. Jump is already cached from the step above, so Land is the one miss.
  auto both = Start(ResourceStation::LoadAssets<engine::AudioClip>(eBundle::Sound, {"Jump", "Land"},
                                                                   {sFileExtension::Wav, sFileExtension::Wav}));
  ASSERT_TRUE(Finish(both));
  ASSERT_TRUE(both->value);
  ASSERT_EQ(both->value->size(), 2u);
  // Equal pointers show that the cached clip was returned and not a second copy of it.
  EXPECT_EQ((*both->value)[0], *jump->value);
  ASSERT_TRUE((*both->value)[1]);
  EXPECT_EQ((*both->value)[1]->name, "Land");
  EXPECT_THAT(Errors(), ElementsAre("key = Sound_Land  is NOT EXIST!!!"));
  // An entry of another type reads as none, silently.
  log.Clear();
  EXPECT_EQ(ResourceStation::GetAssetFromPool<engine::TextAsset>("Sound_Land"), nullptr);
  EXPECT_THAT(Errors(), ElementsAre());

  // A file that does not load is not cached: each request tries again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    log.Clear();
    auto gone = Start(ResourceStation::LoadAsset<engine::AudioClip>(eBundle::Sound, "Gone", sFileExtension::Wav));
    ASSERT_TRUE(Finish(gone));
    // A failed load is not an exception here: the task ends normally with a null clip, so the
    // outer value is set.
    ASSERT_TRUE(gone->value);
    EXPECT_EQ(*gone->value, nullptr);
    const std::vector<std::string> errors = Errors();
    // ASSERT stops the test before the lines below index a shorter list.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "key = Sound_Gone  is NOT EXIST!!!");
    EXPECT_THAT(errors[2], ::testing::HasSubstr("Assets/Music/Sound/Gone.wav"));  // the store's line
  }
}

// The single load gives back the very clip that the preload put in the pool, and logs nothing on
// the way.
TEST_F(ResourceStationTest, AnAssetAskedForWhileItsCategoryPreloadsWaitsForThePreloadInsteadOfMissing) {
  Add("Assets/Music/Sound/Jump.wav", "RIFF");
  Add("Assets/Music/Sound/Land.wav", "RIFF");
  Open();

  auto preload = Start(Completed(ResourceStation::PreLoadAllAsset<engine::AudioClip>(eBundle::Sound)));
  // Already true before a frame has passed, so the mark is set ahead of the preload's first wait.
  // A load started in the same frame depends on that to know that it should wait.
  ASSERT_TRUE(ResourceStation::IsPreloading(eBundle::Sound));
  // Asked for on the preload's first frame, before the batch has landed.
  auto jump = Start(ResourceStation::LoadAsset<engine::AudioClip>(eBundle::Sound, "Jump", sFileExtension::Wav));
  EXPECT_FALSE(jump->done);
  ASSERT_TRUE(Finish(jump));
  // The preload is not stepped on its own; it has ended by the time the single load has.
  EXPECT_TRUE(preload->done);
  EXPECT_FALSE(ResourceStation::IsPreloading(eBundle::Sound));
  ASSERT_TRUE(jump->value && *jump->value);
  EXPECT_EQ(*jump->value, ResourceStation::GetAssetFromPool<engine::AudioClip>("Sound_Jump"));
  EXPECT_THAT(Errors(), ElementsAre());  // no miss was reported
}

// Compares the ways to get a template. Load goes to the store each time, LoadAsset takes the
// pooled one when there is one, and LoadInstance and the typed Load create an object from it. The
// last two differ in placement: LoadInstance keeps the template's position relative to the parent,
// while the typed Load sets a position and rotation in the world.
TEST_F(ResourceStationTest, TemplateLoadsAndInstances) {
  ExpectErrors();
  // The second argument is spliced in right after the name, so it has to start with a comma to
  // keep the JSON valid.
  Add("Assets/Templates/Element/Arrow.prefab", Template("Arrow", R"(, "position": [1, 2, 3])"));
  Add("Assets/Templates/Element/Ring.prefab", Template("Ring", R"(, "position": [1, 2, 3])"));
  Open();
  GameObject* parent = GameObject::Create("Parent");
  // The parent is both moved and turned so that local and world placement differ. With a parent at
  // the origin, the position and rotation checks below could not tell one from the other.
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  const Handle<Transform> parentHandle(&parent->transform());

  auto load = Start(ResourceStation::Load(eBundle::Element, "Arrow", sFileExtension::Template));
  ASSERT_TRUE(Finish(load));
  const std::shared_ptr<Prefab> arrow = *load->value;
  ASSERT_TRUE(arrow);
  // The overload taking a whole key reaches the same entry as the one taking category and name.
  EXPECT_EQ(ResourceStation::GetTemplateFromPool("Element_Arrow"), arrow);

  // Load always goes to the store; the cache keeps the first template.
  auto reload = Start(ResourceStation::Load(eBundle::Element, "Arrow", sFileExtension::Template));
  EXPECT_EQ(store->InFlight(), 1u);
  ASSERT_TRUE(Finish(reload));
  EXPECT_NE(*reload->value, arrow);
  EXPECT_EQ(ResourceStation::GetTemplateFromPool(eBundle::Element, "Arrow"), arrow);
  // Adding under a key that is taken changes nothing, so templates already handed out stay the
  // ones in the pool.
  ResourceStation::AddToTemplatePool("Element_Arrow", *reload->value);
  EXPECT_EQ(ResourceStation::GetTemplateFromPool(eBundle::Element, "Arrow"), arrow);
  auto cached = Start(ResourceStation::LoadAsset(eBundle::Element, "Arrow", sFileExtension::Template));
  ASSERT_TRUE(cached->done);
  EXPECT_EQ(*cached->value, arrow);

  // An instance keeps the template's local placement under its parent.
  auto instance =
      Start(ResourceStation::LoadInstance(eBundle::Element, "Arrow", sFileExtension::Template, parentHandle));
  ASSERT_TRUE(instance->done);
  GameObject* go = instance->value->Get();
  ASSERT_TRUE(go);
  EXPECT_EQ(go->transform().parent(), &parent->transform());
  // Compared exactly, without a tolerance, because the local position should be carried over and
  // not computed from the parent.
  EXPECT_EQ(go->transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_THAT(Errors(), ElementsAre());

  // Typed loads place the instance in the world; only the plain one reports a miss.
  auto ring = Start(ResourceStation::Load<Transform>(eBundle::Element, "Ring", sFileExtension::Template, parentHandle));
  EXPECT_THAT(Errors(), ElementsAre("Element, key = Element_Ring"));
  ASSERT_TRUE(Finish(ring));
  ASSERT_TRUE(ring->value && ring->value->Get());
  EXPECT_EQ((*ring->value)->parent(), &parent->transform());
  // With no placement given, the instance ends at the world origin, although its template says (1,
  // 2, 3) and its parent stands at (10, 0, 0).
  EXPECT_LT(glm::length((*ring->value)->position()), 1e-4f);
  // A quaternion and its negative are the same rotation, so the size of the dot product is
  // compared and not its sign; a value near 1 means equal. The first component is w, which makes
  // this the identity.
  EXPECT_GT(std::abs(glm::dot((*ring->value)->rotation(), glm::quat(1, 0, 0, 0))), 0.9999f);

  const glm::quat turn = Transform::EulerToQuat({0, 0, 30});
  auto placed = Start(ResourceStation::Load<Transform>(eBundle::Element, "Arrow", sFileExtension::Template,
                                                       glm::vec2(4, 5), turn, parentHandle));
  ASSERT_TRUE(placed->done);
  ASSERT_TRUE(placed->value && placed->value->Get());
  // The two-part position gets 0 for z: (4, 5) becomes (4, 5, 0) in the world, whatever the
  // parent's own placement.
  EXPECT_LT(glm::length((*placed->value)->position() - glm::vec3(4, 5, 0)), 1e-4f);
  EXPECT_GT(std::abs(glm::dot((*placed->value)->rotation(), turn)), 0.9999f);
  // Arrow was in the pool, so the list still holds just the line that Ring caused.
  EXPECT_THAT(Errors(), ElementsAre("Element, key = Element_Ring"));

  // An address that does not resolve: none from Load, the key stays a miss, and an
  // instance faults.
  log.Clear();
  auto gone = Start(ResourceStation::Load(eBundle::Element, "Gone", sFileExtension::Template));
  ASSERT_TRUE(Finish(gone));
  EXPECT_EQ(*gone->value, nullptr);
  EXPECT_EQ(ResourceStation::GetTemplateFromPool(eBundle::Element, "Gone"), nullptr);
  auto goneInstance = Start(ResourceStation::LoadInstance(eBundle::Element, "Gone", sFileExtension::Template));
  ASSERT_TRUE(Finish(goneInstance));
  // Unset because the task threw, unlike the Load above, which ended normally with a null
  // template.
  EXPECT_FALSE(goneInstance->value);
  EXPECT_THAT(goneInstance->error, ::testing::HasSubstr("Assets/Templates/Element/Gone.prefab"));
}

// The font name is cut down to its last path part, loses a trailing " SDF" and becomes an address:
// "Fonts & Materials/Baloo-Regular SDF" leads to Assets/Font/Baloo-Regular.ttf. The result comes
// back directly, with no frames to step. No font files are written, so what is checked is the path
// and face taken from the map.
TEST_F(ResourceStationTest, RichFontsComeFromTheAddressMapByTheirLastPathPart) {
  ExpectErrors();
  const std::string baloo = (Folder() / "fonts/Baloo.ttf").string();
  // The two entries cover both forms of location. An absolute path is used as it stands, with face
  // 0; a relative one is resolved against the map's folder, and the number after # is the face
  // index.
  AddEntry("Assets/Font/Baloo-Regular.ttf", {baloo});
  AddEntry("Assets/Font/GenJyuuGothic-P-Bold.ttf", {"fonts/Cjk.ttc#2"});
  Open();
  const struct {
    const char* Name;
    std::string Path;  // "" when there is no such font
    int Face;
  } cases[] = {
      {"Fonts & Materials/Baloo-Regular SDF", baloo, 0},
      {"Fonts & Materials/GenJyuuGothic-P-Bold SDF", (Folder() / "fonts/Cjk.ttc").string(), 2},
      {"Baloo-Regular", baloo, 0},
      {"Fonts & Materials/FZHei SDF", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    log.Clear();
    const std::shared_ptr<engine::FontAsset> font = ResourceStation::LoadRichFont(c.Name);
    if (c.Path.empty()) {
      EXPECT_EQ(font, nullptr);
      // The one error line names the address that was tried, which shows how the font name was
      // turned into it.
      EXPECT_THAT(Errors(), ElementsAre(::testing::HasSubstr("Assets/Font/FZHei.ttf")));
      continue;
    }
    ASSERT_TRUE(font);
    EXPECT_EQ(font->path, c.Path);
    EXPECT_EQ(font->faceIndex, c.Face);
    EXPECT_THAT(Errors(), ElementsAre());
  }
}

}  // namespace
}  // namespace game
