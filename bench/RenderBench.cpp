// Building one frame's draw list (culling, sorting) for a street of mesh renderers seen
// by two cameras: the street camera and an avatar camera drawing one layer into a
// render texture. CPU only; no GL context is involved.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistry.h"

namespace {

constexpr int kAvatarLayer = 8;

struct Street {
  std::vector<engine::Transform*> movers;
  std::vector<glm::vec3> moverHomes;
};

// Rows of props down both sides of the street (most of them past the far clip of the
// view or behind it), a few transparent, a dog of a few parts on the avatar layer.
Street BuildStreet(int renderers) {
  Street street;
  std::vector<std::shared_ptr<engine::Mesh>> meshes = {
      engine::MeshBuilder::MakeBox(), engine::MeshBuilder::MakeSphere(0.5f, 16, 8),
      engine::MeshBuilder::MakeCylinder(0.3f, 2.0f, 12), engine::MeshBuilder::MakeQuad({4, 4})};
  std::vector<std::shared_ptr<engine::Material>> materials;
  for (int i = 0; i < 8; ++i) {
    auto m = std::make_shared<engine::Material>(engine::Color(0.1f * static_cast<float>(i), 0.5f, 0.5f));
    m->transparent = i == 7;
    materials.push_back(m);
  }
  for (int i = 0; i < renderers; ++i) {
    engine::GameObject* go = engine::GameObject::Create("prop" + std::to_string(i));
    const bool avatar = i % 30 == 0;
    go->layer = avatar ? kAvatarLayer : 0;
    const float side = i % 2 ? 4.0f : -4.0f;
    go->transform().SetPosition({side, 0.5f, static_cast<float>(i) * 1.5f - 20.0f});
    go->AddComponent<engine::MeshRenderer>(meshes[static_cast<size_t>(i) % meshes.size()],
                                           materials[static_cast<size_t>(i * 7) % materials.size()]);
    if (i % 10 == 0) {
      street.movers.push_back(&go->transform());
      street.moverHomes.push_back(go->transform().localPosition());
    }
  }
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->transform().SetPosition({0, 3, -8});
  cam->transform().SetEulerAngles({12, 0, 0});
  cam->AddComponent<engine::Camera>()->farClipPlane = 200.0f;
  engine::GameObject* avatarCam = engine::GameObject::Create("Avatar Camera");
  avatarCam->transform().SetPosition({0, 1, -30});
  engine::Camera* c = avatarCam->AddComponent<engine::Camera>();
  c->cullingMask = 1u << kAvatarLayer;
  c->targetTexture = std::make_shared<engine::RenderTexture>(256, 256);
  return street;
}

void RunBuild(benchmark::State& state, bool moving) {
  const auto n = static_cast<int>(state.range(0));
  engine::Engine engine;
  Street street = BuildStreet(n);
  engine::DrawListBuilder builder;
  const auto build = [&] {
    return &builder.Build(engine::RenderRegistry::Cameras(), engine::RenderRegistry::Renderers(), 540, 960);
  };
  build();  // buffers reach their size outside the timing
  const bench::AllocationProbe probe;
  float t = 0.0f;
  for (auto _ : state) {
    if (moving) {
      t += 0.016f;
      const glm::vec3 bob(0.0f, std::sin(t) * 0.5f, 0.0f);
      for (size_t i = 0; i < street.movers.size(); ++i) street.movers[i]->SetLocalPosition(street.moverHomes[i] + bob);
    }
    const engine::DrawList* list = build();
    benchmark::DoNotOptimize(list->items.data());
  }
  probe.Report(state);
  const engine::DrawList& list = builder.List();
  state.counters["draws"] = static_cast<double>(list.drawCalls);
  state.counters["triangles"] = static_cast<double>(list.triangles);
  bench::ReportPerItem(state, n);
}

void BM_Render_BuildDrawList(benchmark::State& state) { RunBuild(state, false); }
BENCHMARK(BM_Render_BuildDrawList)->Arg(300);

// A tenth of the props move every frame, so their world matrices are worked out again.
void BM_Render_BuildDrawListMoving(benchmark::State& state) { RunBuild(state, true); }
BENCHMARK(BM_Render_BuildDrawListMoving)->Arg(300);

}  // namespace
