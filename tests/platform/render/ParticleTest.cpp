/*
 * Drives particle systems through their public fields and stepped engine time, then reads back
 * counts, single particles, stop reports and draw lists. The tests share one helper that makes a
 * quiet system with a fixed seed; each test sets what it needs before the first frame, because
 * that is when emission starts. Tables of cases destroy their system at the end of each turn so
 * that the next begins alone. The last test leaves simulation aside and sets effect fields from
 * JSON through the component registry.
 */
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/render/DrawList.h"
#include "platform/render/EffectComponents.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderTestSupport.h"

using namespace engine;
using namespace render_test;

namespace {

// Counts the stop calls its object's particle system makes.
class StopCounter final : public Component, public IParticleStopListener {
 public:
  int stops = 0;
  // Counts calls instead of setting a flag, so a stop reported twice is noticed.
  void OnParticleSystemStopped() override { ++stops; }
};

class ParticleSystemTest : public RenderFixture {
 protected:
  // A system that plays from the next frame: long-lived particles from a point straight
  // ahead at 1 unit a second, no rate and no bursts until the test sets them.
  ParticleSystem* MakeSystem(const std::string& name = "fx", const glm::vec3& position = {}) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(position);
    auto* ps = go->AddComponent<ParticleSystem>();
    // A fixed seed makes the random draws repeat from run to run, which the checks on ranges of
    // lifetimes and shapes lean on.
    ps->randomSeed = 7;
    ps->rateOverTime = 0.0f;
    ps->startLifetime = 100.0f;
    ps->startSpeed = 1.0f;
    ps->shape = ParticleShape::Point;
    return ps;
  }
};

TEST_F(ParticleSystemTest, EmitsByRateAndBurstsOverTime) {
  const struct {
    const char* name;
    float rate;
    std::vector<ParticleBurst> bursts;
    bool looping;
    float duration;
    int maxParticles;
    double seconds;
    // Worked out from the row: a burst of 4 each loop of 1 s has fired at 0, 1 and 2 s by 2.5 s,
    // giving 12; a rate of 20 for half a second plus a burst of 3 gives 13; without looping, 10 a
    // second stops after one second, and with the burst of 2 that stays 12 at 3 s.
    int expected;
  } cases[] = {
      {"rate for a second", 10, {}, true, 5, 1000, 1.0, 10},
      {"rate for half a second", 10, {}, true, 5, 1000, 0.5, 5},
      {"a burst at the start", 0, {{0, 30}}, true, 5, 1000, 1.0, 30},
      {"before the second burst", 0, {{0, 5}, {0.5f, 7}}, true, 5, 1000, 0.4, 5},
      {"after the second burst", 0, {{0, 5}, {0.5f, 7}}, true, 5, 1000, 0.6, 12},
      {"a burst each loop", 0, {{0, 4}}, true, 1, 1000, 2.5, 12},
      {"rate and burst", 20, {{0.25f, 3}}, true, 5, 1000, 0.5, 13},
      {"no second cycle without looping", 10, {{0, 2}}, false, 1, 1000, 3.0, 12},
      {"capped by maxParticles", 100, {{0, 10}}, true, 5, 25, 1.0, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* ps = MakeSystem();
    ps->rateOverTime = c.rate;
    ps->bursts = c.bursts;
    ps->looping = c.looping;
    ps->duration = c.duration;
    ps->maxParticles = c.maxParticles;
    StepSeconds(c.seconds);
    EXPECT_EQ(ps->particleCount(), c.expected);
    engine.Destroy(&ps->gameObject());
  }
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
  ParticleSystem* ps = MakeSystem();
  ps->bursts = {{0, 20}};
  // Lifetimes spread from 0.5 to 1 s give three moments to check: at 0.45 s all are alive, at 0.75
  // s some are, and at 1.05 s none.
  ps->startLifetime = FloatRange(0.5f, 1.0f);
  StepSeconds(0.45);
  EXPECT_EQ(ps->particleCount(), 20);
  StepSeconds(0.3);
  const int alive = ps->particleCount();
  EXPECT_GT(alive, 0);
  EXPECT_LT(alive, 20);
  for (const ParticleSystem::Particle& p : ps->particles()) {
    EXPECT_LT(p.age, p.lifetime);
    // At 0.75 s a survivor must have been given at least that long to live; the small allowance is
    // for rounding in the summed frame times.
    EXPECT_GE(p.lifetime, 0.75f - 1e-4f);  // the shorter-lived ones are gone
  }
  StepSeconds(0.3);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, ColourAndSizeRunOverTheLifetime) {
  ParticleSystem* ps = MakeSystem();
  ps->bursts = {{0, 1}};
  ps->startLifetime = 2.0f;
  ps->startSize = 2.0f;
  ps->startColor = Color(1, 0, 0, 1);
  ps->endColor = Color(0, 0, 1, 0);
  // This scales the start size from 1 down to 0.5. At age 1 of 2 the factor is 0.75, so a start
  // size of 2 gives 1.5, and the colour is midway between its two ends, alpha included.
  ps->sizeOverLifetime = {1.0f, 0.5f};
  StepSeconds(1.0);
  ASSERT_EQ(ps->particleCount(), 1);
  const ParticleSystem::Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.age, 1.0f, 1e-4f);
  EXPECT_NEAR(p.size, 1.5f, 1e-3f);
  EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
  EXPECT_NEAR(p.color.g, 0.0f, 1e-3f);
  EXPECT_NEAR(p.color.b, 0.5f, 1e-3f);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
}

