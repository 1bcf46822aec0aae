#pragma once
// The developer panel, a scene component of the game scene: in developer mode (the
// command line's --cheat, or the scene's can_cheat) a frame-rate label, the GPU time of
// the frame's passes (where the context can time them) and, toggled by
// the options popup's hidden image, live readouts of the dog's height and speeds in a
// flight. Whatever the mode, the keys act: D wipes the stored progress and the
// preference keys (nothing is saved for the rest of the run), F adds 99999999 money,
// Z logs the value table's shortest offline absence, P stops or restarts game time,
// S captures the screen.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace engine {
class GameObject;
struct RenderStats;
template <class T>
class Task;
}  // namespace engine

namespace game {

class Cheater final : public engine::SingletonMono<Cheater> {
 public:
  static constexpr int64_t kCheatMoney = 99999999;

  // Scene settings.
  bool can_cheat = false;
  engine::Handle<engine::GameObject> RemoveOnStart;
  engine::Handle<engine::Image> image;
  engine::Handle<engine::GameObject> TestInstance;
  engine::Handle<engine::GameObject> NowStatusGroup;
  engine::Handle<engine::Text> NowVelocityY;
  engine::Handle<engine::Text> NowVelocityZ;
  engine::Handle<engine::Text> NowVelocity;
  engine::Handle<engine::Text> NowHeight;
  engine::Handle<engine::Text> NowAngle;
  engine::Handle<engine::Text> NowFPS;
  engine::Handle<engine::Text> NowGpu;

  // The live panel, without making one (null when the scene has none).
  static Cheater* Current();

  // Developer mode: the scene's switch or the command line's.
  bool CanCheat() const;
  // The readouts' toggle: true only in developer mode; a write keeps that.
  bool CheatingForce() const { return CanCheat() && isCheatingForce_; }
  void SetCheatingForce(bool value) { isCheatingForce_ = value && CanCheat(); }
  // The readout group shows exactly when in developer mode and show is true.
  void ShowForce(bool show);
  // What the options popup's hidden image does: flips the toggle and shows or hides
  // the readouts by it. Nothing visible happens outside developer mode, nor without
  // a panel in the scene.
  static void ToggleForce();

  // The flight's reports, each frame while its display is up: kept, and written into
  // the readouts of the panel when there is one.
  static void UpdateNowHeight(const glm::vec3& position);
  static void UpdateNowVelocity(const glm::vec3& velocity);
  static void UpdateNowAngle(float angle);
  static const glm::vec3& NowPosition() { return nowPosition_; }
  static const glm::vec3& NowVelocityValue() { return nowVelocity_; }

  // The readout texts.
  static std::string HeightText(float y);
  static std::string VelocityYText(float y);
  static std::string VelocityZText(float z);
  static std::string VelocityText(float y, float z);
  static std::string AngleText(float angle);
  static std::string FpsText(float unscaledDeltaTime);
  // "GPU 4.2 ms: sky 0.1, opaque 3.4, overlays 0.7", or "GPU: no timings".
  static std::string GpuText(const engine::RenderStats& stats);

  // Debug-button operations.
  void TestGetSprite();
  void TestGetPool();
  void TestBackPool();
  static void TestTable();

  // The keys' actions.
  static void DeleteAllProgress();
  static void AddCheatMoney();
  static void ToggleTimeScale();
  // The screen capture of the S key.
  static void CaptureScreen();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static engine::Task<void> CountFps(engine::Handle<Cheater> self);

  bool isCheatingForce_ = false;
  inline static engine::ProcessStatic<glm::vec3> nowPosition_{glm::vec3(0.0f)};
  inline static engine::ProcessStatic<glm::vec3> nowVelocity_{glm::vec3(0.0f)};
  inline static engine::ProcessStatic<engine::Handle<Cheater>> current_;
};

// A development aid: a click of mouse button 0 on an object with a renderer colours
// that object's material red.
class Tester final : public engine::Component {
 protected:
  void Update() override;
};

}  // namespace game
