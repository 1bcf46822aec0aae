// The street on the game's real address map: blocks from the pool, the distance text
// and the best-score marker.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "persistence/PlayerDataSystem.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFader.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"
#include "run/StreetControler.h"
#include "ui/data/UIGameFixture.h"

namespace {

using game::StreetControler;
using ::testing::HasSubstr;

// Drives the street through its public calls and steps engine frames until the results of loading,
// placing or fading show. SetUp opens the game's catalog and adds the component to a fresh object,
// so each test begins with no blocks requested. Block tests read two pieces of state: the
// StreetBlocks map, keyed by index along the street, and nowStreet, which grows as loads finish
// and which LoadUntil waits on. The distance text, best-score marker and room wall are optional
// references that a test wires up itself before using them.
class StreetControlerTest : public game_test::UIGameFixture {
 protected:
  void SetUp() override {
    UIGameFixture::SetUp();
    OpenGameCatalog();
    engine::GameObject* go = engine::GameObject::Create("Street");
    street = go->AddComponent<StreetControler>();
  }

  // Loads until nowStreet reaches count.
  void LoadUntil(int count) {
    // A fatal assertion returns from this helper only; the calling test carries on after a
    // timeout.
    ASSERT_TRUE(StepUntil([&] { return street->nowStreet >= count; })) << "nowStreet " << street->nowStreet;
  }

  engine::GameObject* Block(int index) {
    // A lookup by find adds no entry, so asking for an absent index gives null and leaves the map
    // size that tests check unchanged.
    const auto found = street->StreetBlocks.find(index);
    return found == street->StreetBlocks.end() ? nullptr : found->second.Get();
  }

  StreetControler* street = nullptr;
};

TEST_F(StreetControlerTest, BlocksTakeTheModelsInTurnEveryFiveHundredUnits) {
  street->FirstCreateStreetBlock();
  // Later requests wait for the first three loads, because a model is picked when the request is
  // made, not when its load ends.
  LoadUntil(3);
  // Index 3 has no block yet, so this loads one; 3 % 3 = 0 brings the models round to Map01.
  street->CreateStreetBlock(3);
  LoadUntil(4);
  const std::vector<std::string> models = {"Map01", "Map02", "Map03", "Map01"};
  ASSERT_EQ(street->StreetBlocks.size(), models.size());
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* block = Block(i);
    ASSERT_NE(block, nullptr) << i;
    EXPECT_THAT(block->name, HasSubstr(models[i])) << i;
    EXPECT_EQ(block->transform().localPosition(), glm::vec3(0.0f, 0.0f, 500.0f * i)) << i;
    EXPECT_EQ(block->transform().parent(), &street->transform()) << i;
  }
}

TEST_F(StreetControlerTest, ResetHidesBlocksAboveTwoAndARequestShowsThemAgain) {
  street->FirstCreateStreetBlock();
  LoadUntil(3);
  // Blocks 3 and 4 are requested one at a time, each after the previous load has been counted in
  // nowStreet.
  street->CreateStreetBlock();
  LoadUntil(4);
  street->CreateStreetBlock();
  LoadUntil(5);
  street->ResetStreetBlock();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Block(i)->activeSelf(), i <= 2) << i;
  // Only the requested index is shown again: block 4 returns while block 3, hidden by the same
  // reset, stays hidden.
  street->CreateStreetBlock(4);
  EXPECT_TRUE(Block(4)->activeSelf());
  EXPECT_FALSE(Block(3)->activeSelf());
  StepFrames(5);
  EXPECT_EQ(street->nowStreet, 5) << "an existing block is shown, never loaded again";
}