TEST_F(ParticleSystemTest, ParticlesLeaveAlongTheForwardAndFallInTheirSpace) {
  // Facing +x, 2 units a second, full gravity; half way the emitter moves up by 10, which
  // leaves the particles where they are in their space.
  const struct {
    // After one second the particle has gone 2 units forward and fallen 9.81 / 2 = 4.905. World
    // space shows forward as +x because of the turn; local space still shows it as +z. The
    // tolerance is tight: adding gravity to the speed and then moving by the new speed at 60
    // frames a second would be off by about 0.08.
    ParticleSpace space;
    glm::vec3 expected;
  } cases[] = {
      {ParticleSpace::World, {2.0f, -4.905f, 0.0f}},
      {ParticleSpace::Local, {0.0f, -4.905f, 2.0f}},  // in the object's space: it moves with it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.space == ParticleSpace::World ? "world" : "local");
    ParticleSystem* ps = MakeSystem();
    // A quarter turn about y takes forward from +z to +x. It is set before the first frame, so the
    // burst at time 0 already leaves that way.
    ps->transform().SetEulerAngles({0, 90, 0});
    ps->simulationSpace = c.space;
    ps->startSpeed = 2.0f;
    ps->gravityModifier = 1.0f;
    ps->bursts = {{0, 1}};
    StepSeconds(0.5);
    ps->transform().SetPosition({0, 10, 0});
    StepSeconds(0.5);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_TRUE(Near(ps->particles()[0].position, c.expected, 1e-3f));
    engine.Destroy(&ps->gameObject());
    StepFrames(1);
  }
}

