/*
 * Checks how transforms turn angles, positions and scales into world placement, and how the tree
 * of parents and children is kept. Most expected values are worked out by hand from quarter turns,
 * where a turn of 90 about Y takes right to -Z and forward to +X. Placement flows from parent to
 * child as scale, then rotation, then position, and the inverse calls undo that in reverse. The
 * tree tests cover sibling order, lookup by path, moves between scenes and the refusal of cycles.
 */
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/EngineFixture.h"
#include "platform/core/Scene.h"

using namespace engine;
using namespace engine_test;

namespace {

constexpr float kS = 0.70710678f;  // sin 45°

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  // Compares the components one by one against an absolute tolerance. A NaN in either vector
  // fails, since its comparison is false.
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Same rotation (a quaternion and its negation are the same turn).
bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

class TransformTest : public EngineFixture {
 protected:
  Transform& Make(const std::string& name, Transform* parent = nullptr) {
    Transform& t = GameObject::Create(name)->transform();
    // With false the child keeps its fresh local placement under the parent, so tests can set
    // local values without first undoing a compensation for where the parent stands.
    if (parent) t.SetParent(parent, false);
    return t;
  }
  std::vector<std::string> ChildNames(const Transform& t) const {
    std::vector<std::string> out;
    for (const Transform* c : t.Children()) out.push_back(c->gameObject().name);
    return out;
  }
  std::vector<std::string> RootNames() {
    std::vector<std::string> out;
    for (const GameObject* g : engine.Scenes().GetActiveScene().GetRootGameObjects()) out.push_back(g->name);
    return out;
  }
};

// The order shows in {90, 0, 90}: Z first takes right from +X to +Y, then X takes +Y to +Z, which
// gives {0, 0, 1}. With X first, right would not move until the Z turn and would end at {0, 1, 0}.
TEST_F(TransformTest, EulerAnglesTurnAboutZThenXThenY) {
  const struct {
    glm::vec3 euler;
    glm::vec3 right, forward;
  } cases[] = {
      {{-45, 0, 0}, {1, 0, 0}, {0, kS, kS}},  // nose up
      {{90, 0, 0}, {1, 0, 0}, {0, -1, 0}},
      {{0, 90, 0}, {0, 0, -1}, {1, 0, 0}},
      {{0, 0, 90}, {0, 1, 0}, {0, 0, 1}},
      // Two axes at once tell the order apart.
      {{90, 0, 90}, {0, 0, 1}, {0, -1, 0}},
      {{90, 90, 0}, {0, 0, -1}, {0, -1, 0}},
      {{0, 90, 90}, {0, 1, 0}, {1, 0, 0}},
  };
  Transform& t = Make("t");
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "euler " << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
    t.SetLocalEulerAngles(c.euler);
    EXPECT_TRUE(Near(t.right(), c.right));
    EXPECT_TRUE(Near(t.forward(), c.forward));
    // Forward cross right, in that order, because the axes are left-handed: +Z cross +X gives +Y.
    // Swapping the operands would give down.
    EXPECT_TRUE(Near(t.up(), glm::cross(c.forward, c.right)));
  }
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
  const struct {
    glm::vec3 set, read;
  } cases[] = {
      {{-45, 0, 0}, {315, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{10, -20, 370}, {10, 340, 10}},
      {{80, 200, 300}, {80, 200, 300}},
  };
  Transform& t = Make("t");
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "euler " << c.set.x << ", " << c.set.y << ", " << c.set.z);
    t.SetLocalEulerAngles(c.set);
    const glm::vec3 read = t.localEulerAngles();
    for (int i = 0; i < 3; ++i) {
      // The range needs its own checks, because the remainder below would accept -45 in place of
      // 315.
      EXPECT_GE(read[i], 0.0f);
      EXPECT_LT(read[i], 360.0f);
      // Measures the difference around the circle, so 359.9999 read where 0 is expected counts as
      // 0.0001 away and not as a whole turn.
      EXPECT_NEAR(std::remainder(read[i] - c.read[i], 360.0f), 0.0f, 1e-3f) << "axis " << i;
    }
  }
  // Looking straight up or down the angles are not unique; the turn must still be the same.
  for (const glm::vec3 e : {glm::vec3(90, 30, 0), glm::vec3(-90, 10, 25)}) {
    // With X at 90 or -90, the Y and Z angles turn about the same line, so many pairs describe one
    // rotation. That is why the rotations are compared and not the angles.
    t.SetLocalEulerAngles(e);
    EXPECT_TRUE(SameRotation(Transform::EulerToQuat(t.localEulerAngles()), Transform::EulerToQuat(e)));
  }
}

