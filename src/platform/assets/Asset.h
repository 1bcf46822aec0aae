#pragma once
// Asset types that the asset store loads. Every loaded asset is shared: the store keeps
// one while a load handle holds it, callers keep their own reference for as long as
// they use it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/AnimationCurve.h"

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  // The file name without folder and extension ("DogTable", "Default").
  std::string name;
  // The address it was loaded from ("Assets/Table/DogTable.json").
  std::string address;
};

// Any file read as text (tables, JSON data).
class TextAsset final : public Asset {
 public:
  std::string text;
};

// A decoded image, 8 bits a channel, rows from the top. The renderer uploads it.
class Texture2D final : public Asset {
 public:
  int width = 0;
  int height = 0;
  // Bytes a pixel: 4 (red, green, blue, alpha) or 1 (coverage alone: drawn as white
  // with that alpha, a quarter of the memory for images that only mask, as glyph pages).
  int channels = 4;
  std::vector<uint8_t> rgba;  // the pixels, channels bytes each, rows from the top
  // How it is sampled: smaller copies for distant draws, and wrapping round at the
  // edges (models' textures) or clamped to them (atlases, whose neighbours must not
  // bleed in).
  bool mipmaps = true;
  bool repeat = true;
  // Whether the pixels stay here once the image is uploaded. Images made in code keep
  // them (their makers change them and upload again: particles' dot, world text), but
  // glyph pages, which take new glyphs as patches; images decoded from files let them
  // go, as the GL copy is what draws them. Code that reads a decoded image's pixels
  // later sets it before the first upload.
  bool keepPixels = true;
  // Set by the renderer once uploaded.
  uint32_t glTexture = 0;
  // Set when the pixels have been let go; then, as while they are packed, whether any
  // was less than opaque is kept.
  bool pixelsReleased = false;
  bool translucent = false;
  // The file it was decoded from ("" for images made in code): read again when a draw
  // needs more of the image than its GL copy holds (see GlDevice::TextureFor).
  std::string file;
  // A pixel file's bytes (see PixelFile.h), held in place of the pixels until something
  // needs them: an image loaded long before it is drawn costs a fraction of its decoded
  // size. Whether a pixel is less than opaque is known meanwhile (translucent).
  std::string packed;
  // Rectangles of new pixels (channels bytes each, rows from the top) for the GL copy of an
  // image that let its own pixels go: written into it at its next use, then dropped. Glyph
  // pages take new glyphs this way, so their pixels need not stay after the first upload.
  struct Patch {
    int x = 0, y = 0, width = 0, height = 0;  // in pixels from the top left
    std::vector<uint8_t> pixels;
  };
  std::vector<Patch> patches;

  // Whether any pixel is less than opaque (sprites blend only then).
  bool HasTranslucentPixels() const;
  // Decodes the packed bytes into the pixels and lets the bytes go; true at once when
  // there are none. False with the reason when they do not decode.
  bool Unpack(std::string& error);
};

// A named rectangle of an atlas texture. Rect in pixels from the top left; pivot as a
// fraction of the rectangle; border (left, bottom, right, top) for nine-slicing.
struct Sprite {
  std::string name;
  std::shared_ptr<Texture2D> texture;
  glm::vec4 rect{0.0f};  // x, y, width, height
  glm::vec2 pivot{0.5f};
  glm::vec4 border{0.0f};
};

// A sprite atlas: an ".atlas" JSON file beside its PNG.
class SpriteAtlas final : public Asset {
 public:
  std::shared_ptr<Texture2D> texture;
  std::vector<std::shared_ptr<Sprite>> sprites;
  // Null when the atlas has no sprite of that name.
  std::shared_ptr<Sprite> GetSprite(const std::string& spriteName) const;
};

struct AudioPcm;  // see platform/audio/AudioPcm.h

// Sound or music: the file's bytes until the audio module decodes them into samples.
class AudioClip final : public Asset {
 public:
  std::vector<uint8_t> bytes;
  std::string format;  // "wav", "mp3"
  std::shared_ptr<const AudioPcm> pcm;  // null until decoded
};

// A font: the file to open and the face inside it (collections hold several).
class FontAsset final : public Asset {
 public:
  std::string path;
  int faceIndex = 0;
};

// A data object: an ".asset" JSON file with a "type" and its fields. The curve of a
// curve asset is read at load time.
class DataObject final : public Asset {
 public:
  std::string type;
  std::string json;  // the whole file
  AnimationCurve curve;  // for "AnimationCurve" data objects
};

class Prefab;  // templates: see Prefab.h

}  // namespace engine
