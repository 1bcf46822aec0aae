#pragma once
// The GL side of drawing, over an OpenGL 3.3 core context (or OpenGL ES 3.0) that the
// host made current. One device lives per context; the host makes it after the context
// and destroys it before. It compiles the shaders, keeps the GL copies of meshes,
// textures and render textures (made on first use, freed once their owner is gone),
// submits draw lists and reads frames back.
//
// Textures are uploaded bottom row first, so UV (0, 0) is the image's bottom left, as
// for render textures. Front faces wind clockwise (see Mesh.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DrawList;
struct RenderSettings;
struct RenderStats;
class GpuTimer;
class Mesh;
class RenderTexture;
class Texture2D;

class GlDevice {
 public:
  GlDevice();
  ~GlDevice();
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  // The device of the context current on this thread; null when none was made.
  static GlDevice* Current();

  // A headless host draws only the frames someone asked for (screenshots).
  bool drawOnDemand = false;

  // True on an OpenGL ES context, false on desktop OpenGL: what ES lacks or has only
  // as an extension (glClearDepth, timer queries) takes another path there.
  bool IsGles() const { return gles_; }

  // Compiles and links a program from shader bodies (the context's version line, and on
  // ES the precision, are put in front, then the defines). Errors are logged with the
  // shader's name; 0 on failure.
  uint32_t CompileProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                          std::string_view defines = {});

  // The GL texture of an image, uploaded on first use (and its glTexture set); a 1x1
  // white texture when there is none or it cannot be uploaded. An image is uploaded
  // once: after changing its pixels, call ReleaseTexture so the next use uploads again.
  //
  // spareLevels is how many of its largest levels the draw can do without (0 or 1): a
  // draw at half size or less never samples the top one. A first upload for such a draw
  // leaves out the top level of an image with smaller copies that can be had whole again
  // (it keeps its pixels, or has a file to decode them from): the GL copy is half the
  // size, and texture coordinates read the same picture. A later draw that needs the
  // top level gets the image uploaded whole (decoded again from its file).
  //
  // The patches of an image uploaded before (Texture2D::patches) are written into its GL
  // copy here, and dropped.
  uint32_t TextureFor(const std::shared_ptr<Texture2D>& texture, int spareLevels = 0);
  void ReleaseTexture(Texture2D& texture);
  // The size of the largest level the GL copy of an image holds; 0 x 0 when it has none.
  void UploadedSize(const Texture2D& texture, int& width, int& height) const;
  uint32_t WhiteTexture() const { return white_; }
  // The framebuffer of a render texture, made (again after a resize) on use; 0 on failure.
  uint32_t FramebufferFor(RenderTexture& target);

  // Clears the screen (the default framebuffer) to opaque black.
  void ClearScreen();
  // Draws the passes of a draw list and adds what it drew to the stats.
  void Submit(const DrawList& list, const RenderSettings& settings, RenderStats& stats);

  // Reads the screen (the default framebuffer), or what a camera drew into a render
  // texture, as RGBA rows from the top.
  bool ReadScreen(int width, int height, std::vector<uint8_t>& rgba);
  bool ReadTarget(RenderTexture& target, std::vector<uint8_t>& rgba);

  // Counts the fragments drawn into each pixel of the screen (stencil incremented by
  // each fragment that passes the depth test, sky and overlays too) between the two
  // calls: the screen's draws go into an off-screen framebuffer of that size meanwhile.
  // The counts (at most 255) come as rows from the top. False where it cannot count.
  bool BeginOverdraw(int width, int height);
  bool EndOverdraw(std::vector<uint8_t>& counts);

  // Times the passes of the frames drawn through this device (see GpuTimer.h).
  GpuTimer& Timer();

  // Frees the GL objects of meshes, textures and render textures that are gone.
  void CollectGarbage();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  uint32_t white_ = 0;
  bool gles_ = false;
};

}  // namespace engine