TEST_F(TransformTest, WorldPlacementComposesParentPositionRotationAndScale) {
  Transform& parent = Make("parent");
  parent.SetLocalPosition({1, 2, 3});
  parent.SetLocalEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& child = Make("child", &parent);
  child.SetLocalPosition({1, 0, 0});
  child.SetLocalEulerAngles({0, 90, 0});
  child.SetLocalScale({0.5f, 0.5f, 0.5f});

  // Local {1, 0, 0} is scaled to {2, 0, 0}, turned by 90 about Y to {0, 0, -2}, then moved by {1,
  // 2, 3} to {1, 2, 1}.
  EXPECT_TRUE(Near(child.position(), {1, 2, 1}));
  // The two turns of 90 add up to 180, so forward points to -Z.
  EXPECT_TRUE(Near(child.forward(), {0, 0, -1}));
  EXPECT_TRUE(Near(child.lossyScale(), {1, 1, 1}));
  // The scales 2 and 0.5 cancel and the 180 turn takes {0, 0, 1} to {0, 0, -1}, which is added to
  // the child's position {1, 2, 1}.
  EXPECT_TRUE(Near(child.TransformPoint({0, 0, 1}), {1, 2, 0}));
  EXPECT_TRUE(Near(child.InverseTransformPoint({1, 2, 0}), {0, 0, 1}));

  child.SetPosition({1, 2, 5});
  // The way back: {1, 2, 5} is {0, 0, 2} away from the parent, which turned back is {-2, 0, 0} and
  // divided by the scale is {-1, 0, 0}.
  EXPECT_TRUE(Near(child.localPosition(), {-1, 0, 0}));
  EXPECT_TRUE(Near(child.position(), {1, 2, 5}));

  // Moving the parent moves the child, even after its world placement was read.
  parent.SetLocalPosition({0, 0, 0});
  // The local {-1, 0, 0} set through the world position still holds and now gives {0, 0, 2} from a
  // parent at the origin.
  EXPECT_TRUE(Near(child.position(), {0, 0, 2}));
}

