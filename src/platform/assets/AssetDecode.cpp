/*
 * Reads an asset's file and builds the typed asset for its kind, or gives a null asset with the
 * reason. DecodeAsset clears this thread's byte count, lets Decode choose the decoder, turns
 * exceptions into failures and stamps the name and address on the result. The helpers hand errors
 * up through a string, and callers put their own context in front. DecodeTextureAgain refills a
 * texture that let its pixels go, through the same reading and image decoding.
 */
#include "platform/assets/AssetDecode.h"

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "platform/assets/PixelFile.h"
#include "platform/assets/Prefab.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Model.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

DecodedAsset Fail(std::string why) { return {nullptr, std::move(why)}; }

// The bytes of the files read for the asset being decoded on this thread.
thread_local size_t t_bytesRead = 0;

bool ReadBytes(const std::string& path, std::string& out, std::string& error) {
  // Opening at the end lets tellg give the file's size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = FileNameOf(path) + ": cannot read " + path + " (" + std::strerror(errno) + ")";
    return false;
  }
  // One read of the whole file into a buffer of its size: no growing copies.
  const std::streamoff size = in.tellg();
  in.seekg(0);
  // tellg gives -1 on failure; the buffer is then left empty and the check after the read reports
  // the error.
  out.resize(size > 0 ? static_cast<size_t>(size) : 0);
  in.read(out.data(), static_cast<std::streamsize>(out.size()));
  // A file that yields fewer bytes than its measured size is an error, while an empty file
  // succeeds with empty text.
  if (in.bad() || size < 0 || in.gcount() != static_cast<std::streamsize>(out.size())) {
    error = FileNameOf(path) + ": read error in " + path;
    return false;
  }
  // Added up rather than set, as one asset can read several files: an atlas counts its JSON and
  // its image.
  t_bytesRead += out.size();
  return true;
}

bool ParseJson(const std::string& text, const std::string& fileName, json& out, std::string& error) {
  try {
    out = json::parse(text);
    return true;
  } catch (const json::parse_error& e) {
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    std::string what = e.what();
    if (const size_t close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    error = fileName + ": not valid JSON: " + what;
    return false;
  }
}

// A JSON array of exactly n numbers.
bool Numbers(const json& j, size_t n, float* out) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// The image in a file's bytes. A pixel file is checked whole but kept compressed until it
// is drawn (Texture2D::packed); PNG and JPEG are decoded.
std::shared_ptr<Texture2D> DecodeImage(std::string&& bytes, const std::string& path, std::string& error) {
  const std::string fileName = FileNameOf(path);
  // stb_image takes the length as an int, so a larger size must be turned away before the cast
  // below.
  if (bytes.empty() || bytes.size() > INT_MAX) {
    error = fileName + ": not a readable image (" + (bytes.empty() ? "empty file" : "too large") + ")";
    return nullptr;
  }
  auto tex = std::make_shared<Texture2D>();
  tex->keepPixels = false;  // nothing reads a file's pixels back once they are on the GPU
  tex->file = path;
  if (IsPixelFile(bytes)) {
    // The scan fills in the size and the translucent flag, so both are known while the pixels stay
    // packed.
    if (!ScanPixelFile(bytes, tex->width, tex->height, tex->translucent, error)) {
      error = fileName + ": not a readable image (" + error + ")";
      return nullptr;
    }
    tex->packed = std::move(bytes);
    return tex;
  }
  int channels = 0;
  // The last argument asks for four channels whatever the file holds, which matches Texture2D's
  // default; the file's own count lands in channels and is not used.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &tex->width, &tex->height, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    error = fileName + ": not a readable image (" + (reason ? reason : "unknown format") + ")";
    return nullptr;
  }
  // Widened before multiplying: 30000 x 30000 x 4 is 3.6 * 10^9, more than an int holds.
  tex->rgba.assign(pixels, pixels + static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4);
  stbi_image_free(pixels);
  return tex;
}

