// The treasure box's prize icon: "i" + the reward's dog or decoration asset, from the
// pool, at the box's item anchor, one at a time; on a small address map and on the box
// the game ships.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "content/DogTable.h"
#include "content/ItemTable.h"
#include "content/PoolSystem.h"
#include "content/ResourceStation.h"
#include "content/RewardTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "run/Treasure.h"
#include "ui/data/UIGameFixture.h"

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Transform;
using game::PoolSystem;
using game::Treasure;
using ::testing::HasSubstr;

// Asks a treasure box for a reward's icon with ReplaceItem, lets the load run for a few frames,
// then checks what hangs at the anchor. Most tests use a small in-memory map with known names, so
// expected icons can be written out; the last one walks the shipped tables and box. The box, its
// ItemModel handle and the pool share the icon instances, so tests also look at the pool's idle
// lists and handed-out count to see where a replaced icon went.
class TreasureTest : public game_test::UIGameFixture {
 protected:
  // Rewards: 1 a dog, 2 a decoration, 3 of a type that is neither. The bare "i" icon is
  // there so that a request for it can be seen.
  void OpenSmallMap() {
    // Type picks the table in which RewardID is looked up, and the Asset found there names the
    // icon: reward 2 goes from Hat to Head_Hat to iHead_Hat. Key and Asset differ for the hat, so
    // using the key by mistake would ask for iHat, which has no template. Type 7 finds no asset
    // and leaves the bare prefix.
    Add("Assets/Table/RewardTable.json", R"({"1": {"Distance": 50, "RewardID": "Shiba", "Type": 0},
        "2": {"Distance": 80, "RewardID": "Hat", "Type": 1}, "3": {"Distance": 90, "RewardID": "Hat", "Type": 7}})");
    Add("Assets/Table/DogTable.json", R"({"Shiba": {"Asset": "Shiba", "ItemAsset": "_S"}})");
    Add("Assets/Table/ItemTable.json", R"({"Hat": {"Asset": "Head_Hat", "Type": 0}})");
    for (const char* icon : {"iShiba", "iHead_Hat", "i"}) {
      Add(std::string("Assets/Templates/Icon3D/") + icon + ".prefab", Template(icon, R"(, "position": [0, 4, 0])"));
    }
    Open().SetLockstep(true);
  }

  // A box away from the origin with its anchor.
  Treasure* MakeBox() {
    GameObject* box = GameObject::Create("Box");
    box->transform().SetPosition({0, 1, 20});
    GameObject* anchor = GameObject::Create("Anchor");
    anchor->transform().SetParent(&box->transform(), false);
    anchor->transform().SetLocalPosition({0, 0.8f, 0});
    // The offset and the scale make a wrong parenting visible. The anchor is at (0, 1.8, 20) in
    // the world, so an icon at the origin that kept its world pose would get local position (0,
    // -3.6, -40) and scale 2 instead of 0 and 1.
    anchor->transform().SetLocalScale(glm::vec3(0.5f));
    Treasure* treasure = box->AddComponent<Treasure>();
    treasure->TransformItem = &anchor->transform();
    return treasure;
  }

  // Counts frames without checking that a load has ended, so it relies on the lockstep mode that
  // both ways of opening the map turn on.
  void Settle() { StepFrames(6); }

  static void ExpectShown(const Treasure& box, const std::string& name) {
    const Handle<GameObject> icon = box.ItemModel;
    ASSERT_TRUE(icon) << name;
    EXPECT_EQ(icon->name, name);
    EXPECT_TRUE(icon->activeSelf()) << name;
    EXPECT_EQ(icon->transform().parent(), box.TransformItem.Get()) << name;
    EXPECT_EQ(icon->transform().localPosition(), glm::vec3(0.0f)) << name;
    EXPECT_EQ(icon->transform().localScale(), glm::vec3(1.0f)) << name;
    // The quaternion takes w first, so this is the identity rotation.
    EXPECT_EQ(icon->transform().localRotation(), glm::quat(1, 0, 0, 0)) << name;
    // Exactly one child: a replaced icon must have left the anchor, not merely been hidden under
    // it.
    EXPECT_EQ(box.TransformItem->childCount(), 1) << name;
  }
};

TEST_F(TreasureTest, ShowsTheIconOfTheRewardsDogOrDecoration) {
  OpenSmallMap();
  struct Case {
    const char* key;
    const char* icon;
  };
  for (const Case& c : {Case{"1", "iShiba"}, Case{"2", "iHead_Hat"}, Case{"3", "i"}}) {
    // Each case gets its own box, so no icon has to be replaced and the earlier ones stay handed
    // out.
    Treasure* box = MakeBox();
    box->ReplaceItem(c.key);
    Settle();
    ExpectShown(*box, c.icon);
  }
}

