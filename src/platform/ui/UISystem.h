#pragma once
// The UI layer of one engine: lays out and draws every canvas over the cameras' image
// (a renderer overlay) and dispatches touches to UI objects once a frame.
//
//   UISystem ui;              // outlives the engine's frames, like the renderer
//   ui.Install(engine, renderer);
#include <cstdint>
#include <memory>

#include "platform/ui/EventSystem.h"

namespace engine {

class Engine;
class Renderer;
struct RenderStats;
class UIRenderer;

class UISystem {
 public:
  UISystem();
  ~UISystem();
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  void Install(Engine& engine, Renderer& renderer);

  EventSystem& events() { return events_; }
  UIRenderer& renderer() { return *uiRenderer_; }

  // The renderer's overlay order of the UI (above anything drawn at lower orders).
  static constexpr int kOverlayOrder = 100;

 private:
  Engine* engine_ = nullptr;
  Renderer* renderer_ = nullptr;
  uint32_t overlay_ = 0;
  EventSystem events_;
  std::unique_ptr<UIRenderer> uiRenderer_;
};

}  // namespace engine