// A flight's span at any distance, however far from the last: the blocks from the one
// behind the dog's to the one past 1000 ahead are there, each with its index's model at
// its place, on at most two blocks of a model, for at most the span's five placements.
// A reset gives the first three indices their blocks back.
TEST_F(StreetControlerTest, TheSpanFollowsTheDogToAnyDistanceOnRecycledBlocks) {
  street->FirstCreateStreetBlock();
  LoadUntil(3);
  const char* models[] = {"Map01", "Map02", "Map03"};
  const float inf = std::numeric_limits<float>::infinity();
  // The last index is the block at z + 1000, plus one, and the first is the block before the
  // dog's, but not below 0. For z = 1600 the dog is on block 3, so the span starts at 2; 2600 /
  // 500 gives 5, so it ends at 6. Huge and infinite distances are held at 2147483631, 16 below the
  // largest int32_t, NaN counts as block 0 with one more ahead, and -50 still starts at 0.
  const struct {
    float z;
    int32_t first, last;
  } cases[] = {{12.0f, 0, 3},           {700.0f, 0, 4},           {1600.0f, 2, 6},
               {1.0e6f, 1999, 2003},    {1.0e6f + 20.0f, 1999, 2003}, {3.0e9f, 5999999, 6000003},
               {1.0e30f, 2147483630, 2147483631}, {inf, 2147483630, 2147483631}, {12.0f, 0, 3},
               {std::nanf(""), 0, 1},   {-50.0f, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "z " << c.z);
    // The counter runs on across cases, so each case is measured from its own starting value.
    const uint64_t before = street->BlockPlacements();
    EXPECT_EQ(street->ShowStreetAt(c.z), c.last);
    const auto spanThere = [&] {
      // The repeated requests must not add placements: the bound checked after the wait covers
      // them all.
      street->ShowStreetAt(c.z);  // every step of a flight asks again
      for (int32_t i = c.first; i <= c.last; ++i) {
        if (!Block(i)) return false;
      }
      return true;
    };
    ASSERT_TRUE(StepUntil(spanThere, 20));
    EXPECT_LE(street->BlockPlacements() - before, static_cast<uint64_t>(c.last - c.first + 1));
    // Two blocks per model are enough for five indices in a row: 1999 to 2003 use models 1, 2, 0,
    // 1, 2.
    EXPECT_LE(street->StreetBlocks.size(), 3u * StreetControler::kBlocksPerModel);
    for (int32_t i = c.first; i <= c.last; ++i) {
      engine::GameObject* block = Block(i);
      EXPECT_THAT(block->name, HasSubstr(models[i % 3])) << i;
      // The product is taken in float because 6000003 * 500 does not fit an int32_t. At that size
      // a float cannot hold every whole number, hence the tolerant comparison.
      EXPECT_FLOAT_EQ(block->transform().localPosition().z, static_cast<float>(i) * 500.0f) << i;
      EXPECT_TRUE(block->activeSelf()) << i;
    }
  }
  // A block owns its near edge: 499.9 is still on block 0, and exactly 500 is already on block 1.
  EXPECT_EQ(StreetControler::BlockIndexAt(499.9), 0);
  EXPECT_EQ(StreetControler::BlockIndexAt(500.0), 1);

  street->ResetStreetBlock();
  for (const auto& [index, block] : street->StreetBlocks) {
    EXPECT_EQ(block->activeSelf(), index <= 2) << index;
    if (index <= 2) {
      EXPECT_THAT(block->name, HasSubstr(models[index])) << index;
    }
  }
  // The loop above sees only the blocks that are in the map, so a missing index would slip through
  // it; here each of the first three must exist.
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_NE(Block(i), nullptr) << i;
    EXPECT_EQ(Block(i)->transform().localPosition(), glm::vec3(0.0f, 0.0f, 500.0f * i)) << i;
  }
}

TEST_F(StreetControlerTest, OverlappingLoadsTakeConsecutiveIndices) {
  // No frame is stepped between the requests, so all three are made before nowStreet is seen to
  // move.
  for (int i = 0; i < 3; ++i) street->CreateStreetBlock();
  LoadUntil(3);
  // Extra frames give a surplus load the chance to push nowStreet past 3.
  StepFrames(5);
  EXPECT_EQ(street->nowStreet, 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(Block(i), nullptr) << i;
    EXPECT_EQ(Block(i)->transform().localPosition().z, 500.0f * i) << i;
  }
  // The model is picked before the wait, so the three share the first one.
  for (int i = 0; i < 3; ++i) EXPECT_THAT(Block(i)->name, HasSubstr("Map01")) << i;
}

TEST_F(StreetControlerTest, DistanceTextShowsTwoDecimalsAtTheDistance) {
  engine::GameObject* go = engine::GameObject::Create("Distance");
  engine::WorldText* text = go->AddComponent<engine::WorldText>();
  street->TransformDistance = &go->transform();
  street->TextDistance = text;
  struct Case {
    float z;
    const char* shown;
  };
  for (const Case& c : {Case{87.3f, "87.30m"}, Case{5.0f, "5.00m"}, Case{1234.567f, "1234.57m"}}) {
    // The x and y passed in are nonzero on purpose: the text must stay on the street's centre line
    // and take only z.
    street->UpdateTextPosition(3.0f, 4.0f, c.z);
    EXPECT_EQ(text->text, c.shown);
    EXPECT_EQ(go->transform().localPosition(), glm::vec3(0.0f, 0.0f, c.z));
  }
  street->ShowTextPosition(false);
  EXPECT_FALSE(go->activeSelf());
  street->ShowTextPosition(true);
  EXPECT_TRUE(go->activeSelf());
}

