/*
 * Runs the object pool against small in-memory templates and checks the life of an instance:
 * loaded on a first request, handed out, recovered into an idle list and handed out again. The
 * fixture registers the components, adds the templates, opens the content and keeps a pointer to
 * the pool that the tests share. Requests are started as asynchronous work and stepped until done,
 * while recovering and taking out act at once. The tests follow an instance through its active
 * flag, its parent, the idle list of its name and the count of instances handed out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentComponents.h"
#include "content/ParticleRecycler.h"
#include "content/PoolSystem.h"
#include "content/ResourceStation.h"
#include "content/data/ContentFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Transform;
using ::testing::ElementsAre;

// Arrow exists in two categories; Smoke returns itself when its effect stops.
class PoolSystemTest : public content_test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    // Smoke's template names its component by the type string ParticleRecycler, so the types are
    // registered before anything is instantiated.
    RegisterContentComponents();
    Add("Assets/Templates/Element/Arrow.prefab", Template("Arrow", R"(, "position": [1, 2, 3])"));
    Add("Assets/Templates/Icon3D/Arrow.prefab", Template("Arrow"));
    Add("Assets/Templates/Particle/Smoke.prefab",
        Template("Smoke", R"(, "components": [{"type": "ParticleRecycler"}])"));
    Open();
    // A null pool ends SetUp with a fatal failure, and googletest then skips the test body, so the
    // tests use the pointer unchecked.
    pool = PoolSystem::Instance();
    ASSERT_TRUE(pool);
  }

  // Awaits one request to its end; empty when it faulted.
  Handle<GameObject> Get(const std::string& name, Transform* parent = nullptr, eBundle bundle = eBundle::Element) {
    auto out = Start(pool->GetInstance(bundle, name, sFileExtension::Template, parent));
    EXPECT_TRUE(Finish(out)) << name;
    return out->value.value_or(Handle<GameObject>());
  }
  // Gives 0 both for a name with no list and for an empty list; tests that must tell these apart
  // call IdleList themselves.
  size_t Idle(const std::string& name) const {
    const PoolSystem::Instances* list = pool->IdleList(name);
    return list ? list->size() : 0;
  }

  PoolSystem* pool = nullptr;
};

TEST_F(PoolSystemTest, FirstRequestMakesAnInstanceAndARecoveredOneIsReusedWhereItWasLeft) {
  EXPECT_EQ(pool->gameObject().name, "PoolSystem");
  GameObject* first = GameObject::Create("First");
  GameObject* second = GameObject::Create("Second");
  // The second parent is moved off the origin so that keeping the world position and keeping the
  // local position give different results below.
  second->transform().SetPosition({-5, 0, 0});

  const Handle<GameObject> arrow = Get("Arrow", &first->transform());
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->transform().parent(), &first->transform());
  EXPECT_EQ(arrow->transform().localPosition(), glm::vec3(1, 2, 3));  // the template's placement
  EXPECT_EQ(pool->HandedOutCount(), 1u);
  ASSERT_TRUE(pool->IdleList("Arrow"));

  arrow->transform().SetPosition({7, 8, 9});
  pool->Recover(arrow);
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_EQ(arrow->transform().parent(), &pool->transform());
  EXPECT_EQ(Idle("Arrow"), 1u);
  EXPECT_EQ(pool->HandedOutCount(), 0u);

  // Taken from the list at once: no load, no frame.
  auto again = Start(pool->GetInstance(eBundle::Element, "Arrow", sFileExtension::Template, &second->transform()));
  // No step runs between Start and this check, so a request that waited even one frame would fail
  // here.
  ASSERT_TRUE(again->done);
  EXPECT_EQ(store->InFlight(), 0u);
  EXPECT_EQ(*again->value, arrow);
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_EQ(arrow->transform().parent(), &second->transform());
  // The world position survives the new parent: under a parent at x = -5, world x = 7 means a
  // local x of 12. The tolerance absorbs rounding in that conversion.
  EXPECT_LT(glm::length(arrow->transform().position() - glm::vec3(7, 8, 9)), 1e-4f);
  EXPECT_EQ(Idle("Arrow"), 0u);
}

TEST_F(PoolSystemTest, InstancesComeBackInTheOrderTheyWereReturned) {
  // Three requests overlapping on an empty list: three new instances.
  std::vector<std::shared_ptr<content_test::Outcome<Handle<GameObject>>>> requests;
  // All three start before any step, so none can find an instance returned by another.
  for (int i = 0; i < 3; ++i) requests.push_back(Start(pool->GetInstance(eBundle::Element, "Arrow", ".prefab")));
  ASSERT_TRUE(StepUntil([&] { return requests[0]->done && requests[1]->done && requests[2]->done; }));
  const Handle<GameObject> a = *requests[0]->value, b = *requests[1]->value, c = *requests[2]->value;
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);

  for (const Handle<GameObject>& h : {a, b, c}) pool->Recover(h);
  EXPECT_EQ(Get("Arrow"), a);
  EXPECT_EQ(Get("Arrow"), b);
  // Reuse is first in, first out: a and b have gone, so c is the last one left and the next
  // TakeOut throws.
  EXPECT_EQ(pool->TakeOut("Arrow"), c);
  EXPECT_THROW(pool->TakeOut("Arrow"), std::logic_error);
}

TEST_F(PoolSystemTest, RecoveringWhatThePoolDidNotHandOutOnlyDeactivatesIt) {
  ExpectErrors();
  const Handle<GameObject> arrow = Get("Arrow");
  pool->Recover(arrow);
  GameObject* stray = GameObject::Create("Stray");

  const struct {
    const char* What;
    Handle<GameObject> Instance;
    const char* Line;
  } cases[] = {
      {"none", Handle<GameObject>(), "revover is not exist!!!"},
      {"twice", arrow, "Arrow does not belong pool object"},
      {"foreign", stray, "Stray does not belong pool object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Clearing per case lets ElementsAre demand exactly one error line from this Recover.
    log.Clear();
    pool->Recover(c.Instance);
    EXPECT_THAT(Errors(), ElementsAre(c.Line));
    // Still 1 after the repeated return: a second entry for the same arrow would let two later
    // requests share one object.
    EXPECT_EQ(Idle("Arrow"), 1u);
    EXPECT_EQ(pool->IdleList("Stray"), nullptr);
  }
  EXPECT_FALSE(stray->activeSelf());
  EXPECT_EQ(stray->transform().parent(), nullptr);
}

TEST_F(PoolSystemTest, ListsAreKeyedByNameAcrossCategories) {
  // The category does not take part in the list key, so an idle Element arrow also answers the
  // Icon3D request.
  const Handle<GameObject> element = Get("Arrow", nullptr, eBundle::Element);
  pool->Recover(element);
  EXPECT_EQ(Get("Arrow", nullptr, eBundle::Icon3D), element);
}

TEST_F(PoolSystemTest, ATemplateThatDoesNotResolveFaultsAndLeavesTheListAsItWas) {
  ExpectErrors();
  auto out = Start(pool->GetInstance(eBundle::Element, "Nope", sFileExtension::Template));
  ASSERT_TRUE(Finish(out));
  EXPECT_FALSE(out->value);
  EXPECT_THAT(out->error, ::testing::HasSubstr("Assets/Templates/Element/Nope.prefab"));
  // The failed request still leaves a list for the name, but an empty one, and nothing counts as
  // handed out.
  ASSERT_TRUE(pool->IdleList("Nope"));
  EXPECT_TRUE(pool->IdleList("Nope")->empty());
  EXPECT_EQ(pool->HandedOutCount(), 0u);
}

TEST_F(PoolSystemTest, AStoppedEffectReturnsItselfThroughItsRecycler) {
  auto out = Start(pool->Get<ParticleRecycler>(eBundle::Particle, "Smoke", sFileExtension::Template));
  ASSERT_TRUE(Finish(out));
  ASSERT_TRUE(out->value && out->value->Get());
  const Handle<GameObject> smoke(&(*out->value)->gameObject());

  (*out->value)->OnParticleSystemStopped();
  EXPECT_FALSE(smoke->activeSelf());
  EXPECT_EQ(Idle("Smoke"), 1u);
  EXPECT_EQ(pool->TakeOut<ParticleRecycler>("Smoke"), *out->value);
}

}  // namespace
}  // namespace game
