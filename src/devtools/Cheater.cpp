/*
 * Drives an on-screen panel of flight and frame readouts, plus keyboard shortcuts and small
 * loading tests. Flight values are pushed in through the UpdateNow methods, which reach the live
 * panel through the shared handle current_, set in Awake and cleared in OnDestroy. Start decides
 * from CanCheat which labels show and whether the per-frame counter runs. The loading tests run as
 * coroutines that hold handles instead of pointers, because the panel can be destroyed while they
 * wait. Tester is a separate component that colours whatever mesh is clicked.
 */
#include "devtools/Cheater.h"

#include <fmt/format.h>

#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "content/AtlasStation.h"
#include "content/PoolSystem.h"
#include "content/ResourceStation.h"
#include "content/ValueTable.h"
#include "devtools/DevtoolsComponents.h"
#include "economy/ValueSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/Application.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "services/ShareControl.h"

namespace game {

using engine::Handle;

namespace {

void SetLabel(const Handle<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

constexpr char kHeightFormat[] = "現在高度 {0:.2f}m";
constexpr char kVelocityYFormat[] = "Y軸速度 {0:.2f}m";
constexpr char kVelocityZFormat[] = "Z軸速度 {0:.2f}m";
constexpr char kVelocityFormat[] = "向前速度 {0:.2f}m";
constexpr char kAngleFormat[] = "面向 {0:.2f}度";

// Speed in the Y-Z plane, with X left out: y = 3 and z = 4 give 5. The result is never negative,
// whichever way the velocity points.
float Forward(float y, float z) { return std::sqrt(y * y + z * z); }

// Formats a readout straight into its label's string: the flight rewrites them every
// physics step, and this way that allocates nothing once the labels have their length.
template <typename... Args>
void WriteReadout(const Handle<engine::Text>& label, fmt::format_string<Args...> format, Args&&... args) {
  engine::Text* t = label.Get();
  if (!t) return;
  fmt::memory_buffer out;  // on the stack
  fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
  t->AssignText(std::string_view(out.data(), out.size()));
}

}  // namespace

// Falls back to a scene search while no panel has set current_, for instance before its Awake. The
// search needs a running engine, hence the HasCurrent test; callers must still expect null.
Cheater* Cheater::Current() {
  if (Cheater* live = current_->Get()) return live;
  return engine::Engine::HasCurrent() ? engine::FindObjectOfType<Cheater>() : nullptr;
}

bool Cheater::CanCheat() const { return can_cheat || engine::Application::isDeveloperMode(); }

// CanCheat overrides the request: without it the group is switched off even when show is true.
void Cheater::ShowForce(bool show) {
  if (engine::GameObject* group = NowStatusGroup.Get()) group->SetActive(CanCheat() && show);
}

void Cheater::ToggleForce() {
  Cheater* panel = Current();
  if (!panel) return;
  // The flag is flipped first so that ShowForce gets the new state. It flips even when CanCheat is
  // false; the group just stays hidden.
  panel->SetCheatingForce(!panel->CheatingForce());
  panel->ShowForce(panel->CheatingForce());
}

std::string Cheater::HeightText(float y) { return fmt::format(kHeightFormat, y); }
std::string Cheater::VelocityYText(float y) { return fmt::format(kVelocityYFormat, y); }
std::string Cheater::VelocityZText(float z) { return fmt::format(kVelocityZFormat, z); }
std::string Cheater::VelocityText(float y, float z) { return fmt::format(kVelocityFormat, Forward(y, z)); }
std::string Cheater::AngleText(float angle) { return fmt::format(kAngleFormat, angle); }

std::string Cheater::FpsText(float unscaledDeltaTime) {
  // The fraction is cut off, so a frame of 0.016 s shows 62. A zero or negative delta shows 0
  // instead of dividing by it.
  const int fps = unscaledDeltaTime > 0.0f ? static_cast<int>(1.0f / unscaledDeltaTime) : 0;
  return "FPS: " + std::to_string(fps);
}

std::string Cheater::GpuText(const engine::RenderStats& stats) {
  if (stats.gpuPassCount == 0) return "GPU: no timings";
  std::string text = fmt::format("GPU {:.1f} ms:", static_cast<double>(stats.GpuNanos()) / 1e6);
  for (int i = 0; i < stats.gpuPassCount; ++i) {
    const engine::PassTime& pass = stats.gpuPasses[static_cast<size_t>(i)];
    // Times go from nanoseconds to milliseconds, and the comma comes before every pass but the
    // first: passes a of 1200000 ns and b of 2300000 ns append " a 1.2, b 2.3".
    text += fmt::format("{} {} {:.1f}", i ? "," : "", pass.name, static_cast<double>(pass.nanos) / 1e6);
  }
  return text;
}

void Cheater::UpdateNowHeight(const glm::vec3& position) {
  // Stored before the panel is looked up, so the last position is kept even with no panel alive.
  // The lookup uses current_ directly and so never starts a scene search from the flight's
  // frequent updates.
  nowPosition_ = position;
  if (Cheater* panel = current_->Get()) WriteReadout(panel->NowHeight, kHeightFormat, position.y);
}

void Cheater::UpdateNowVelocity(const glm::vec3& velocity) {
  nowVelocity_ = velocity;
  Cheater* panel = current_->Get();
  if (!panel) return;
  WriteReadout(panel->NowVelocityY, kVelocityYFormat, velocity.y);
  WriteReadout(panel->NowVelocityZ, kVelocityZFormat, velocity.z);
  WriteReadout(panel->NowVelocity, kVelocityFormat, Forward(velocity.y, velocity.z));
}

void Cheater::UpdateNowAngle(float angle) {
  Cheater* panel = current_->Get();
  if (!panel) return;
  WriteReadout(panel->NowHeight, kHeightFormat, angle);
  WriteReadout(panel->NowAngle, kAngleFormat, angle);
}

// The panel that woke last takes over the readouts.
void Cheater::Awake() { current_ = Handle<Cheater>(this); }

void Cheater::OnDestroy() {
  // Only the registered panel clears the handle. If a newer panel woke before this one is
  // destroyed, the newer one stays registered.
  if (current_->Get() == this) current_ = Handle<Cheater>();
}

void Cheater::Start() {
  if (engine::GameObject* remove = RemoveOnStart.Get()) engine::Destroy(remove);
  ShowForce(false);
  engine::Text* fps = NowFPS.Get();
  engine::Text* gpu = NowGpu.Get();
  if (gpu) gpu->gameObject().SetActive(CanCheat());
  // This is decided once, here: a later change of CanCheat neither starts the counter nor brings
  // back the hidden labels.
  if (!CanCheat()) {
    if (fps) fps->gameObject().SetActive(false);
    return;
  }
  if (fps) fps->gameObject().SetActive(true);
  StartRoutine(CountFps(Handle<Cheater>(this)), "Cheater.CountFps");
}

engine::Task<void> Cheater::CountFps(Handle<Cheater> self) {
  // The handle is resolved again after every wait, so the loop ends by itself on the first frame
  // after the panel is gone.
  while (Cheater* panel = self.Get()) {
    // Unscaled time keeps the figure meaningful while ToggleTimeScale holds the game at 0.
    SetLabel(panel->NowFPS, FpsText(engine::Time::unscaledDeltaTime()));
    if (const engine::Renderer* renderer = engine::Renderer::Current()) SetLabel(panel->NowGpu, GpuText(renderer->Stats()));
    co_await engine::NextFrame();
  }
}

// The tests are independent, so keys pressed in the same frame all act, in this order: with D and
// F together, the money is added after the delete.
void Cheater::Update() {
  using engine::KeyCode;
  if (engine::Input::GetKeyDown(KeyCode::D)) DeleteAllProgress();
  if (engine::Input::GetKeyDown(KeyCode::F)) AddCheatMoney();
  if (engine::Input::GetKeyDown(KeyCode::Z)) TestTable();
  if (engine::Input::GetKeyDown(KeyCode::P)) ToggleTimeScale();
  if (engine::Input::GetKeyDown(KeyCode::S)) CaptureScreen();
}

void Cheater::DeleteAllProgress() {
  PlayerPrefsSystem::DeleteAll();
  PlayerDataSystem::Instance().Delete();
}

void Cheater::AddCheatMoney() {
  ValueSystem& values = ValueSystem::Instance();
  values.SetMoney(values.Money() + kCheatMoney);
}

// Any positive scale becomes 0 and anything else becomes 1, so a scale of 2 comes back as 1 after
// two presses.
void Cheater::ToggleTimeScale() { engine::Time::SetTimeScale(engine::Time::timeScale() > 0.0f ? 0.0f : 1.0f); }

// The screen capture belongs to the sharing service, which is not in the game yet: the
// key only says what it would capture.
void Cheater::CaptureScreen() { ShareControl::Share(); }

void Cheater::TestGetSprite() {
  // The lambda takes the handle as a parameter, which is copied into the coroutine. A capture
  // would live in the temporary lambda object, which is gone once this statement ends.
  StartRoutine(
      [](Handle<Cheater> self) -> engine::Task<void> {
        engine::Task<std::shared_ptr<engine::Sprite>> get = AtlasStation::GetSprite(eBundle::UIAtlas, "Energy");
        std::shared_ptr<engine::Sprite> sprite = co_await get;
        Cheater* panel = self.Get();
        // The panel may have been destroyed while the sprite was loading, so it is looked up only
        // after the wait.
        if (!panel) co_return;
        if (engine::Image* target = panel->image.Get()) target->SetSprite(std::move(sprite));
      }(Handle<Cheater>(this)),
      "Cheater.TestGetSprite");
}

void Cheater::TestGetPool() {
  PoolSystem* pool = PoolSystem::Instance();
  if (!pool) return;
  StartRoutine(
      [](Handle<Cheater> self, Handle<PoolSystem> pool) -> engine::Task<void> {
        // The pool is checked again here through its handle, because the raw pointer tested above
        // is not carried into the coroutine.
        if (!pool) co_return;
        engine::Task<Handle<engine::GameObject>> get =
            pool->GetInstance(eBundle::Dogs, "1003_dalmantian_run", sFileExtension::Template);
        const Handle<engine::GameObject> instance = co_await get;
        // Keeps the instance for TestBackPool, which hands back whatever the last finished
        // TestGetPool stored.
        if (Cheater* panel = self.Get()) panel->TestInstance = instance;
      }(Handle<Cheater>(this), Handle<PoolSystem>(pool)),
      "Cheater.TestGetPool");
}

void Cheater::TestBackPool() {
  if (PoolSystem* pool = PoolSystem::Instance()) pool->Recover(TestInstance);
}

void Cheater::TestTable() {
  // Started on the engine's routines and not through StartRoutine; the body uses nothing of the
  // panel, so it takes no handle.
  engine::Engine::Current().Routines().Start(
      []() -> engine::Task<void> {
        engine::Task<std::shared_ptr<ValueTable>> load = ResourceStation::LoadJson<ValueTable>();
        const std::shared_ptr<ValueTable> table = co_await load;
        if (!table) co_return;  // the station wrote why
        // OfflineMin_Minute throws std::out_of_range when the table has no "Common" row. Catching
        // it here turns that into an error line, so it does not leave the coroutine.
        try {
          engine::Log::Info("OfflineMin_Minute = {0}", table->OfflineMin_Minute());
        } catch (const std::exception& e) {
          engine::Log::Error("Cheater.TestTable: {0}", e.what());
        }
      }(),
      nullptr, "Cheater.TestTable");
}

// On a left click, casts a ray from the main camera through the pointer, up to 10000 units, and
// paints the first mesh hit red. Nothing here restores the old colour, and a hit object without a
// MeshRenderer is left alone.
void Tester::Update() {
  engine::InputState& input = engine::Engine::Current().input();
  if (!input.GetMouseButtonDown(0)) return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Ray ray = camera->ScreenPointToRay(input.mousePosition());
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray.origin, ray.direction, 10000.0f, hit) || !hit.collider) return;
  if (auto* renderer = hit.collider->gameObject().GetComponent<engine::MeshRenderer>())
    renderer->material().color = engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
}

// The registered names are plain strings, separate from the C++ members: renaming a member leaves
// its registered name unchanged until the string is edited too.
void RegisterDevtoolsComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  registry.Register<Cheater>("Cheater")
      .Field("can_cheat", &Cheater::can_cheat)
      .Field("RemoveOnStart", &Cheater::RemoveOnStart)
      .Field("image", &Cheater::image)
      .Field("NowStatusGroup", &Cheater::NowStatusGroup)
      .Field("NowVelocityY", &Cheater::NowVelocityY)
      .Field("NowVelocityZ", &Cheater::NowVelocityZ)
      .Field("NowVelocity", &Cheater::NowVelocity)
      .Field("NowHeight", &Cheater::NowHeight)
      .Field("NowAngle", &Cheater::NowAngle)
      .Field("NowFPS", &Cheater::NowFPS)
      .Field("NowGpu", &Cheater::NowGpu);
  registry.Register<Tester>("Tester");
}

}  // namespace game
