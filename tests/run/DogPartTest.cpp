// The dog's decorations: models from the pool on the model's joints, one per slot,
// named after the decoration and the current dog; on a small address map of two dogs,
// and on a dog model the game ships.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "content/DogTable.h"
#include "content/ItemTable.h"
#include "content/PoolSystem.h"
#include "content/ResourceStation.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "run/DogPart.h"
#include "ui/data/UIGameFixture.h"

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Transform;
using game::DogPart;
using game::PoolSystem;
using ::testing::HasSubstr;

// Drives DogPart through its slot setters and checks what ends up on the joints, in the recorded
// IDs and in the pool. A test opens an asset map, gets a dog, calls a setter and then steps
// frames, because a model arrives some frames after the call. The current dog in PlayerDataSystem
// is shared state that decides which model a decoration resolves to, so it has to be set before
// the setter runs. Most tests use the small map with hand-built dogs; the last one loads a dog
// from the game catalogue, whose joints are already wired.
class DogPartTest : public game_test::UIGameFixture {
 protected:
  // PlayerDataSystem is a singleton, so it is dropped on both sides of a test; otherwise the
  // current dog set by one test would choose the models of the next.
  void SetUp() override {
    UIGameFixture::SetUp();
    game::PlayerDataSystem::ResetInstance();
  }
  void TearDown() override {
    UIGameFixture::TearDown();
    game::PlayerDataSystem::ResetInstance();
  }

  // Two dogs, three decorations with a model for each dog and one (Ghost) without.
  // The models' templates carry a placement of their own, which wearing them overrides.
  void OpenSmallMap() {
    // A model's name is the item's Asset followed by the dog's ItemAsset: Hat on Shiba is
    // "Head_Hat" + "_S" = "Head_Hat_S", and on Husky "Head_Hat_H".
    Add("Assets/Table/DogTable.json", R"({"Shiba": {"Asset": "Shiba", "ItemAsset": "_S"},
                                          "Husky": {"Asset": "Husky", "ItemAsset": "_H"}})");
    Add("Assets/Table/ItemTable.json", R"({"Hat": {"Asset": "Head_Hat", "Type": 0},
        "Crown": {"Asset": "Head_Crown", "Type": 0}, "Cape": {"Asset": "Cloak_Cape", "Type": 1},
        "Ghost": {"Asset": "Head_Ghost", "Type": 0}})");
    // Crown and Cape have a model for Shiba alone, so a test that wears them needs Shiba as the
    // current dog. Ghost has a table row but no template, which gives the missing-model case.
    for (const char* model : {"Head_Hat_S", "Head_Hat_H", "Head_Crown_S", "Cloak_Cape_S"}) {
      // The position, turn and scale differ from the neutral values ExpectWornOn looks for, so a
      // model that kept its template's placement fails the check.
      Add(std::string("Assets/Templates/Decorate/") + model + ".prefab",
          Template(model, R"(, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2])"));
    }
    Open().SetLockstep(true);
    game::PlayerDataSystem::Instance().SetNowDog("Shiba");
  }

  // A dog away from the origin with its three joints, the head one turned.
  DogPart* MakeDog(const std::string& name) {
    // With the dog off the origin and the head joint offset and turned, a model placed in world
    // space instead of relative to its joint would not end up with a zero local position and no
    // local rotation.
    GameObject* dog = GameObject::Create(name);
    dog->transform().SetPosition({5, 1, -2});
    GameObject* head = GameObject::Create("JointHead");
    head->transform().SetParent(&dog->transform(), false);
    head->transform().SetLocalPosition({0, 0.5f, 0.4f});
    head->transform().SetLocalEulerAngles({-20, 0, 0});
    GameObject* cloak = GameObject::Create("JointCloak");
    cloak->transform().SetParent(&dog->transform(), false);
    GameObject* body = GameObject::Create("JointBody");
    body->transform().SetParent(&dog->transform(), false);
    DogPart* part = dog->AddComponent<DogPart>();
    // The component is added to a bare object, so its joint handles are filled in by hand before a
    // setter is called.
    part->TransformJoinHead = &head->transform();
    part->TransformJoinCloak = &cloak->transform();
    part->TransformJoinBody = &body->transform();
    return part;
  }

  // Frames enough for the tables and a model to land (lockstep: one frame per load).
  void Settle() { StepFrames(6); }

  // The ASSERT leaves only this helper when the handle is empty, which protects the dereferences
  // below; the calling test carries on. The placement is compared exactly, as it should be
  // assigned rather than computed, and glm::quat takes w first, so (1, 0, 0, 0) is no rotation.
  static void ExpectWornOn(const Handle<GameObject>& model, const Transform* joint, const std::string& name) {
    ASSERT_TRUE(model) << name;
    EXPECT_EQ(model->name, name);
    EXPECT_TRUE(model->activeSelf()) << name;
    EXPECT_EQ(model->transform().parent(), joint) << name;
    EXPECT_EQ(model->transform().localPosition(), glm::vec3(0.0f)) << name;
    EXPECT_EQ(model->transform().localScale(), glm::vec3(1.0f)) << name;
    EXPECT_EQ(model->transform().localRotation(), glm::quat(1, 0, 0, 0)) << name;
  }

  // Gives 0 both for a name the pool has no list for and for an empty list, so 0 means that no
  // copy is waiting.
  static size_t Idle(const std::string& name) {
    const PoolSystem::Instances* list = PoolSystem::Instance()->IdleList(name);
    return list ? list->size() : 0;
  }
};

