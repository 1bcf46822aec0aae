#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlDevice.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/ScreenCapture.h"

namespace engine {
namespace {
Renderer* g_installed = nullptr;
}  // namespace

Renderer::~Renderer() {
  // An engine that outlives its renderer must stop calling it.
  if (engine_ && Engine::HasCurrent() && &Engine::Current() == engine_) engine_->SetRender({});
  if (g_installed == this) g_installed = nullptr;
}

void Renderer::Install(Engine& engine) {
  engine_ = &engine;
  g_installed = this;
  engine.SetRender([this] { Render(); });
}

Renderer* Renderer::Current() {
  if (!g_installed || !Engine::HasCurrent() || &Engine::Current() != g_installed->engine_) return nullptr;
  return g_installed;
}

bool Renderer::CanDraw() const { return GlDevice::Current() != nullptr; }

void Renderer::CaptureNextFrame(std::string path) { captures_.push_back(std::move(path)); }

uint32_t Renderer::AddOverlay(Overlay draw, int order) {
  OverlayEntry entry{nextOverlayId_++, order, std::move(draw)};
  const uint32_t id = entry.id;
  if (drawingOverlays_) {
    addedWhileDrawing_.push_back(std::move(entry));  // drawn from the next frame
  } else {
    InsertOverlay(std::move(entry));
  }
  return id;
}

void Renderer::InsertOverlay(OverlayEntry entry) {
  const auto at = std::upper_bound(overlays_.begin(), overlays_.end(), entry.order,
                                   [](int o, const OverlayEntry& e) { return o < e.order; });
  overlays_.insert(at, std::move(entry));
}

void Renderer::RemoveOverlay(uint32_t id) {
  for (OverlayEntry& e : overlays_) {
    if (e.id == id) e.removed = true;
  }
  std::erase_if(addedWhileDrawing_, [id](const OverlayEntry& e) { return e.id == id; });
  if (!drawingOverlays_) std::erase_if(overlays_, [](const OverlayEntry& e) { return e.removed; });
}

void Renderer::Render() {
  stats_ = {};
  GlDevice* device = GlDevice::Current();
  if (!device) {
    for (const std::string& path : captures_)
      Log::Error("Screenshot {} not written: rendering is off (no GL context)", path);
    captures_.clear();
    return;
  }
  if (device->drawOnDemand && captures_.empty()) return;

  const auto start = std::chrono::steady_clock::now();
  Engine& engine = engine_ ? *engine_ : Engine::Current();
  const int w = engine.ScreenWidth(), h = engine.ScreenHeight();
  const DrawList& list =
      builder_.Build(RenderRegistry::Cameras(), RenderRegistry::Renderers(), w, h, RenderRegistry::Custom());
  device->Submit(list, settings, stats_);
  // Overlays may add or remove overlays while they draw; the list changes afterwards.
  drawingOverlays_ = true;
  for (const OverlayEntry& o : overlays_) {
    if (!o.removed && o.draw) o.draw(w, h, stats_);
  }
  drawingOverlays_ = false;
  std::erase_if(overlays_, [](const OverlayEntry& e) { return e.removed; });
  for (OverlayEntry& e : addedWhileDrawing_) InsertOverlay(std::move(e));
  addedWhileDrawing_.clear();
  stats_.cpuMicros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();

  const std::vector<std::string> captures = std::move(captures_);
  captures_.clear();
  for (const std::string& path : captures) {
    // The frame's cost beside its picture, so a run's screenshots show the budgets too.
    if (CaptureFramePng(path)) {
      Log::Info("Frame stats: {} draw calls, {} triangles, {} us on the CPU", stats_.drawCalls, stats_.triangles,
                stats_.cpuMicros);
    }
  }
}

}  // namespace engine