TEST_F(ParticleSystemTest, ShapesEmitFromWithinTheirBounds) {
  const struct {
    const char* name;
    ParticleShape shape;
  } cases[] = {{"sphere", ParticleShape::Sphere}, {"cone", ParticleShape::Cone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* ps = MakeSystem();
    ps->shape = c.shape;
    ps->radius = 2.0f;
    ps->angle = 30.0f;
    // The speed is tiny but not zero, because the direction is read back by normalizing the
    // velocity.
    ps->startSpeed = 1e-3f;  // they stay where they were born
    // Emit adds its particles at once, so the shape can be checked without stepping a frame.
    ps->Emit(200);
    ASSERT_EQ(ps->particleCount(), 200);
    float farthest = 0.0f;
    for (const ParticleSystem::Particle& p : ps->particles()) {
      farthest = std::max(farthest, glm::length(p.position));
      const glm::vec3 dir = glm::normalize(p.velocity);
      if (c.shape == ParticleShape::Cone) {
        EXPECT_NEAR(p.position.z, 0.0f, 1e-5f);
        // A cone's particles start on a flat disc at z = 0 and leave within 30 degrees of forward,
        // so the z part of the direction is at least cos 30, about 0.866.
        EXPECT_GE(dir.z, std::cos(glm::radians(30.0f)) - 1e-4f);
      } else {
        EXPECT_GT(glm::dot(dir, p.position), 0.0f);  // outwards
      }
    }
    EXPECT_LE(farthest, 2.0f + 1e-4f);
    EXPECT_GT(farthest, 1.5f);  // the whole radius is used
    engine.Destroy(&ps->gameObject());
  }
}

TEST_F(ParticleSystemTest, TheSeedFixesWhatASystemEmits) {
  // Makes a new system each time, so equal results come from the seed alone and not from a
  // generator carried over. The position and the lifetime are both random draws, so both are
  // compared, exactly.
  const auto positions = [this](int seed) {
    ParticleSystem* ps = MakeSystem();
    ps->shape = ParticleShape::Sphere;
    ps->startLifetime = FloatRange(1.0f, 3.0f);
    ps->randomSeed = seed;
    ps->Emit(5);
    std::vector<float> out;
    for (const ParticleSystem::Particle& p : ps->particles()) out.insert(out.end(), {p.position.x, p.lifetime});
    engine.Destroy(&ps->gameObject());
    return out;
  };
  EXPECT_EQ(positions(3), positions(3));
  EXPECT_NE(positions(3), positions(4));
}

TEST_F(ParticleSystemTest, NothingMovesAtTimeScaleZero) {
  ParticleSystem* ps = MakeSystem();
  ps->rateOverTime = 10.0f;
  ps->startLifetime = 1.0f;
  StepSeconds(0.5);
  const int count = ps->particleCount();
  const glm::vec3 first = ps->particles()[0].position;
  engine.SetTimeScale(0.0f);
  StepSeconds(2.0);
  // Had the 2 s pause counted, the five particles would have outlived their 1 s lifetime and new
  // ones would have been emitted.
  EXPECT_EQ(ps->particleCount(), count);
  EXPECT_TRUE(Near(ps->particles()[0].position, first));
  EXPECT_NEAR(ps->time(), 0.5f, 1e-4f);
  engine.SetTimeScale(1.0f);
  StepSeconds(0.5);
  // Half a second before the pause and half a second after it make one second at 10 a second, with
  // none old enough to die yet.
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleSystemTest, TellsItsListenersOnceWhenItsLastParticleDies) {
  ParticleSystem* ps = MakeSystem();
  ps->bursts = {{0, 3}};
  ps->startLifetime = 1.0f;
  auto* counter = ps->gameObject().AddComponent<StopCounter>();
  auto* other = ps->gameObject().AddComponent<StopCounter>();
  StepSeconds(0.2);
  ps->Stop();
  // The particles are now 0.7 s into their 1 s lifetime. Stop ends emission only, so the system
  // counts as playing until they are gone, and the report waits for that.
  StepSeconds(0.5);
  EXPECT_EQ(counter->stops, 0) << "particles still live";
  EXPECT_TRUE(ps->isPlaying());
  StepSeconds(0.4);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(counter->stops, 1);
  EXPECT_EQ(other->stops, 1);
  // Stopping a system that has already stopped must not report again.
  ps->Stop();
  StepSeconds(1.0);
  EXPECT_EQ(counter->stops, 1);

  // Played again, a system that is not looping stops by itself once its last particle dies.
  ps->looping = false;
  // The burst fires at the start of the new run and lives 1 s, past the 0.5 s duration. So at 0.9
  // s emission is over without a report, and at 1.1 s the second report has come.
  ps->duration = 0.5f;
  ps->Play();
  StepSeconds(0.9);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_EQ(counter->stops, 1);
  StepSeconds(0.2);
  EXPECT_EQ(counter->stops, 2);
}

TEST_F(ParticleSystemTest, ASystemThatNeverPlayedTellsNobody) {
  GameObject* go = GameObject::Create("idle");
  auto* counter = go->AddComponent<StopCounter>();
  // The batch holds back the component's awakening until EndAwakeBatch. Without it the system
  // would awake inside AddComponent, before playOnAwake could be turned off.
  engine.BeginAwakeBatch();
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->startLifetime = 0.2f;
  engine.EndAwakeBatch();
  EXPECT_FALSE(ps->isPlaying());
  // Emit works on a system that is not playing. Its particles still age and die, but with no play
  // there is no stop to report.
  ps->Emit(4);
  ps->Stop();
  StepSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(counter->stops, 0);

  // Nor does one set not to report its stop.
  ps->reportStop = false;
  ps->Play();
  ps->Emit(1);
  ps->Stop();
  StepSeconds(0.5);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(counter->stops, 0);
}

TEST_F(ParticleSystemTest, ATakenBackEffectPlaysAfreshWhenActiveAgain) {
  ParticleSystem* ps = MakeSystem();
  ps->bursts = {{0, 6}};
  StepSeconds(0.5);
  ps->gameObject().SetActive(false);
  // Deactivating clears the particles at once, with no frame in between.
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  ps->gameObject().SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  // Time starts again from 0, so the burst fires once more: 6 particles, not 12 and not none.
  StepFrames(1);
  EXPECT_EQ(ps->particleCount(), 6);
}

TEST_F(ParticleSystemTest, DrawsAllItsParticlesInOneCallPerCamera) {
  MakeCamera("cam", {0, 0, -10});
  MakeCamera("other", {0, 0, -12});
  ParticleSystem* ps = MakeSystem();
  ps->bursts = {{0, 50}};
  StepFrames(1);
  DrawListBuilder builder;
  const DrawList& list =
      builder.Build(RenderRegistry::Cameras(), RenderRegistry::Renderers(), 540, 960, RenderRegistry::Custom());
  ASSERT_EQ(list.passes.size(), 2u);
  for (const CameraPass& pass : list.passes) {
    EXPECT_EQ(pass.opaqueEnd - pass.opaqueBegin, 0u);
    ASSERT_EQ(pass.transparentEnd - pass.transparentBegin, 1u);
    // A particle is a quad of 4 vertices and 6 indices, and all 50 share one draw item in the
    // transparent range.
    EXPECT_EQ(list.items[pass.transparentBegin].indexCount, 50u * 6u);
  }
  EXPECT_EQ(ps->mesh().vertexCount(), 50u * 4u);
  // Per camera, 50 quads of 2 triangles and one triangle of sky: 2 * 101 = 202.
  EXPECT_EQ(list.triangles, 2 * (50 * 2 + 1));  // and a sky each
}

TEST_F(ParticleSystemTest, TemplateFilesSetTheEffectFields) {
  RegisterEffectComponents();
  GameObject* go = GameObject::Create("from file");
  auto* ps = go->AddComponent<ParticleSystem>();
  auto* line = go->AddComponent<LineRenderer>();
  // Looks the field up by its registered names and sets it from JSON text. The result is empty on
  // success and otherwise the setter's reason, or "no field" when the type or field is not
  // registered.
  const auto set = [&](Component& c, const char* type, const char* field, const char* value) {
    const ComponentType* t = ComponentRegistry::Instance().Find(type);
    const FieldInfo* f = t ? t->FindField(field) : nullptr;
    if (!f) return std::string("no field");
    std::string error;
    return f->set(c, nlohmann::json::parse(value), field_detail::NoObjects(), error) ? std::string() : error;
  };
  EXPECT_EQ(set(*ps, "ParticleSystem", "startSpeed", "3"), "");
  // A single number fills both ends of a range; a pair sets them separately.
  EXPECT_EQ(ps->startSpeed.min, 3.0f);
  EXPECT_EQ(ps->startSpeed.max, 3.0f);
  EXPECT_EQ(set(*ps, "ParticleSystem", "startSize", "[0.5, 2]"), "");
  EXPECT_EQ(ps->startSize.max, 2.0f);
  EXPECT_EQ(set(*ps, "ParticleSystem", "bursts", R"([{"time": 0.5, "count": 12}])"), "");
  ASSERT_EQ(ps->bursts.size(), 1u);
  EXPECT_EQ(ps->bursts[0].count, 12);
  EXPECT_EQ(set(*ps, "ParticleSystem", "shape", R"("Sphere")"), "");
  EXPECT_EQ(ps->shape, ParticleShape::Sphere);
  // Enum fields take a number as well as a name; 2 is refused among the bad values below.
  EXPECT_EQ(set(*ps, "ParticleSystem", "simulationSpace", "1"), "");
  EXPECT_EQ(ps->simulationSpace, ParticleSpace::World);
  EXPECT_EQ(set(*line, "LineRenderer", "positions", "[[0, 1, 2], [3, 4, 5]]"), "");
  EXPECT_EQ(line->positionCount(), 2);

  const struct {
    const char* field;
    const char* value;
    const char* reason;
  } bad[] = {
      {"shape", R"("Box")", "\"Box\" is none of \"Point\", \"Sphere\", \"Cone\""},
      {"simulationSpace", "2", ""},
      {"bursts", R"([{"time": 1}])", "burst 0: needs a \"time\" and a \"count\""},
      {"bursts", R"([{"time": 1, "count": -3}])", "burst 0: the count is below 0"},
      {"startLifetime", R"([1, 2, 3])", ""},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.field);
    const std::string error = set(*ps, "ParticleSystem", b.field, b.value);
    EXPECT_FALSE(error.empty());
    // An empty reason means that the case only asks for some error, without fixing its words.
    if (*b.reason) {
      EXPECT_EQ(error, b.reason);
    }
  }
  EXPECT_EQ(ps->shape, ParticleShape::Sphere) << "a bad value leaves the field as it was";
  EXPECT_EQ(ps->bursts.size(), 1u);
}

}  // namespace