TEST_F(DogPartTest, WearsTheDecorationOnItsJointAndWearingItAgainLoadsNothing) {
  OpenSmallMap();
  DogPart* part = MakeDog("Dog");
  part->SetHead("Hat");
  EXPECT_EQ(part->NowHeadID(), "") << "recorded only once the model is on";
  Settle();
  EXPECT_EQ(part->NowHeadID(), "Hat");
  ExpectWornOn(part->DecorateHead, part->TransformJoinHead.Get(), "Head_Hat_S");

  const Handle<GameObject> worn = part->DecorateHead;
  const size_t handedOut = PoolSystem::Instance()->HandedOutCount();
  part->SetHead("Hat");
  // Checked before a frame passes: a repeated ID must not even start a load, and after Settle a
  // finished load would no longer show here.
  EXPECT_EQ(store->InFlight(), 0u);
  Settle();
  EXPECT_EQ(part->DecorateHead, worn);
  EXPECT_TRUE(worn->activeSelf());
  // Together with the empty idle list, this rules out a second copy: one still in use would raise
  // the count, and one handed back would be idle.
  EXPECT_EQ(PoolSystem::Instance()->HandedOutCount(), handedOut);
  EXPECT_EQ(Idle("Head_Hat_S"), 0u);
  EXPECT_EQ(part->TransformJoinHead->childCount(), 1);
}

TEST_F(DogPartTest, ClearingASlotReturnsItsModelToThePoolAndRecordsNoID) {
  OpenSmallMap();
  DogPart* part = MakeDog("Dog");
  part->SetCloak("Cape");
  Settle();
  // The slot's own handle is emptied by the clear, so this copy is what lets the test follow the
  // model into the pool.
  const Handle<GameObject> cape = part->DecorateCloak;
  ASSERT_TRUE(cape);

  part->SetCloak("");
  // No frames are stepped first: clearing a slot takes effect within the call, unlike wearing
  // something.
  EXPECT_FALSE(part->DecorateCloak);
  EXPECT_EQ(part->NowCloakID(), "");
  EXPECT_FALSE(cape->activeSelf());
  EXPECT_EQ(cape->transform().parent(), &PoolSystem::Instance()->transform());
  EXPECT_EQ(Idle("Cloak_Cape_S"), 1u);

  // Worn again, the pooled model comes back.
  part->SetCloak("Cape");
  Settle();
  // The same handle shows that the pooled object was reused and not a new one created.
  EXPECT_EQ(part->DecorateCloak, cape);
  ExpectWornOn(cape, part->TransformJoinCloak.Get(), "Cloak_Cape_S");
}

