/*
 * Turns the registered cameras and drawables into one frame, then serves the captures waiting for
 * it. Render builds a draw list, submits it to the GL device, draws the overlays on top and
 * collects the timings; the same list is submitted again when an overdraw map is wanted. Overlays
 * are callbacks that may change the overlay list while it is being walked, so additions and
 * removals made then are set aside and applied after the walk.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlDevice.h"
#include "platform/render/GpuTimer.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/ScreenCapture.h"

namespace engine {
namespace {
Renderer* g_installed = nullptr;

// ", GPU 4210 us (sky 120, opaque 3400, ...)", or that the context has no timings.
std::string GpuText(const RenderStats& stats) {
  if (stats.gpuPassCount == 0) return ", no GPU timings";
  // Times are kept in nanoseconds and shown in whole microseconds, rounded down: 4210900 ns prints
  // as 4210.
  std::string text = fmt::format(", GPU {} us (", stats.GpuNanos() / 1000);
  for (int i = 0; i < stats.gpuPassCount; ++i) {
    const PassTime& p = stats.gpuPasses[static_cast<size_t>(i)];
    text += fmt::format("{}{} {}", i ? ", " : "", p.name, p.nanos / 1000);
  }
  return text + ")";
}
}  // namespace

Renderer::~Renderer() {
  // An engine that outlives its renderer must stop calling it.
  if (engine_ && Engine::HasCurrent() && &Engine::Current() == engine_) engine_->SetRender({});
  // A renderer installed later may have taken this place, and must keep it.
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
  // The id is read here because the entry is moved away below.
  const uint32_t id = entry.id;
  if (drawingOverlays_) {
    addedWhileDrawing_.push_back(std::move(entry));  // drawn from the next frame
  } else {
    InsertOverlay(std::move(entry));
  }
  return id;
}

void Renderer::InsertOverlay(OverlayEntry entry) {
  // upper_bound finds the place after all entries of equal order, which keeps ties as added: with
  // orders 0, 0, 5, a new 0 goes in at index 2.
  const auto at = std::upper_bound(overlays_.begin(), overlays_.end(), entry.order,
                                   [](int o, const OverlayEntry& e) { return o < e.order; });
  overlays_.insert(at, std::move(entry));
}

void Renderer::RemoveOverlay(uint32_t id) {
  // The entry is only marked at first, since erasing it while DrawOverlays walks the list would
  // break that loop. DrawOverlays skips marked entries and erases them at its end; outside drawing
  // they go at once. An unknown id changes nothing.
  for (OverlayEntry& e : overlays_) {
    if (e.id == id) e.removed = true;
  }
  std::erase_if(addedWhileDrawing_, [id](const OverlayEntry& e) { return e.id == id; });
  if (!drawingOverlays_) std::erase_if(overlays_, [](const OverlayEntry& e) { return e.removed; });
}

void Renderer::Render() {
  // Reset before the early returns, so that a skipped frame does not show the costs of the one
  // before.
  stats_ = {};
  GlDevice* device = GlDevice::Current();
  if (!device) {
    // Without a device the requests are dropped with an error each, rather than piling up from
    // frame to frame.
    for (const std::string& path : captures_)
      Log::Error("Screenshot {} not written: rendering is off (no GL context)", path);
    captures_.clear();
    return;
  }
  if (device->drawOnDemand && captures_.empty()) return;

  const auto start = std::chrono::steady_clock::now();
  // A renderer that was never installed can still be called directly; it then draws for the
  // current engine.
  Engine& engine = engine_ ? *engine_ : Engine::Current();
  const int w = engine.ScreenWidth(), h = engine.ScreenHeight();
  const DrawList& list =
      builder_.Build(RenderRegistry::Cameras(), RenderRegistry::Renderers(), w, h, RenderRegistry::Custom());
  GpuTimer& timer = device->Timer();
  timer.BeginFrame();
  device->Submit(list, settings, stats_);
  timer.Begin("overlays");
  DrawOverlays(w, h, stats_);
  timer.EndFrame();
  timer.CopyLatest(stats_);
  // Measured before the captures, so reading back and encoding pictures does not count as frame
  // cost.
  stats_.cpuMicros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();

  // The queue is emptied before the loop because WriteOverdraw runs the overlays again: a capture
  // requested by one of them then waits for the next frame instead of growing the list being
  // walked.
  const std::vector<std::string> captures = std::move(captures_);
  captures_.clear();
  for (const std::string& path : captures) {
    // The frame's cost beside its picture, so a run's screenshots show the budgets too.
    if (CaptureFramePng(path)) {
      // The read-back has waited for the frame, so its own timings are in.
      timer.Finish();
      timer.CopyLatest(stats_);
      Log::Info("Frame stats: {} draw calls, {} triangles, {} us on the CPU{}", stats_.drawCalls, stats_.triangles,
                stats_.cpuMicros, GpuText(stats_));
      if (overdraw_) WriteOverdraw(path, list, w, h);
    }
  }
}

void Renderer::DrawOverlays(int width, int height, RenderStats& stats) {
  // Overlays may add or remove overlays while they draw; the list changes afterwards.
  drawingOverlays_ = true;
  for (const OverlayEntry& o : overlays_) {
    // An overlay removed by one drawn before it in this pass is already marked, and is not called.
    if (!o.removed && o.draw) o.draw(width, height, stats);
  }
  drawingOverlays_ = false;
  std::erase_if(overlays_, [](const OverlayEntry& e) { return e.removed; });
  // The new entries go in by their order, not simply at the end; any that were removed again
  // during the pass have already left this list.
  for (OverlayEntry& e : addedWhileDrawing_) InsertOverlay(std::move(e));
  addedWhileDrawing_.clear();
}

std::string Renderer::OverdrawPath(const std::string& screenshotPath) {
  // The dot counts as an extension only in the last path part and not as its first character:
  // "shots/a.png" gives "shots/a-overdraw.png", "shots.v1/a" gives "shots.v1/a-overdraw.png" and
  // "shots/.a" gives "shots/.a-overdraw.png".
  const size_t slash = screenshotPath.find_last_of('/');
  const size_t dot = screenshotPath.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  if (!hasExtension) return screenshotPath + "-overdraw.png";
  return screenshotPath.substr(0, dot) + "-overdraw" + screenshotPath.substr(dot);
}

std::array<uint8_t, 3> Renderer::OverdrawColour(int fragments) {
  struct Stop {
    int fragments;
    std::array<uint8_t, 3> rgb;
  };
  static constexpr Stop kRamp[] = {{0, {0, 0, 0}},      {1, {0, 0, 170}},   {2, {0, 170, 170}}, {3, {0, 190, 0}},
                                   {4, {230, 230, 0}},  {6, {255, 120, 0}}, {8, {230, 0, 0}},   {12, {255, 255, 255}}};
  if (fragments <= 0) return kRamp[0].rgb;
  for (size_t i = 1; i < std::size(kRamp); ++i) {
    const Stop& a = kRamp[i - 1];
    const Stop& b = kRamp[i];
    // Stops at the first ramp entry not below the count and blends from the one before it. A count
    // of 5 lies halfway between 4 and 6, giving (243, 175, 0); a count equal to a stop gives t = 1
    // and exactly its colour. The added 0.5 rounds to the nearest value.
    if (fragments > b.fragments) continue;
    const float t = static_cast<float>(fragments - a.fragments) / static_cast<float>(b.fragments - a.fragments);
    std::array<uint8_t, 3> rgb{};
    for (size_t c = 0; c < 3; ++c)
      rgb[c] = static_cast<uint8_t>(static_cast<float>(a.rgb[c]) + (static_cast<float>(b.rgb[c]) - static_cast<float>(a.rgb[c])) * t + 0.5f);
    return rgb;
  }
  return kRamp[std::size(kRamp) - 1].rgb;
}

void Renderer::WriteOverdraw(const std::string& screenshotPath, const DrawList& list, int width, int height) {
  GlDevice* device = GlDevice::Current();
  const std::string path = OverdrawPath(screenshotPath);
  std::vector<uint8_t> counts;
  // The second drawing needs stats to write to, but must not add to the cost reported for the
  // frame.
  RenderStats ignored;
  const bool counting = device && device->BeginOverdraw(width, height);
  if (counting) {
    device->Submit(list, settings, ignored);
    DrawOverlays(width, height, ignored);
  }
  // EndOverdraw is reached only if counting began. Refusing empty counts here also keeps the mean
  // below from dividing by zero.
  if (!counting || !device->EndOverdraw(counts) || counts.empty()) {
    Log::Error("Overdraw {} not written: this context cannot count fragments", path);
    return;
  }
  std::vector<uint8_t> rgba(counts.size() * 4);
  uint64_t total = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    const std::array<uint8_t, 3> rgb = OverdrawColour(counts[i]);
    std::copy(rgb.begin(), rgb.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i * 4));
    rgba[i * 4 + 3] = 255;
    total += counts[i];
  }
  if (!WritePng(path, width, height, rgba)) {
    Log::Error("Overdraw {} not written: the file cannot be written", path);
    return;
  }
  Log::Info("Overdraw written: {} ({}x{}), mean {:.2f} fragments a pixel", path, width, height,
            static_cast<double>(total) / static_cast<double>(counts.size()));
}

}  // namespace engine