std::string RectText(const glm::vec4& r) { return fmt::format("[{}, {}, {}, {}]", r.x, r.y, r.z, r.w); }

// Builds the atlas, its texture and its sprites together. The image is loaded first because the
// sprites' rects are checked against its size, and one bad sprite fails the whole atlas.
DecodedAsset DecodeAtlas(const std::string& path, const std::string& text, const std::string& address) {
  const std::string file = FileNameOf(path);
  json j;
  std::string error;
  if (!ParseJson(text, file, j, error)) return Fail(error);
  if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string() || j["texture"].get<std::string>().empty())
    return Fail(file + ": \"texture\" must name the atlas image");
  if (!j.contains("sprites") || !j["sprites"].is_array()) return Fail(file + ": \"sprites\" must be a list");

  const std::string textureFile = j["texture"].get<std::string>();
  // The image is looked up relative to the atlas file's own folder.
  const std::string texturePath = (fs::path(path).parent_path() / textureFile).string();
  std::string bytes;
  if (!ReadBytes(texturePath, bytes, error)) return Fail(file + ": its texture " + error);
  auto texture = DecodeImage(std::move(bytes), texturePath, error);
  if (!texture) return Fail(file + ": its texture " + error);
  texture->repeat = false;  // sprites sit side by side: clamp at the atlas's edge
  const size_t slash = address.rfind('/');
  // Keeps the atlas's folder: "Assets/UI/Main.atlas" with "Main.png" gives "Assets/UI/Main.png".
  // An address without a slash gives the file name alone.
  texture->address = (slash == std::string::npos ? "" : address.substr(0, slash + 1)) + textureFile;
  texture->name = AssetNameOf(texture->address);

  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->texture = texture;
  std::set<std::string> names;
  const auto& sprites = j["sprites"];
  for (size_t i = 0; i < sprites.size(); ++i) {
    const json& s = sprites[i];
    const std::string where = file + ": sprite " + std::to_string(i);
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
      return Fail(where + ": needs a \"name\"");
    auto sprite = std::make_shared<Sprite>();
    sprite->name = s["name"].get<std::string>();
    const std::string named = file + ": sprite \"" + sprite->name + "\"";
    // GetSprite returns the first match, so a second sprite of the same name could never be found
    // by it.
    if (!names.insert(sprite->name).second) return Fail(named + ": the name is used twice");
    float v[4];
    if (!s.contains("rect") || !Numbers(s["rect"], 4, v)) return Fail(named + ": \"rect\" must be [x, y, w, h]");
    sprite->rect = {v[0], v[1], v[2], v[3]};
    const glm::vec4& r = sprite->rect;
    // Touching the far edge is allowed: in a texture 256 wide, x 200 with width 56 fits and width
    // 57 does not.
    if (!(r.x >= 0 && r.y >= 0 && r.z > 0 && r.w > 0 && r.x + r.z <= static_cast<float>(texture->width) &&
          r.y + r.w <= static_cast<float>(texture->height))) {
      return Fail(fmt::format("{}: rect {} leaves the {}x{} texture {}", named, RectText(r), texture->width,
                              texture->height, textureFile));
    }
    if (s.contains("pivot")) {
      if (!Numbers(s["pivot"], 2, v)) return Fail(named + ": \"pivot\" must be [x, y]");
      sprite->pivot = {v[0], v[1]};
    }
    if (s.contains("border")) {
      if (!Numbers(s["border"], 4, v)) return Fail(named + ": \"border\" must be [left, bottom, right, top]");
      sprite->border = {v[0], v[1], v[2], v[3]};
      const glm::vec4& b = sprite->border;
      // Opposite borders may meet but not overlap. In a rect 64 wide, left 40 and right 24 fit
      // exactly; right 25 is refused.
      if (b.x < 0 || b.y < 0 || b.z < 0 || b.w < 0 || b.x + b.z > r.z || b.y + b.w > r.w)
        return Fail(named + ": \"border\" " + RectText(b) + " does not fit the rect " + RectText(r));
    }
    sprite->texture = texture;
    atlas->sprites.push_back(std::move(sprite));
  }
  return {atlas, {}};
}