TEST_F(DogPartTest, OneDecorationOnTwoDogsLoadsEachDogsOwnModel) {
  OpenSmallMap();
  DogPart* shiba = MakeDog("Shiba");
  DogPart* husky = MakeDog("Husky");
  game::PlayerDataSystem& data = game::PlayerDataSystem::Instance();

  data.SetNowDog("Shiba");
  shiba->SetHead("Hat");
  // The first model has landed before the current dog changes, so Hat is resolved for Shiba
  // throughout this step.
  Settle();
  EXPECT_EQ(shiba->GetDecorateName("Hat"), "Head_Hat_S");
  data.SetNowDog("Husky");
  husky->SetHead("Hat");
  Settle();
  EXPECT_EQ(husky->GetDecorateName("Hat"), "Head_Hat_H");

  // Shiba is checked again after the switch to Husky: a change of current dog must not alter what
  // another dog already wears.
  ExpectWornOn(shiba->DecorateHead, shiba->TransformJoinHead.Get(), "Head_Hat_S");
  ExpectWornOn(husky->DecorateHead, husky->TransformJoinHead.Get(), "Head_Hat_H");
  EXPECT_EQ(shiba->NowHeadID(), "Hat");
  EXPECT_EQ(husky->NowHeadID(), "Hat");
}

