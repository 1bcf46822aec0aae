/*
 * Checks how colliders behave in the physics world and how they get there: set up in code, read
 * from a prefab template, or described in the extras of a model's nodes. The physics tests build a
 * scene with the fixture's helpers, run a number of fixed steps and then look at positions,
 * speeds, rays and logged warnings. Fields changed between steps are picked up by the following
 * ones, which several tests rely on. The last suite loads a real street block through the asset
 * store and drops bodies on it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "PhysicsFixture.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ModelCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Model.h"
#include "support/SourceTree.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using physics_test::Near;

class ColliderTest : public physics_test::PhysicsFixture {};

// Where each shape comes to rest on a floor whose top is at y = 0: the height of its
// object's origin.
TEST_F(ColliderTest, ShapesComeToRestOnTopOfAStaticBox) {
  MakeFloor("Floor", 0.0f);
  const struct {
    const char* Name;
    // The lambdas capture nothing, so they convert to plain function pointers. Each one adds the
    // colliders before the loop adds the Rigidbody.
    void (*Make)(GameObject&);
    float RestY;
  } cases[] = {
      {"box",
       [](GameObject& go) {
         go.AddComponent<BoxCollider>()->size = {1, 1, 1};
       },
       0.5f},
      {"scaled box",
       [](GameObject& go) {
         // The box keeps its default size of 1, so the scale alone makes it 0.5 high and it rests
         // at half of that.
         go.transform().SetLocalScale({2, 0.5f, 2});
         go.AddComponent<BoxCollider>();
       },
       0.25f},
      {"box off centre",
       [](GameObject& go) {
         // The bottom is at 0.3 - 0.6 / 2 = 0, level with the origin, so the origin comes to rest
         // at floor height.
         auto* box = go.AddComponent<BoxCollider>();
         box->center = {0, 0.3f, 0};
         box->size = {0.5f, 0.6f, 1.0f};
       },
       0.0f},
      {"sphere", [](GameObject& go) { go.AddComponent<SphereCollider>()->radius = 0.4f; }, 0.4f},
      {"capsule along y",
       [](GameObject& go) {
         // The height includes both round ends: standing upright, the capsule rests at 1.2 / 2 =
         // 0.6, not at 0.6 plus the radius.
         auto* capsule = go.AddComponent<CapsuleCollider>();
         capsule->radius = 0.3f;
         capsule->height = 1.2f;
       },
       0.6f},
      {"capsule along z",
       [](GameObject& go) {
         // Direction 2 lays the capsule along z, so the radius decides how high it rests and the
         // height plays no part.
         auto* capsule = go.AddComponent<CapsuleCollider>();
         capsule->radius = 0.3f;
         capsule->height = 1.6f;
         capsule->direction = 2;
       },
       0.3f},
      {"two boxes on children",
       [](GameObject& go) {
         // The colliders sit on children while the body is on the parent, and both must move as
         // parts of that one body. Each leg reaches from 0.25 - 0.25 = 0 to 0.5, so the parent's
         // origin ends at 0.
         for (float x : {-1.0f, 1.0f}) {
           GameObject* leg = GameObject::Create("Leg");
           leg->transform().SetParent(&go.transform(), false);
           leg->transform().SetLocalPosition({x, 0.25f, 0});
           leg->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
         }
       },
       0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GameObject* go = GameObject::Create(c.Name);
    go->transform().SetPosition({0, 2, 0});
    c.Make(*go);
    auto* body = go->AddComponent<Rigidbody>();
    // Without this a shape could tip or roll, and its resting height would no longer depend on its
    // size alone.
    body->constraints = RigidbodyConstraints::FreezeRotation;
    Steps(150);
    EXPECT_NEAR(go->transform().position().y, c.RestY, 2e-3f);
    EXPECT_TRUE(Near(body->velocity(), {0, 0, 0}, 0.02f));
    EXPECT_TRUE(Near(glm::vec3(go->transform().position().x, 0, go->transform().position().z), {0, 0, 0}, 1e-3f));
    // The next shape is dropped at the same place and would land on this one if it stayed.
    Destroy(go);
    Steps(1);
  }
}

// Floor and crate get the same value in each row, so their average is that value: 1 and 1 give a
// full bounce, 0 and 0 no friction at all. Adding the two, for example, would give a different
// result for 0.6.
TEST_F(ColliderTest, FrictionAndBouncinessMeetAsTheirAverage) {
  BoxCollider* floor = MakeFloor("Floor", 0.0f);
  const struct {
    const char* Name;
    float Friction;  // of both
    float Bounciness;
    glm::vec3 Push;
    float Seconds;
    float SpeedAfter;  // along the push
    float HighestAfter;
  } cases[] = {
      {"slides on ice", 0.0f, 0.0f, {0, 0, 5}, 1.0f, 5.0f, 0.5f},
      {"stops on asphalt", 0.6f, 0.0f, {0, 0, 5}, 1.0f, 0.0f, 0.5f},
      {"bounces back up", 0.6f, 1.0f, {0, 0, 0}, 1.5f, 0.0f, 2.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    floor->friction = c.Friction;
    floor->bounciness = c.Bounciness;
    // A crate that is pushed starts at 0.5, already touching the floor, so it slides from the
    // first step. The one that bounces is dropped from 2.5.
    Rigidbody* body = MakeBody("Crate", {0, c.Push == glm::vec3(0) ? 2.5f : 0.5f, 0});
    auto* box = body->GetComponent<BoxCollider>();
    box->friction = c.Friction;
    box->bounciness = c.Bounciness;
    body->constraints = RigidbodyConstraints::FreezeRotation;
    body->SetVelocity(c.Push);
    float highest = 0.0f;  // after the first bounce
    bool bounced = false;
    const int steps = static_cast<int>(c.Seconds / physics_test::kStep);
    for (int i = 0; i < steps; ++i) {
      Steps(1);
      // Stays true from the first clear upward movement on. Until then heights are ignored, since
      // the drop itself starts at 2.5 and would pass the check without any bounce.
      bounced = bounced || body->velocity().y > 0.1f;
      if (bounced) highest = std::max(highest, body->transform().position().y);
    }
    // Only one of the two expected values is compared in each row: the speed for a pushed crate,
    // the height for a dropped one.
    if (c.Push != glm::vec3(0)) {
      EXPECT_NEAR(body->velocity().z, c.SpeedAfter, 0.05f);
    } else {
      EXPECT_NEAR(highest, c.HighestAfter, 0.2f) << "a bounce of 1 on 1 keeps the height";
    }
    Destroy(&body->gameObject());
    Steps(1);
  }
}

// A size of zero and a negative one are treated alike: the shape is left out of the world and a
// warning names the object. The collider is not given up for good, though, and takes part again
// once its size is positive.
TEST_F(ColliderTest, ShapesThatAreNotPositiveCollideWithNothingAndSayOnce) {
  BoxCollider* floor = MakeFloor("Floor", 0.0f);
  floor->size = {20, 0, 20};
  Rigidbody* ball = MakeBody("Ball", {0, 1, 0});
  ball->GetComponent<BoxCollider>()->size = {1, -1, 1};
  Steps(10);
  // Exactly one warning after ten steps: the same bad size must not be reported on every step.
  EXPECT_EQ(log.Count(LogLevel::Warning, "BoxCollider on \"Floor\": size (20, 0, 20) is not positive"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "BoxCollider on \"Ball\": size (1, -1, 1) is not positive"), 1);
  EXPECT_EQ(physics.ColliderCount(), 0u);
  EXPECT_LT(ball->transform().position().y, 1.0f) << "a body without a usable shape still falls";

  // Fixed: they collide again.
  floor->size = {20, 1, 20};
  ball->GetComponent<BoxCollider>()->size = {1, 1, 1};
  ball->transform().SetPosition({0, 2, 0});
  // The ball has been falling since it was made; without this it would start its second drop with
  // that speed.
  ball->SetVelocity({0, 0, 0});
  Steps(100);
  EXPECT_EQ(physics.ColliderCount(), 2u);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);

  // Here the radius is fine and the scale is at fault, so the warning has to name the scale. There
  // is no Rigidbody, which shows that the check covers colliders that stand alone.
  auto* sphere = GameObject::Create("Flat")->AddComponent<SphereCollider>();
  sphere->transform().SetLocalScale({1, 0, 1});
  Steps(2);
  EXPECT_EQ(log.Count(LogLevel::Warning, "its object's scale (1, 0, 1) is not positive"), 1);
}

TEST_F(ColliderTest, ADisabledFloorLetsWhatRestsOnItFall) {
  BoxCollider* floor = MakeFloor("Floor", 0.0f);
  Rigidbody* crate = MakeBody("Crate", {0, 0.5f, 0});
  Steps(150);
  // The crate has to be asleep for the test to mean anything: a sleeping body stays where it is
  // until something wakes it, so taking the floor away must do that.
  EXPECT_TRUE(crate->IsSleeping());
  floor->SetEnabled(false);
  Steps(10);
  // The one that is left belongs to the crate.
  EXPECT_EQ(physics.ColliderCount(), 1u);
  EXPECT_LT(crate->transform().position().y, 0.4f);
  floor->SetEnabled(true);
  // The floor is moved before another step runs, so it does not come back at its old height around
  // the crate. Its top is 0.5 above its centre, at -10, and the crate, 1 high, comes to rest with
  // its centre at -9.5.
  floor->transform().SetPosition({0, -10.5f, 0});
  Steps(150);
  EXPECT_EQ(physics.ColliderCount(), 2u);
  EXPECT_NEAR(crate->transform().position().y, -9.5f, 0.02f);
}

TEST_F(ColliderTest, TemplatesSetTheFieldsByName) {
  // Has to come before the parse, which looks up the component types by name.
  RegisterPhysicsComponents();
  std::string error;
  auto prefab = Prefab::Parse(R"({"name": "Dog", "components": [
      {"type": "Rigidbody", "mass": 2, "drag": 0.5, "angularDrag": 1, "useGravity": false, "isKinematic": true,
       "constraints": 49},
      {"type": "BoxCollider", "center": [0, 0.3, 0], "size": [0.5, 0.6, 1], "friction": 0.2, "bounciness": 0.1},
      {"type": "SphereCollider", "center": [0, 1, 0], "radius": 0.25},
      {"type": "CapsuleCollider", "radius": 0.2, "height": 0.9, "direction": 2}]})",
                              "Dog.prefab", error);
  ASSERT_TRUE(prefab) << error;
  GameObject* dog = prefab->Instantiate();
  ASSERT_TRUE(dog);
  auto* body = dog->GetComponent<Rigidbody>();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->mass, 2.0f);
  EXPECT_EQ(body->drag, 0.5f);
  EXPECT_EQ(body->angularDrag, 1.0f);
  EXPECT_FALSE(body->useGravity);
  EXPECT_TRUE(body->isKinematic);
  // The template gives the constraints as one number: 49 is 1 + 16 + 32, the three flags combined.
  EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
                                   RigidbodyConstraints::FreezeRotationZ);
  auto* box = dog->GetComponent<BoxCollider>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->center, glm::vec3(0, 0.3f, 0));
  EXPECT_EQ(box->size, glm::vec3(0.5f, 0.6f, 1));
  EXPECT_EQ(box->friction, 0.2f);
  EXPECT_EQ(box->bounciness, 0.1f);
  EXPECT_EQ(dog->GetComponent<SphereCollider>()->radius, 0.25f);
  EXPECT_EQ(dog->GetComponent<CapsuleCollider>()->direction, 2);
  // The collider finds the body on its own object, without any reference to it in the template.
  EXPECT_EQ(box->attachedRigidbody(), body);

  // A value of the wrong type fails the whole parse, and the message names the field.
  EXPECT_FALSE(Prefab::Parse(R"({"components": [{"type": "BoxCollider", "size": "big"}]})", "Bad.prefab", error));
  EXPECT_NE(error.find("size"), std::string::npos) << error;
}

// Ok and Present are separate answers. Extras that are empty, are not an object or have no
// "collider" are fine and simply describe none: Ok is true, Present false. Once "collider" is
// there, any mistake makes both false, so a caller never gets a half-read shape marked as present.
TEST(ModelColliderTest, ExtrasDescribeACollider) {
  const struct {
    const char* Extras;
    bool Ok;
    bool Present;
    const char* Error;
  } cases[] = {
      {"", true, false, ""},
      {R"({"socket": "head"})", true, false, ""},
      {R"([1, 2])", true, false, ""},
      {R"({"collider": "box", "size": [90, 1, 500], "center": [0, -0.5, 250]})", true, true, ""},
      {R"({"collider": "box", "size": [1, 1, 1]})", true, true, ""},
      {R"({"collider": "sphere", "radius": 0.5, "friction": 0})", true, true, ""},
      {R"({"collider": "capsule", "radius": 0.3, "height": 1.2, "direction": 2})", true, true, ""},
      {R"({"collider": "box"})", false, false, "needs a \"size\""},
      {R"({"collider": "box", "size": [90, 0, 500]})", false, false, "\"size\" must be three positive numbers"},
      {R"({"collider": "box", "size": [1, 1]})", false, false, "\"size\" must be three positive numbers"},
      {R"({"collider": "box", "size": [1, 1, 1], "center": "middle"})", false, false, "\"center\" must be three"},
      {R"({"collider": "sphere", "radius": -1})", false, false, "\"radius\" must be a positive number"},
      {R"({"collider": "capsule", "direction": 3})", false, false, "\"direction\" must be 0, 1 or 2"},
      {R"({"collider": "mesh"})", false, false, "unknown collider \"mesh\""},
      {R"({"collider": 7})", false, false, "unknown collider 7"},
      {R"({"collider": "box", "size": [1, 1, 1)", false, false, "not JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Extras);
    ModelColliderDesc desc;
    std::string error;
    EXPECT_EQ(ReadModelCollider(c.Extras, desc, error), c.Ok);
    EXPECT_EQ(desc.present, c.Present);
    // Searching for an empty text always succeeds at position 0, so for the rows without an error
    // this checks nothing.
    EXPECT_NE(error.find(c.Error), std::string::npos) << error;
  }
  ModelColliderDesc street;
  std::string error;
  ASSERT_TRUE(
      ReadModelCollider(R"({"collider": "box", "size": [90, 1, 500], "center": [0, -0.5, 250]})", street, error));
  EXPECT_EQ(street.shape.kind, ColliderShape::Kind::Box);
  EXPECT_EQ(street.shape.size, glm::vec3(90, 1, 500));
  EXPECT_EQ(street.shape.center, glm::vec3(0, -0.5f, 250));
}

// Returns the bytes of a file unchanged. A file that cannot be opened gives an empty string, which
// the JSON parser then refuses with an exception.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ColliderTest, ModelsBuildTheCollidersOfTheirNodes) {
  nlohmann::json doc =
      nlohmann::json::parse(ReadAll(test_support::SourceTree() / "tests/platform/render/data/BoxModel.gltf"));
  // The model is changed in memory only, so the data file stays as the other tests need it. A
  // height of 0 makes this collider invalid while the one on node 1 is good.
  doc["nodes"][0]["extras"] = {{"collider", "box"}, {"size", {2, 0, 2}}};  // broken: left out
  doc["nodes"][1]["extras"] = {{"socket", "head"}, {"collider", "box"}, {"size", {4, 1, 4}}, {"center", {0, -0.5, 0}}};
  std::string error;
  auto model = ModelAsset::Load(doc.dump(), "Crate.gltf", error);
  // A broken collider costs only itself: the model still loads, and the reason goes to the log
  // with the file, the node's number and its name.
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "Crate.gltf: node 0 (\"Root\"): collider left out: \"size\" must be three positive numbers"),
            1);

  GameObject* crate = model->Instantiate();
  // One step lets the new colliders enter the physics world before the ray below looks for them.
  Steps(1);
  EXPECT_EQ(crate->transform().Find("Root")->gameObject().GetComponent<BoxCollider>(), nullptr);
  auto* box = crate->transform().Find("Root/Child")->gameObject().GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size, glm::vec3(4, 1, 4));
  EXPECT_EQ(box->center, glm::vec3(0, -0.5f, 0));
  // The model's Root sits at y = 1: the box's top face is there.
  RaycastHit hit;
  // The box is 1 high with its centre 0.5 below its node, so its top is level with the node
  // itself. The ray starts at 5 and may go 10 units, far enough to reach y = -5.
  ASSERT_TRUE(physics.Raycast({1, 5, 1}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider, box);
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "collider left out"), 1) << "said when loaded, not again when built";
}

// The generated street block, loaded through the real address map as the game loads it.
class StreetBlockTest : public physics_test::PhysicsFixture {
 protected:
  void TearDown() override {
    // The store was made with the fixture's engine, so it is released before the base class cleans
    // up.
    store_.reset();
    PhysicsFixture::TearDown();
  }
  // Loads a prefab and waits for it. The load needs time as well as frames, so each round sleeps
  // for a millisecond and steps one frame, and after 5000 rounds the wait is given up. The result
  // is null when what was loaded is not a Prefab, so callers have to check it.
  std::shared_ptr<Prefab> LoadBlock(const std::string& address) {
    store_ = std::make_unique<AssetStore>(engine, DOGJUMP_TEST_CATALOG);
    LoadHandle load = store_->Load(address, AssetKind::Template);
    for (int i = 0; i < 5000 && !load.IsDone(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      StepFrames(1);
    }
    return std::dynamic_pointer_cast<Prefab>(load.Result());
  }
  std::unique_ptr<AssetStore> store_;
};

TEST_F(StreetBlockTest, BodiesComeToRestOnTheStreet) {
#ifndef DOGJUMP_TEST_CATALOG
  GTEST_SKIP() << "built without the generated address map";
#else
  auto block = LoadBlock("Assets/Templates/StreetBlocks/Map01.prefab");
  ASSERT_TRUE(block);
  GameObject* first = block->Instantiate();
  GameObject* second = block->Instantiate();
  // The colliders must follow this move. Each block is 500 long, so the first covers z from 0 to
  // 500 and the second from 500 to 1000.
  second->transform().SetPosition({0, 0, 500});  // the next block, placed by code after it was built
  ASSERT_TRUE(first && second);

  // The dog's body: a box whose bottom is at its origin, the rotations the run freezes.
  const float drops[] = {20.0f, 250.0f, 499.0f, 750.0f, 999.0f};
  // Three bodies land on the first block and two on the second. Those at 499 and 999 are close to
  // the far ends: a box 1 long reaches to 499.5 and 999.5 and still lies fully on the ground.
  std::vector<Rigidbody*> dogs;
  for (float z : drops) {
    GameObject* dog = GameObject::Create("Dog");
    dog->transform().SetPosition({0, 3, z});
    auto* box = dog->AddComponent<BoxCollider>();
    box->center = {0, 0.3f, 0};
    box->size = {0.5f, 0.6f, 1.0f};
    auto* body = dog->AddComponent<Rigidbody>();
    body->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
                        RigidbodyConstraints::FreezeRotationZ;
    dogs.push_back(body);
  }
  Steps(150);
  for (size_t i = 0; i < dogs.size(); ++i) {
    SCOPED_TRACE(drops[i]);
    EXPECT_NEAR(dogs[i]->transform().position().y, 0.0f, 2e-3f) << "well below the run's landing height of 0.1";
    // Nothing pushes the dogs along z, so a shift would mean that the ground is tilted or has
    // edges that catch them.
    EXPECT_NEAR(dogs[i]->transform().position().z, drops[i], 1e-3f);
  }
  RaycastHit hit;
  // z = 600 is on the second block only, and the hit must belong to that copy and not to the
  // first.
  ASSERT_TRUE(physics.Raycast({10, 5, 600}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Ground");
  EXPECT_TRUE(hit.collider->transform().IsChildOf(second->transform()));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_TRUE(Near(hit.normal, {0, 1, 0}));
  EXPECT_FALSE(physics.Raycast({0, 5, 1001}, {0, -1, 0}, 10, hit)) << "past the second block";

  // A fall that covers 6 units a step does not pass through the ground, 1 thick: from
  // here one step ends 0.44 above it and the next would end 5.6 below.
  Rigidbody* fast = dogs.front();
  fast->transform().SetPosition({0, 30.5f, 100});
  // The forward speed of 20 makes the body cross the ground while it lands. A step is 6 / 300 =
  // 0.02 s, so 100 steps carry it at most 40 units, from 100 to 140, and it stays on the first
  // block.
  fast->SetVelocity({0, -300, 20});
  Steps(100);
  EXPECT_NEAR(fast->transform().position().y, 0.0f, 2e-3f);
#endif
}

}  // namespace
}  // namespace engine