// Checks the fields of curves only; an object of another type needs just its "type", and its other
// fields stay as text in json for whoever reads them.
DecodedAsset DecodeDataObject(const std::string& path, const std::string& text) {
  const std::string file = FileNameOf(path);
  json j;
  std::string error;
  if (!ParseJson(text, file, j, error)) return Fail(error);
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
    return Fail(file + ": a data object needs a \"type\"");
  auto data = std::make_shared<DataObject>();
  data->type = j["type"].get<std::string>();
  data->json = text;
  if (data->type == "AnimationCurve") {
    if (!j.contains("keys") || !j["keys"].is_array()) return Fail(file + ": a curve needs a list of \"keys\"");
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < j["keys"].size(); ++i) {
      const json& k = j["keys"][i];
      auto number = [&](const char* field, bool required, float& out) {
        // A missing optional field leaves the Keyframe's default in place; a field that is present
        // must be a number even when optional.
        if (!k.contains(field)) return !required;
        if (!k[field].is_number()) return false;
        out = k[field].get<float>();
        return true;
      };
      Keyframe key;
      if (!k.is_object() || !number("time", true, key.time) || !number("value", true, key.value) ||
          !number("inTangent", false, key.inTangent) || !number("outTangent", false, key.outTangent)) {
        return Fail(file + ": key " + std::to_string(i) +
                    ": needs numbers \"time\" and \"value\" (and optionally \"inTangent\", \"outTangent\")");
      }
      keys.push_back(key);
    }
    data->curve = AnimationCurve(std::move(keys));
  }
  return {data, {}};
}

// Gives the extension without its dot, in lower case: "Theme.MP3" gives "mp3", and a path without
// an extension gives "".
std::string LowerExtension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

DecodedAsset Decode(AssetKind kind, const std::string& path, int faceIndex, const std::string& address) {
  const std::string file = FileNameOf(path);
  if (kind == AssetKind::Font) {
    std::error_code ec;
    // The font is not read here, only found, so it adds nothing to the byte count. The error_code
    // overload returns false where the other would throw.
    if (!fs::is_regular_file(path, ec)) return Fail(file + ": font file " + path + " is missing");
    auto font = std::make_shared<FontAsset>();
    font->path = path;
    font->faceIndex = faceIndex;
    return {font, {}};
  }

  std::string bytes, error;
  if (!ReadBytes(path, bytes, error)) return Fail(error);
  switch (kind) {
    case AssetKind::Text: {
      auto text = std::make_shared<TextAsset>();
      text->text = std::move(bytes);
      return {text, {}};
    }
    case AssetKind::Texture: {
      auto tex = DecodeImage(std::move(bytes), path, error);
      if (!tex) return Fail(error);
      return {tex, {}};
    }
    case AssetKind::Atlas:
      return DecodeAtlas(path, bytes, address);
    case AssetKind::Audio: {
      auto clip = std::make_shared<AudioClip>();
      // Format and bytes are set before DecodeAudioClip, which is given nothing but the clip to
      // work from.
      clip->format = LowerExtension(path);
      clip->bytes.assign(bytes.begin(), bytes.end());
      if (!DecodeAudioClip(*clip, error)) return Fail(file + ": not a sound the mixer can read (" + error + ")");
      return {clip, {}};
    }
    case AssetKind::DataObject:
      return DecodeDataObject(path, bytes);
    case AssetKind::Template:
      return ParseTemplate(bytes, path, address);
    case AssetKind::Model: {
      auto model = ModelAsset::Load(bytes, path, error);
      if (!model) return Fail(error);
      return {model, {}};
    }
    // Fonts have returned above; this case completes the switch.
    case AssetKind::Font:
      break;
  }
  return Fail(file + ": unknown asset kind");
}

}  // namespace