// The parent stands at {10, 0, 0}, turned by 90 about Y and doubled in size. To stay at world {10,
// 0, 5}, the object needs an offset of {0, 0, 5} turned back to {-5, 0, 0} and halved to {-2.5, 0,
// 0}. Keeping local {10, 0, 5} instead gives {20, 0, 10}, turned to {10, 0, -20}, plus the
// parent's position: {20, 0, -20}.
TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacementAsAsked) {
  const struct {
    bool worldStays;
    glm::vec3 world, local;
  } cases[] = {
      {true, {10, 0, 5}, {-2.5f, 0, 0}},
      {false, {20, 0, -20}, {10, 0, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.worldStays ? "world stays" : "local stays");
    Transform& parent = Make("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& t = Make("t");
    t.SetLocalPosition({10, 0, 5});

    t.SetParent(&parent, c.worldStays);

    EXPECT_EQ(t.parent(), &parent);
    EXPECT_TRUE(Near(t.position(), c.world));
    EXPECT_TRUE(Near(t.localPosition(), c.local));
    if (c.worldStays) {
      EXPECT_TRUE(SameRotation(t.rotation(), glm::quat(1, 0, 0, 0)));
      // World size stays 1 under a parent of size 2, so the local scale must have been halved too.
      EXPECT_TRUE(Near(t.lossyScale(), {1, 1, 1}));
    } else {
      EXPECT_TRUE(SameRotation(t.localRotation(), glm::quat(1, 0, 0, 0)));
      EXPECT_TRUE(Near(t.lossyScale(), {2, 2, 2}));
    }

    // And back to being a root of the scene.
    t.SetParent(nullptr, true);
    EXPECT_EQ(t.parent(), nullptr);
    EXPECT_TRUE(Near(t.localPosition(), c.world));
    // An object that loses its parent joins the end of the root list. Objects of the first case
    // are still in the scene during the second, so just the last name is checked.
    EXPECT_EQ(RootNames().back(), "t");
  }
}

TEST_F(TransformTest, ChildOrderFollowsSiblingIndex) {
  Transform& parent = Make("parent");
  Make("a", &parent);
  Make("b", &parent);
  Transform& c = Make("c", &parent);
  EXPECT_THAT(ChildNames(parent), ::testing::ElementsAre("a", "b", "c"));

  c.SetSiblingIndex(0);
  EXPECT_THAT(ChildNames(parent), ::testing::ElementsAre("c", "a", "b"));
  // Child 1 is "a" at this point; moving it to the end shifts "b" down to index 1.
  parent.GetChild(1)->SetAsLastSibling();
  EXPECT_THAT(ChildNames(parent), ::testing::ElementsAre("c", "b", "a"));
  EXPECT_EQ(parent.Find("b")->GetSiblingIndex(), 1);
  // Three children have the indices 0 to 2, so 3 is just past the end and gives null.
  EXPECT_EQ(parent.GetChild(3), nullptr);

  // Roots of the scene have an order too.
  Transform& other = Make("other");
  other.SetAsFirstSibling();
  EXPECT_THAT(RootNames(), ::testing::ElementsAre("other", "parent"));
  EXPECT_EQ(parent.GetSiblingIndex(), 1);
}

TEST_F(TransformTest, FindFollowsAPathOfChildNames) {
  Transform& root = Make("root");
  Transform& panel = Make("Panel", &root);
  Transform& button = Make("Button", &panel);
  Make("Label", &button);

  EXPECT_EQ(root.Find("Panel"), &panel);
  EXPECT_EQ(root.Find("Panel/Button"), &button);
  EXPECT_EQ(root.Find("Panel/Button/Label"), button.GetChild(0));
  EXPECT_EQ(root.Find("Button"), nullptr) << "only children, not grandchildren";
  EXPECT_EQ(root.Find("Panel/Missing"), nullptr);
  // "Label" exists but has no children. A path that fails at its last step gives null, not the
  // deepest match.
  EXPECT_EQ(root.Find("Panel/Button/Label/Deeper"), nullptr);
  EXPECT_EQ(root.Find(""), nullptr);
}

TEST_F(TransformTest, ParentingUnderADescendantIsRefused) {
  ExpectErrors();
  Transform& a = Make("a");
  Transform& b = Make("b", &a);
  // An object counts as its own descendant here, so this is refused with the same error as the
  // real cycle on the next line.
  b.SetParent(&b);
  a.SetParent(&b);
  // A refused call leaves both links as they were. Had it gone through, a and b would be each
  // other's parent and a walk up the tree would not end.
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(log.Count(LogLevel::Error, "own descendant"), 2);
}

TEST_F(TransformTest, ParentingIntoAnotherSceneMovesTheObjectThere) {
  GameObject* kept = GameObject::Create("kept");
  DontDestroyOnLoad(*kept);
  Transform& t = Make("t");
  Make("grandchild", &t);
  t.SetParent(&kept->transform());

  Scene& persistent = engine.Scenes().PersistentScene();
  EXPECT_EQ(&t.gameObject().scene(), &persistent);
  // The subtree moves along with its root, so a child is not left in a different scene from its
  // parent.
  EXPECT_EQ(&t.Find("grandchild")->gameObject().scene(), &persistent);
  EXPECT_EQ(engine.Scenes().GetActiveScene().ObjectCount(), 0u);
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
  Transform& t = Make("t");
  t.SetPosition({1, 1, 1});
  t.LookAt({1, 1, 5});
  EXPECT_TRUE(Near(t.forward(), {0, 0, 1}));
  t.LookAt({4, 5, 1});
  // From {1, 1, 1} the target is {3, 4, 0} away, a length of 5, so the unit direction is {0.6,
  // 0.8, 0}.
  EXPECT_TRUE(Near(t.forward(), {0.6f, 0.8f, 0}));
  EXPECT_GT(t.up().y, 0.0f) << "stays upright";
  // A level right axis means that the turn added no roll.
  EXPECT_NEAR(t.right().y, 0.0f, 1e-5f);
}

}  // namespace
