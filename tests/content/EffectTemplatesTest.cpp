// The shipped particle effects parse with the registered components, and the take-off
// smoke goes back to the pool by itself when it has played.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/ContentComponents.h"
#include "content/ParticleRecycler.h"
#include "platform/app/EngineComponents.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/SceneFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"

namespace {

std::string ReadAsset(const std::string& relative) {
  std::ifstream in(engine::AssetSourceFolder() + "/" + relative);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(EffectTemplates, SmokeAndFlameParseAndBehave) {
  engine::RegisterEngineComponents();
  game::RegisterContentComponents();
  engine::LogCapture log;
  engine::Engine engine;
  const struct {
    const char* file;
    bool plays;
    bool recycles;
  } rows[] = {{"Templates/Particle/ParticlStartSmoke.prefab", true, true},
              {"Templates/Particle/ParticlePower.prefab", false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    std::string error;
    auto prefab = engine::Prefab::Parse(ReadAsset(r.file), r.file, error);
    ASSERT_TRUE(prefab) << error;
    engine::GameObject* go = prefab->Instantiate();
    ASSERT_NE(go, nullptr);
    auto* ps = go->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    engine.Step(16667);
    engine.Step(16667);
    EXPECT_EQ(ps->isPlaying(), r.plays);
    EXPECT_EQ(go->GetComponent<game::ParticleRecycler>() != nullptr, r.recycles);
    if (r.plays) {
      EXPECT_GT(ps->particleCount(), 10);
      for (int i = 0; i < 120; ++i) engine.Step(16667);  // two seconds: the puff is over
      EXPECT_EQ(ps->particleCount(), 0);
      // The recycler handed it back; this one was not taken from the pool, which says so.
      EXPECT_TRUE(log.Has(engine::LogLevel::Error, "ParticlStartSmoke does not belong pool object"));
    }
  }
}

}  // namespace