// Catches the parser's exceptions and sets name and address itself, so a direct caller gets the
// same result as one that comes through DecodeAsset.
DecodedAsset ParseTemplate(const std::string& text, const std::string& path, const std::string& address) {
  const std::string file = FileNameOf(path);
  std::string error;
  std::shared_ptr<Prefab> prefab;
  try {
    prefab = Prefab::Parse(text, file, error);
  } catch (const std::exception& e) {
    error = file + ": " + e.what();
  }
  if (!prefab) return Fail(error.empty() ? file + ": not a valid template" : error);
  prefab->name = AssetNameOf(address);
  prefab->address = address;
  return {prefab, {}};
}

// Tries the cheapest source first: pixels still held, then packed bytes, then the file.
bool DecodeTextureAgain(Texture2D& texture, std::string& error) {
  if (!texture.rgba.empty()) return true;
  if (!texture.packed.empty()) return texture.Unpack(error);
  if (texture.file.empty()) {
    error = "its pixels went after an earlier upload and it has no file to read them from";
    return false;
  }
  std::string bytes;
  if (!ReadBytes(texture.file, bytes, error)) return false;
  std::shared_ptr<Texture2D> fresh = DecodeImage(std::move(bytes), texture.file, error);
  // DecodeImage leaves a pixel file packed, so it is unpacked here; for PNG and JPEG, Unpack does
  // nothing.
  if (!fresh || !fresh->Unpack(error)) return false;
  // The file may have changed on disk since the first load. Sprite rects count pixels of the old
  // size, so another size is refused and the texture is left as it was.
  if (fresh->width != texture.width || fresh->height != texture.height) {
    error = FileNameOf(texture.file) + " now " + PixelSizeMismatch(fresh->width, fresh->height, texture.width, texture.height);
    return false;
  }
  texture.rgba = std::move(fresh->rgba);
  texture.pixelsReleased = false;
  return true;
}

std::string AssetNameOf(const std::string& address) { return fs::path(address).stem().string(); }

// Splits a face number off a font's location: "Fonts/Main.ttc#2" gives "Fonts/Main.ttc" and 2.
// Without a usable number the location comes back whole, with face 0.
std::pair<std::string, int> SplitFace(const std::string& location) {
  const size_t hash = location.rfind('#');
  // At most five characters may follow the '#', so the number always fits an int: "#12345" is
  // taken, "#123456" stays part of the path.
  if (hash == std::string::npos || hash + 1 == location.size() || location.size() - hash > 6) return {location, 0};
  int face = 0;
  const char* first = location.data() + hash + 1;
  const char* last = location.data() + location.size();
  const auto [end, ec] = std::from_chars(first, last, face);
  // The number must run to the end, so a name such as "Main#2b.ttf" is not cut.
  if (ec != std::errc() || end != last) return {location, 0};
  return {location.substr(0, hash), face};
}

DecodedAsset DecodeAsset(AssetKind kind, const std::string& path, int faceIndex, const std::string& address) {
  DecodedAsset out;
  // Cleared for each asset, as DecodeTextureAgain also adds to this count when it reads a file on
  // the same thread.
  t_bytesRead = 0;
  try {
    out = Decode(kind, path, faceIndex, address);
  } catch (const std::exception& e) {
    // ParseJson catches syntax errors alone. Others, such as the JSON library's out_of_range for
    // the number 1e999, become a failure here.
    out = Fail(FileNameOf(path) + ": " + e.what());
  }
  if (out.asset) {
    out.asset->name = AssetNameOf(address);
    out.asset->address = address;
  }
  // Set last because Decode and Fail each replace the whole result; a failed asset reports its
  // bytes too.
  out.bytesRead = t_bytesRead;
  return out;
}

}  // namespace engine