TEST_F(DogPartTest, TheLatestCallForASlotIsWhatTheDogWears) {
  OpenSmallMap();
  struct Case {
    // With no frame between the calls, the later ones arrive while the first load is still
    // pending.
    std::vector<std::string> calls;  // in one frame
    std::string worn;
    // Null when the slot must end up bare.
    const char* model;
  };
  // The third case returns to its first ID, so two requests for Hat are made with Crown between
  // them, and still just one model may stay on the joint.
  const std::vector<Case> cases = {
      {{"Hat", "Crown"}, "Crown", "Head_Crown_S"},
      {{"Hat", ""}, "", nullptr},
      {{"Hat", "Crown", "Hat"}, "Hat", "Head_Hat_S"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    DogPart* part = MakeDog("Dog" + std::to_string(i));
    for (const std::string& id : c.calls) part->SetHead(id);
    Settle();
    EXPECT_EQ(part->NowHeadID(), c.worn) << i;
    const Transform* joint = part->TransformJoinHead.Get();
    if (c.model) {
      ExpectWornOn(part->DecorateHead, joint, c.model);
      EXPECT_EQ(joint->childCount(), 1) << i << ": a superseded model stays on the joint";
    } else {
      EXPECT_FALSE(part->DecorateHead) << i;
      EXPECT_EQ(joint->childCount(), 0) << i;
    }
    // The count covers the whole pool, so it also catches a superseded model that was taken out
    // but never put on the joint or returned.
    EXPECT_EQ(PoolSystem::Instance()->HandedOutCount(), c.model ? 1u : 0u) << i;
    // Hands the model back before the next case. Without this, Crown from case 0 would still be
    // counted in case 1, which expects 0.
    part->SetHead("");
  }
}

TEST_F(DogPartTest, ADecorationThatCannotBeWornLeavesTheSlotBareWithAnErrorLine) {
  OpenSmallMap();
  struct Case {
    const char* id;
    const char* logged;
  };
  // Nope fails at the item table, while Ghost has a row and fails one step later, when Head_Ghost
  // + _S has no template.
  for (const Case& c : {Case{"Nope", "no decoration Nope in the item table"}, Case{"Ghost", "no model Head_Ghost_S"}}) {
    DogPart* part = MakeDog(std::string("Dog") + c.id);
    // Something is worn first, so the test can tell a slot that was emptied from one that was
    // never filled.
    part->SetHead("Hat");
    Settle();
    const Handle<GameObject> hat = part->DecorateHead;
    ASSERT_TRUE(hat) << c.id;

    part->SetHead(c.id);
    Settle();
    EXPECT_FALSE(part->DecorateHead) << c.id;
    EXPECT_EQ(part->NowHeadID(), "") << c.id;
    EXPECT_FALSE(hat->activeSelf()) << c.id << ": the old model went back to the pool";
    std::vector<std::string> errors = Errors();
    ASSERT_FALSE(errors.empty()) << c.id;
    EXPECT_THAT(errors.back(), HasSubstr(c.logged));
    AllowError(c.id);  // the store's own line names the missing model too
  }
}

TEST_F(DogPartTest, AShippedDogModelWearsItsDecorationsOnItsJoints) {
  OpenGameCatalog().SetLockstep(true);
  auto dogTable = Start(game::ResourceStation::LoadJson<game::DogTable>());
  auto itemTable = Start(game::ResourceStation::LoadJson<game::ItemTable>());
  ASSERT_TRUE(Finish(dogTable) && Finish(itemTable));
  ASSERT_TRUE(dogTable->value && itemTable->value);
  const game::DogTable& dogs = **dogTable->value;
  const game::ItemTable& items = **itemTable->value;

  const std::string dogID = game::DogTable::DefaultDog;
  // The current dog must be the one whose model is loaded, since the expected names below end in
  // this dog's ItemAsset.
  game::PlayerDataSystem::Instance().SetNowDog(dogID);
  auto loaded = Start(PoolSystem::Instance()->GetInstance(game::eBundle::Dogs, dogs.Asset(dogID),
                                                          game::sFileExtension::Template));
  ASSERT_TRUE(Finish(loaded));
  ASSERT_TRUE(loaded->value && *loaded->value) << loaded->error;
  GameObject* model = loaded->value->Get();
  DogPart* part = model->GetComponent<DogPart>();
  ASSERT_NE(part, nullptr);

  // The first decoration of each slot in the table.
  struct Slot {
    uint8_t type;
    const char* joint;
    // Pointers to members let one loop body check the three slots, each with its own joint, handle
    // and setter.
    Handle<Transform> DogPart::*transform;
    Handle<GameObject> DogPart::*decorate;
    void (DogPart::*set)(const std::string&);
  };
  const std::vector<Slot> slots = {
      {game::ItemTable::Type_Head, "Joint_Head", &DogPart::TransformJoinHead, &DogPart::DecorateHead, &DogPart::SetHead},
      {game::ItemTable::Type_Cloak, "Joint_Cloak", &DogPart::TransformJoinCloak, &DogPart::DecorateCloak,
       &DogPart::SetCloak},
      {game::ItemTable::Type_Body, "Joint_Body", &DogPart::TransformJoinBody, &DogPart::DecorateBody, &DogPart::SetBody},
  };
  for (const Slot& slot : slots) {
    const Transform* joint = (part->*slot.transform).Get();
    ASSERT_NE(joint, nullptr) << slot.joint;
    EXPECT_EQ(joint->gameObject().name, slot.joint);
    // Guards against a handle that points at a joint of the right name outside this model.
    EXPECT_TRUE(joint->IsChildOf(model->transform())) << slot.joint;
    std::string itemID;
    for (const auto& [id, row] : items.Rows()) {
      // The empty check keeps the first matching row; later rows of the same type are passed over.
      if (row.Type == slot.type && itemID.empty()) itemID = id;
    }
    ASSERT_FALSE(itemID.empty()) << slot.joint;
    (part->*slot.set)(itemID);
    // Waits on the slot's handle instead of a fixed number of frames, and fails if the model has
    // not landed within the limit.
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(part->*slot.decorate); }, 20)) << itemID;
    ExpectWornOn(part->*slot.decorate, joint, items.Asset(itemID) + dogs.ItemAsset(dogID));
  }
}

}  // namespace