TEST_F(TreasureTest, OneIconAtATimeAndAReplacedOneGoesBackToThePool) {
  OpenSmallMap();
  Treasure* box = MakeBox();
  box->ReplaceItem("2");
  Settle();
  const Handle<GameObject> hatIcon = box->ItemModel;
  ASSERT_TRUE(hatIcon);

  box->ReplaceItem("1");
  // Checked before any frame is stepped, so the old icon must go back inside the call itself, not
  // when the new one arrives.
  EXPECT_FALSE(hatIcon->activeSelf()) << "given back before the next one is asked for";
  // A newer call while the dog's icon loads: the hat's pooled icon comes back at once,
  // and the dog's, once it arrives, goes to the pool instead of into the box.
  box->ReplaceItem("2");
  Settle();
  ExpectShown(*box, "iHead_Hat");
  // The same handle as before shows that the pooled hat was reused and no second one made.
  EXPECT_EQ(box->ItemModel, hatIcon);
  const PoolSystem::Instances* dogIcons = PoolSystem::Instance()->IdleList("iShiba");
  ASSERT_NE(dogIcons, nullptr);
  EXPECT_EQ(dogIcons->size(), 1u);
  // Only the hat in the box is still out; a dog icon dropped without being returned would make
  // this 2.
  EXPECT_EQ(PoolSystem::Instance()->HandedOutCount(), 1u);
}

TEST_F(TreasureTest, AnEmptyKeyLeavesTheBoxAsItIs) {
  OpenSmallMap();
  Treasure* box = MakeBox();
  box->ReplaceItem("2");
  Settle();
  const Handle<GameObject> shown = box->ItemModel;
  // An empty key is not a request to clear the box: the icon on show is neither returned nor
  // exchanged.
  box->ReplaceItem("");
  Settle();
  EXPECT_EQ(box->ItemModel, shown);
  ExpectShown(*box, "iHead_Hat");
}

TEST_F(TreasureTest, AnIconPooledElsewhereSitsAtTheAnchorOnTheBoxesLayer) {
  OpenSmallMap();
  auto elsewhere = Start(PoolSystem::Instance()->GetInstance(game::eBundle::Icon3D, "iShiba",
                                                             game::sFileExtension::Template));
  ASSERT_TRUE(Finish(elsewhere));
  const Handle<GameObject> icon = *elsewhere->value;
  // Root and child both get a foreign layer, so setting the layer on the root alone would not be
  // enough.
  icon->layer = 9;
  icon->transform().GetChild(0)->gameObject().layer = 9;
  icon->transform().SetPosition({-30, 7, 3});
  // The icon goes back with its layer and position still changed, so the box must set them again
  // when it takes the icon.
  PoolSystem::Instance()->Recover(icon);

  Treasure* box = MakeBox();
  box->gameObject().layer = 2;
  box->TransformItem->gameObject().layer = 2;
  box->ReplaceItem("1");
  Settle();
  // The layer checks below mean something only if this is the very instance altered above, not a
  // fresh one.
  EXPECT_EQ(box->ItemModel, icon);
  ExpectShown(*box, "iShiba");
  EXPECT_EQ(icon->layer, 2);
  EXPECT_EQ(icon->transform().GetChild(0)->gameObject().layer, 2);
}

TEST_F(TreasureTest, AKeyTheRewardTableLacksLogsAndAsksForNothing) {
  OpenSmallMap();
  Treasure* box = MakeBox();
  box->ReplaceItem("99");
  Settle();
  EXPECT_FALSE(box->ItemModel);
  // The small map does have an icon named by the bare prefix, so a lookup that went on after the
  // missing reward could load it unnoticed; no idle list for it may exist.
  EXPECT_EQ(PoolSystem::Instance()->IdleList("i"), nullptr);
  // Exactly one error is expected, so a second message from a later step would fail here.
  EXPECT_THAT(Errors(), ::testing::ElementsAre(HasSubstr("no reward 99 in the reward table")));
  AllowError("no reward 99");
}

TEST_F(TreasureTest, TheShippedBoxShowsTheIconAtItsAnchor) {
  OpenGameCatalog().SetLockstep(true);
  auto rewardTable = Start(game::ResourceStation::LoadJson<game::RewardTable>());
  auto itemTable = Start(game::ResourceStation::LoadJson<game::ItemTable>());
  auto dogTable = Start(game::ResourceStation::LoadJson<game::DogTable>());
  ASSERT_TRUE(Finish(rewardTable) && Finish(itemTable) && Finish(dogTable));
  // Refers into the loaded value, so rewardTable has to stay alive until the loop below is done.
  const game::RewardTable& rewards = **rewardTable->value;
  // An empty table would let the loop below pass without checking anything.
  ASSERT_GT(rewards.Count(), 0);

  auto loaded = Start(PoolSystem::Instance()->GetInstance(game::eBundle::Treasure, "Treasure",
                                                          game::sFileExtension::Template));
  ASSERT_TRUE(Finish(loaded));
  // Two things can be absent: the result of the load, and the object its handle points to.
  ASSERT_TRUE(loaded->value && *loaded->value) << loaded->error;
  GameObject* chest = loaded->value->Get();
  Treasure* box = chest->GetComponent<Treasure>();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->TransformItem);
  EXPECT_EQ(box->TransformItem->gameObject().name, "ItemAnchor");
  EXPECT_TRUE(box->TransformItem->IsChildOf(chest->transform()));

  for (const std::string& key : rewards.GetListID()) {
    // One box serves all the keys, so each pass also replaces the icon of the pass before.
    box->ReplaceItem(key);
    Settle();
    // The expected name comes from the game's own naming function, so this shows that each shipped
    // reward's icon loads and sits properly; the naming rule itself is checked against written-out
    // names on the small map.
    ExpectShown(*box, Treasure::IconName(rewards, **itemTable->value, **dogTable->value, key));
  }
}

}  // namespace
