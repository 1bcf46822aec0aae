// The preload's asset categories: fonts (mapped to installed files, several addresses
// naming faces of one collection) and data objects in sub-folders reach the asset cache
// under the keys their users ask for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/ResourceStation.h"
#include "content/data/ContentFixture.h"
#include "platform/assets/Asset.h"

namespace game {
namespace {

using content_test::Completed;

class PreLoadCategoryTest : public content_test::ContentFixture {};

TEST_F(PreLoadCategoryTest, FontsMappedToInstalledFilesAreTakenEachUnderItsOwnName) {
  // An installed collection outside the asset folders, two faces of it and a lone font.
  Write("system/Cjk.ttc", "ttc");
  Write("system/Round.ttf", "ttf");
  const std::string cjk = (Folder() / "system/Cjk.ttc").string();
  AddEntry("Assets/Font/FZHei.ttf", {cjk + "#2"});
  AddEntry("Assets/Font/NotoSansCJKsc-Regular.ttf", {cjk + "#2"});
  AddEntry("Assets/Font/NotoSansCJKjp-Regular.ttf", {cjk + "#0"});
  AddEntry("Assets/Font/Baloo-Regular.ttf", {(Folder() / "system/Round.ttf").string()});
  Open();

  auto preload = Start(Completed(ResourceStation::PreLoadAllAsset<engine::FontAsset>(eBundle::Font)));
  ASSERT_TRUE(Finish(preload));
  EXPECT_EQ(preload->error, "");
  struct Case {
    const char* Name;
    int Face;
  };
  for (const Case& c : {Case{"FZHei", 2}, Case{"NotoSansCJKsc-Regular", 2}, Case{"NotoSansCJKjp-Regular", 0},
                        Case{"Baloo-Regular", 0}}) {
    SCOPED_TRACE(c.Name);
    const auto font = ResourceStation::GetAssetFromPool<engine::FontAsset>(ResourceStation::Key(eBundle::Font, c.Name));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name, c.Name);
    EXPECT_EQ(font->faceIndex, c.Face);
  }
  EXPECT_EQ(store->Resident(), 4u);
}

TEST_F(PreLoadCategoryTest, DataObjectsInSubFoldersAreCachedUnderTheirPathAndTheirName) {
  Add("Assets/Data/AnimationCurve/AnimationCurve.asset",
      R"({"type": "AnimationCurve", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]})");
  Add("Assets/Data/Speed.asset", R"({"type": "Speed"})");
  Open();

  auto preload = Start(Completed(ResourceStation::PreLoadAllAsset<engine::DataObject>(eBundle::DataObject)));
  ASSERT_TRUE(Finish(preload));
  const auto byPath = ResourceStation::GetAssetFromPool<engine::DataObject>("DataObject_AnimationCurve/AnimationCurve");
  ASSERT_TRUE(byPath);
  EXPECT_FALSE(byPath->curve.empty());
  EXPECT_EQ(ResourceStation::GetAssetFromPool<engine::DataObject>("DataObject_AnimationCurve"), byPath);
  EXPECT_TRUE(ResourceStation::GetAssetFromPool<engine::DataObject>("DataObject_Speed"));

  // So the popups' pop-in finds its curve without a load (and without the miss lines).
  auto curve = Start(ResourceStation::LoadAsset<engine::DataObject>(
      eBundle::DataObject, "AnimationCurve/AnimationCurve", sFileExtension::DataObject));
  ASSERT_TRUE(curve->done);
  EXPECT_EQ(*curve->value, byPath);
  EXPECT_THAT(Errors(), ::testing::ElementsAre());
}

}  // namespace
}  // namespace game