TEST_F(StreetControlerTest, BestScoreMarkerFadesInAtTheBestRecordOnlyWhenThereIsOne) {
  engine::GameObject* marker = engine::GameObject::Create("BestScore");
  engine::GameObject* bar = engine::GameObject::Create("Bar");
  engine::GameObject* icon = engine::GameObject::Create("Icon");
  street->TransformBestScore = &marker->transform();
  street->SpriteRendererBestScore = bar->AddComponent<engine::SpriteRenderer>();
  street->SpriteRendererBest = icon->AddComponent<engine::SpriteRenderer>();
  game::PlayerDataSystem& data = game::PlayerDataSystem::Instance();

  // With a record of 0, a request to show must leave the marker hidden, even after enough frames
  // for a fade.
  data.SetBestRecord(0.0f);
  street->ShowBestScore(true);
  StepFrames(40);
  EXPECT_FALSE(street->IsShowBestScore());
  EXPECT_FALSE(marker->activeSelf());

  data.SetBestRecord(321.5f);
  street->ShowBestScore(true);
  // The flag, the marker's activation and its place at z = 321.5 take effect within the call; only
  // the alpha needs frames, so the icon still starts at 0.
  EXPECT_TRUE(street->IsShowBestScore());
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(marker->transform().localPosition(), glm::vec3(0.0f, 0.0f, 321.5f));
  EXPECT_EQ(street->SpriteRendererBest->color.a, 0.0f);
  StepFrames(60);
  EXPECT_FLOAT_EQ(street->SpriteRendererBestScore->color.a, 1.0f);
  EXPECT_FLOAT_EQ(street->SpriteRendererBest->color.a, 1.0f);

  // The flag drops at once, but the marker is checked for being inactive only after the fade has
  // had its frames.
  street->ShowBestScore(false);
  EXPECT_FALSE(street->IsShowBestScore());
  StepFrames(40);
  EXPECT_FLOAT_EQ(street->SpriteRendererBest->color.a, 0.0f);
  EXPECT_FALSE(marker->activeSelf());
  // The player data is a shared instance that outlives this test, so the record is put back to 0
  // for those that follow.
  data.SetBestRecord(0.0f);
}

TEST_F(StreetControlerTest, TheRoomWallFadesOutOverASecondAndComesBackAtOnce) {
  engine::GameObject* wall = engine::GameObject::Create("StartWall");
  auto* fader = wall->AddComponent<engine::MeshFader>();
  fader->materials = {"WallBlue"};
  engine::GameObject* model = engine::GameObject::Create("Model");
  // The renderer sits on a child of the wall, so the fader has to look below its own object.
  model->transform().SetParent(&wall->transform());
  auto* mesh = model->AddComponent<engine::MeshRenderer>();
  auto blue = std::make_shared<engine::Material>(engine::Color{0.5f, 0.8f, 0.9f, 1.0f});
  blue->name = "WallBlue";
  auto floor = std::make_shared<engine::Material>();
  floor->name = "Floor";
  mesh->sharedMaterials = {blue, floor};
  street->RoomWall = fader;

  street->ShowRoom(false);
  StepSeconds(0.5);
  // Halfway through the second the bounds are loose, so the test does not depend on the exact fade
  // curve or frame count.
  const float half = fader->GetAlpha();
  EXPECT_GT(half, 0.1f);
  EXPECT_LT(half, 0.9f);
  ASSERT_EQ(fader->FadedCount(), 1u) << "only the named material";
  EXPECT_NE(mesh->sharedMaterials[0], blue);
  EXPECT_TRUE(mesh->sharedMaterials[0]->transparent);
  EXPECT_FLOAT_EQ(mesh->sharedMaterials[0]->color.a, half);
  EXPECT_EQ(mesh->sharedMaterials[1], floor);
  EXPECT_FALSE(blue->transparent) << "the shared material is left alone";
  // Together with the first half second this makes 1.1 seconds, just past the end of the fade.
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(fader->GetAlpha(), 0.0f);

  street->ShowRoom(true);
  StepFrames(1);
  EXPECT_FLOAT_EQ(fader->GetAlpha(), 1.0f);
  // Pointer equality: the original material itself is back in the slot, not an opaque copy.
  EXPECT_EQ(mesh->sharedMaterials[0], blue);
}

// RoomWall is never set here, so the test passes by getting through both calls and the frames
// after them.
TEST_F(StreetControlerTest, NoRoomWallIsSkipped) {
  street->ShowRoom(false);
  street->ShowRoom(true);
  StepFrames(2);
}

}  // namespace
