/*
 * Checks keyframe sampling on its own, then the Animator playing clips on the nodes of a loaded
 * model. The channel test calls Sample directly on channels made in code. The other tests load a
 * glTF file from the source tree, instantiate it and step frames, then read the nodes' local
 * transforms. A frame lasts 1/60 s, so the expected poses follow from counting frames since Play.
 * Time is kept per layer, and clips reach the nodes through bindings that Rebind renews.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <iterator>
#include <string>

#include "platform/core/EngineFixture.h"
#include "platform/render/Animator.h"
#include "platform/render/Model.h"
#include "support/SourceTree.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
  // The comparison is made per component and includes the tolerance itself; a NaN in either vector
  // makes it fail.
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Holds for turns purely about y, where the quaternion is (0, sin(a/2), 0, cos(a/2)): for 90
// degrees y and w are equal, atan2 gives 45 and doubling gives 90. The negated quaternion,
// although the same turn, would read 360 degrees off.
float YawDegrees(const Transform& t) {
  return glm::degrees(2.0f * std::atan2(t.localRotation().y, t.localRotation().w));
}

// Builds a channel without a model file. It does not check that times and values match: callers
// pass one value per time, with translation and scale in xyz and a rotation as a quaternion in x,
// y, z, w order.
AnimationChannel Channel(AnimationPath path, AnimationInterpolation interpolation, std::vector<float> times,
                         std::vector<glm::vec4> values, std::string target = {}) {
  AnimationChannel c;
  c.target = std::move(target);
  c.path = path;
  c.interpolation = interpolation;
  c.times = std::move(times);
  c.values = std::move(values);
  return c;
}

TEST(AnimationChannelTest, SamplesBetweenAndBeyondItsKeys) {
  using P = AnimationPath;
  using I = AnimationInterpolation;
  // Quaternions hold half the angle. The slerp case ends at a turn of 180 degrees, so halfway is
  // 90 degrees, written with the sine and cosine of 45. The 270 degree key uses 135, whose cosine
  // is negative; that sign is what makes the sampler choose the short way.
  const float s45 = std::sin(glm::radians(45.0f)), c45 = std::cos(glm::radians(45.0f));
  const float s135 = std::sin(glm::radians(135.0f)), c135 = std::cos(glm::radians(135.0f));
  const struct {
    const char* Name;
    AnimationChannel Channel;
    float Time;
    glm::vec4 Expected;
  } cases[] = {
      {"linear halfway", Channel(P::Translation, I::Linear, {0, 1}, {{0, 0, 0, 0}, {2, 4, 0, 0}}), 0.5f, {1, 2, 0, 0}},
      {"before the first key",
       Channel(P::Translation, I::Linear, {1, 2}, {{1, 0, 0, 0}, {3, 0, 0, 0}}),
       0.0f,
       {1, 0, 0, 0}},
      {"after the last key",
       Channel(P::Translation, I::Linear, {1, 2}, {{1, 0, 0, 0}, {3, 0, 0, 0}}),
       9.0f,
       {3, 0, 0, 0}},
      {"step holds",
       Channel(P::Scale, I::Step, {0, 1, 2}, {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}}),
       1.9f,
       {2, 2, 2, 0}},
      {"step on a key",
       Channel(P::Scale, I::Step, {0, 1, 2}, {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}}),
       1.0f,
       {2, 2, 2, 0}},
      {"slerp", Channel(P::Rotation, I::Linear, {0, 1}, {{0, 0, 0, 1}, {0, 1, 0, 0}}), 0.5f, {0, s45, 0, c45}},
      // 0 to 270 degrees about y goes the short way round, through -45.
      {"slerp the short way",
       Channel(P::Rotation, I::Linear, {0, 1}, {{0, 0, 0, 1}, {0, s135, 0, c135}}),
       0.5f,
       {0, -std::sin(glm::radians(22.5f)), 0, std::cos(glm::radians(22.5f))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    glm::vec4 v = c.Channel.Sample(c.Time);
    if (c.Channel.path == P::Rotation && v.w < 0.0f) v = -v;  // q and -q are the same turn
    EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(v - c.Expected), glm::vec4(1e-4f))))
        << v.x << " " << v.y << " " << v.z << " " << v.w;
  }
}

// The box model's instance: "Move" takes Root/Child from x = 0 to 2 and turns it to 90
// degrees about y over 1 s; "Hop" steps Root from y = 1 to 2 at 0.5 s. "Move" plays
// from the first frame.
class AnimatorTest : public engine_test::EngineFixture {
 protected:
  void SetUp() override {
    std::ifstream in(test_support::SourceTree() / "tests/platform/render/data/BoxModel.gltf", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    model_ = ModelAsset::Load(bytes, "BoxModel.gltf", error);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the pointers
    // without checking them.
    ASSERT_NE(model_, nullptr) << error;
    dog_ = model_->Instantiate();
    animator_ = dog_->GetComponent<Animator>();
    ASSERT_NE(animator_, nullptr);
  }
  // The result of Find is dereferenced unchecked, so the path must lead to an existing node.
  Transform& Node(const char* path) const { return *dog_->transform().Find(path); }

  std::shared_ptr<ModelAsset> model_;
  GameObject* dog_ = nullptr;
  Animator* animator_ = nullptr;
};

TEST_F(AnimatorTest, SamplesOnGameTimeAndLoops) {
  StepFrames(30);
  EXPECT_EQ(animator_->GetCurrentStateName(), "Move");
  EXPECT_TRUE(Near(Node("Root/Child").localPosition(), {1, 0, 0}));
  EXPECT_NEAR(YawDegrees(Node("Root/Child")), 45.0f, 0.1f);
  EXPECT_TRUE(Near(Node("Root").localPosition(), {0, 1, 0})) << "what no clip moves stays";

  StepFrames(60);  // 1.5 s: the second time round, halfway
  EXPECT_TRUE(Near(Node("Root/Child").localPosition(), {1, 0, 0}));
  // The normalized time counts whole rounds too: 90 frames of a 1 s clip give 1.5, while the pose
  // comes from the fraction 0.5.
  EXPECT_NEAR(animator_->GetNormalizedTime(), 1.5f, 1e-4f);
  EXPECT_TRUE(animator_->IsPlaying("Move"));

  // Not looping: it holds the last pose and is no longer playing.
  animator_->SetLoop("Move", false);
  // Play starts the state over from time 0. The 90 frames are then half a second more than the
  // clip lasts, enough to reach the end and hold x = 2.
  animator_->Play("Move");
  StepFrames(90);
  EXPECT_TRUE(Near(Node("Root/Child").localPosition(), {2, 0, 0}));
  EXPECT_FALSE(animator_->IsPlaying("Move"));
  EXPECT_EQ(animator_->GetCurrentStateName(), "Move");
  EXPECT_GE(animator_->GetNormalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, PlayFromANormalizedTimeAndFreezeAtTimeScaleZero) {
  engine.SetTimeScale(0.0f);
  animator_->Play("Move", 0, 0.5f);
  StepFrames(10);
  // The starting pose has to be written even though game time stands still; otherwise the child
  // would not be at the halfway point.
  EXPECT_TRUE(Near(Node("Root/Child").localPosition(), {1, 0, 0}));
  EXPECT_FLOAT_EQ(animator_->GetNormalizedTime(), 0.5f);

  engine.SetTimeScale(1.0f);
  animator_->speed = -1.0f;
  StepFrames(15);
  // A quarter of a second backwards from 0.5 leaves 0.25, and 2 * 0.25 = 0.5.
  EXPECT_TRUE(Near(Node("Root/Child").localPosition(), {0.5f, 0, 0})) << "negative speed plays backwards";
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesItsTransforms) {
  StepFrames(30);
  animator_->SetEnabled(false);
  Node("Root/Child").SetLocalPosition({7, 0, 0});
  StepFrames(30);
  EXPECT_TRUE(Near(Node("Root/Child").localPosition(), {7, 0, 0}));
  EXPECT_NEAR(animator_->GetNormalizedTime(), 0.5f, 1e-4f);

  animator_->SetEnabled(true);
  StepFrames(6);
  // The clock stood at 0.5 while disabled, so six more frames give 0.6 and x = 1.2. Had it run on,
  // the time would be 1.1 and x would be 0.2.
  EXPECT_TRUE(Near(Node("Root/Child").localPosition(), {1.2f, 0, 0}));
}

TEST_F(AnimatorTest, HigherLayersOverrideInOrder) {
  auto lift = std::make_shared<AnimationClip>();
  lift->name = "Lift";
  // Two equal keys make a constant pose that lasts 1 s. The clip has no rotation channel, which is
  // how the test tells overriding per channel from replacing the whole pose.
  lift->channels.push_back(Channel(AnimationPath::Translation, AnimationInterpolation::Linear, {0, 1},
                                   {{0, 5, 0, 0}, {0, 5, 0, 0}}, "Root/Child"));
  lift->RecalculateDuration();
  animator_->AddClip("Lift", lift);
  animator_->Play("Lift", 1);
  animator_->SetLoop("Hop", false);
  animator_->Play("Hop", 2);
  StepFrames(20);
  EXPECT_EQ(animator_->layerCount(), 3);
  EXPECT_EQ(animator_->GetCurrentStateName(1), "Lift");
  EXPECT_TRUE(Near(Node("Root/Child").localPosition(), {0, 5, 0})) << "layer 1 overrides the position";
  EXPECT_NEAR(YawDegrees(Node("Root/Child")), 30.0f, 0.1f) << "layer 0 still turns it";
  EXPECT_TRUE(Near(Node("Root").localPosition(), {0, 1, 0})) << "a step key holds until the next";
  // 33 frames are 0.55 s, just past Hop's key at 0.5 s.
  StepFrames(13);
  EXPECT_TRUE(Near(Node("Root").localPosition(), {0, 2, 0}));

  animator_->Stop(1);
  StepFrames(6);
  EXPECT_EQ(animator_->GetCurrentStateName(1), "");
  // Layer 0 kept running underneath: after 39 frames it is at 0.65 s, so its own x of 1.3 shows
  // again once layer 1 has stopped.
  EXPECT_TRUE(Near(Node("Root/Child").localPosition(), {1.3f, 0, 0}));
}

TEST_F(AnimatorTest, UnknownStatesWarnAndChangeNothing) {
  StepFrames(30);
  animator_->Play("Fly");
  animator_->Play("Hop", -1);
  animator_->SetLoop("Fly", false);
  // Play and SetLoop each warn about the unknown state, which makes two. The layer warning is
  // counted apart because "Hop" itself is a known state.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Animator on \"BoxModel\": no state \"Fly\""), 2);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Animator on \"BoxModel\": no layer -1"), 1);
  EXPECT_EQ(animator_->GetCurrentStateName(), "Move");
  EXPECT_NEAR(animator_->GetNormalizedTime(), 0.5f, 1e-4f);
  EXPECT_FALSE(animator_->IsPlaying("Fly"));
  EXPECT_FALSE(animator_->IsPlaying("Move", 4));
}

TEST_F(AnimatorTest, RebindFindsTheTransformsAgain) {
  // Bound before its objects exist: nothing moves until it is bound again.
  GameObject* holder = GameObject::Create("Holder");
  auto* animator = holder->AddComponent<Animator>();
  animator->AddClip("Move", model_->FindClip("Move"));
  animator->Play("Move", 0, 0.5f);
  EXPECT_EQ(animator->BoundChannelCount(), 0u);
  GameObject* root = GameObject::Create("Root");
  root->transform().SetParent(&holder->transform(), false);
  GameObject* child = GameObject::Create("Child");
  child->transform().SetParent(&root->transform(), false);
  StepFrames(1);
  EXPECT_TRUE(Near(child->transform().localPosition(), {0, 0, 0}));
  animator->Rebind();
  // Move drives the child's position and its rotation, one channel for each.
  EXPECT_EQ(animator->BoundChannelCount(), 2u);
  StepFrames(1);
  // Time ran on while nothing was bound: two frames after starting at 0.5 the time is 0.5 + 2/60,
  // and twice that is 1 + 4/60.
  EXPECT_TRUE(Near(child->transform().localPosition(), {1.0f + 4.0f / 60.0f, 0, 0}));

  // The animated object moves away and another takes its place.
  Transform& old = Node("Root/Child");
  // The reference is taken before the node leaves its parent, since from then on the path leads to
  // the replacement.
  old.SetParent(nullptr, false);
  GameObject* replacement = GameObject::Create("Child");
  replacement->transform().SetParent(&Node("Root"), false);
  StepFrames(1);
  EXPECT_FALSE(Near(old.localPosition(), {0, 0, 0})) << "still bound to the old one";
  animator_->Rebind();
  // Read after Rebind and before the next frame, so any later change would show that the old node
  // is still being driven.
  const glm::vec3 left = old.localPosition();
  StepFrames(1);
  EXPECT_TRUE(Near(old.localPosition(), left));
  EXPECT_FALSE(Near(replacement->transform().localPosition(), {0, 0, 0}));

  // A path that leads nowhere finds the node by name further down.
  GameObject* body = GameObject::Create("Body");
  body->transform().SetParent(&root->transform(), false);
  child->transform().SetParent(&body->transform(), false);
  animator->Rebind();
  // The child now sits at Root/Body/Child while the clip still says Root/Child, so both channels
  // can bind only through the search by name.
  EXPECT_EQ(animator->BoundChannelCount(), 2u);
}

}  // namespace
}  // namespace engine
