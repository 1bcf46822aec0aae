#pragma once
// Draws the frame: every enabled camera in order (see Camera.h), its visible mesh
// renderers and custom drawables (particles, sprites, lines), then the overlays (the
// UI), then any captures asked for. Installed on the
// engine, it runs after LateUpdate; the host presents the frame afterwards.
//
//   Renderer renderer;          // outlives the engine's frames
//   renderer.Install(engine);
//
// It draws through the GL device of the host (GlDevice::Current()); without one it
// draws nothing. A host whose device draws on demand (headless) gets only the frames
// that are captured.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStats.h"

namespace engine {

class Engine;

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Makes the engine draw through this renderer every frame.
  void Install(Engine& engine);
  // The renderer installed on the current engine; null when there is none.
  static Renderer* Current();

  RenderSettings settings;

  // The frame last drawn (all zero for a frame that was not drawn).
  const RenderStats& Stats() const { return stats_; }

  // True when there is a GL device to draw with.
  bool CanDraw() const;
  // Writes the next frame to a PNG once it is drawn (the frame is drawn even on a host
  // that draws on demand). Logs "Screenshot written: FILE (WxH)" or the error.
  void CaptureNextFrame(std::string path);
  // Each captured frame also writes its overdraw heat map beside its PNG, as
  // FILE-overdraw.png (see OverdrawPath): the fragments drawn into each pixel, by the
  // cameras and the overlays, as a colour ramp (OverdrawColour). Logs "Overdraw written:
  // FILE (WxH), mean M fragments a pixel".
  void SetOverdrawCapture(bool on) { overdraw_ = on; }
  static std::string OverdrawPath(const std::string& screenshotPath);
  // Black for no fragment, then blue (1), cyan (2), green (3), yellow (4), orange (6),
  // red (8) and white (12 and more).
  static std::array<uint8_t, 3> OverdrawColour(int fragments);

  // Something drawn over the cameras' image, in order (ties: as added), e.g. a canvas.
  // It starts with the screen framebuffer bound, the viewport over the whole screen, no
  // depth test, no blending, no culling, and may add its draws to the stats.
  using Overlay = std::function<void(int width, int height, RenderStats& stats)>;
  uint32_t AddOverlay(Overlay draw, int order = 0);
  void RemoveOverlay(uint32_t id);

  // Draws one frame now (the engine calls this).
  void Render();

 private:
  struct OverlayEntry {
    uint32_t id;
    int order;
    Overlay draw;
    bool removed = false;
  };
  void InsertOverlay(OverlayEntry entry);
  void DrawOverlays(int width, int height, RenderStats& stats);
  void WriteOverdraw(const std::string& screenshotPath, const DrawList& list, int width, int height);

  Engine* engine_ = nullptr;
  DrawListBuilder builder_;
  RenderStats stats_;
  std::vector<std::string> captures_;
  std::vector<OverlayEntry> overlays_;
  std::vector<OverlayEntry> addedWhileDrawing_;
  bool drawingOverlays_ = false;
  bool overdraw_ = false;
  uint32_t nextOverlayId_ = 1;
};

}  // namespace engine
