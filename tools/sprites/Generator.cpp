/*
 * Turns the JSON tables and fonts into three atlases on disk: UI with badges, dogs, and items.
 * GenerateSprites reads and checks the tables, lines up drawing jobs in a fixed order, runs them
 * on several threads, then cuts the results back into groups by index. Each group is packed and
 * encoded, and the Writer saves the files and finishes with the stamp. Helpers report failure by
 * throwing; GenerateSprites catches that, logs it and returns without setting ok.
 */
#include "Generator.h"

#include "FileOutput.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "Art.h"
#include "Atlas.h"
#include "Text.h"
#include "platform/assets/PixelFile.h"
#include "platform/core/Log.h"

namespace sprites {

namespace fs = std::filesystem;
using engine::Log;
using nlohmann::ordered_json;

namespace {

constexpr const char* kStamp = "sprites.stamp";

// Rows keep the order they have in the file, which in turn fixes the order of the jobs and sprites
// made from them.
ordered_json ReadTable(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot read");
  std::stringstream text;
  text << in.rdbuf();
  // Parsing with exceptions off marks bad JSON as discarded, so broken text and a wrong top-level
  // type share one message that names the file.
  ordered_json j = ordered_json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw std::runtime_error(path.string() + ": not a JSON object of rows");
  return j;
}

// A missing field, a value that is not a string and an empty string are treated alike: each throws
// with the table and row named.
std::string Text(const ordered_json& row, const char* key, const fs::path& table, const std::string& id) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_string() || it->get<std::string>().empty())
    throw std::runtime_error(table.string() + ": row \"" + id + "\": missing text field \"" + key + "\"");
  return it->get<std::string>();
}

struct Tables {
  struct Dog {
    std::string id, asset;
  };
  struct Item {
    std::string asset;
    int slot = 0;
  };
  std::vector<Dog> dogs;
  std::vector<Item> items;
  std::vector<Badge> badges;
};

Tables ReadTables(const fs::path& folder) {
  Tables t;
  const fs::path dogPath = folder / "DogTable.json", itemPath = folder / "ItemTable.json";
  const fs::path textPath = folder / "LocalizationTable.json", spritePath = folder / "LocalSpriteTable.json";
  const ordered_json dogTable = ReadTable(dogPath), itemTable = ReadTable(itemPath);
  std::set<std::string> seen;
  for (const auto& [id, row] : dogTable.items()) {
    if (!row.is_object()) throw std::runtime_error(dogPath.string() + ": row \"" + id + "\" is not an object");
    Tables::Dog d{id, Text(row, "Asset", dogPath, id)};
    // The first row with an asset wins. Its id counts too, because the id is part of the text the
    // breed is looked up with. The set stores a copy, so moving the row afterwards is fine.
    if (seen.insert(d.asset).second) t.dogs.push_back(std::move(d));  // two rows, one portrait
  }
  // Dogs and items go to different atlases, so an item may share its asset name with a dog. Within
  // one atlas PackAtlas refuses duplicate names.
  seen.clear();
  for (const auto& [id, row] : itemTable.items()) {
    if (!row.is_object()) throw std::runtime_error(itemPath.string() + ": row \"" + id + "\" is not an object");
    Tables::Item item{Text(row, "Asset", itemPath, id), 0};
    const auto type = row.find("Type");
    // The type check must come before the conversions to int, which rely on it.
    if (type == row.end() || !type->is_number_integer() || type->get<int>() < 0 || type->get<int>() > 2)
      throw std::runtime_error(itemPath.string() + ": row \"" + id +
                               "\": \"Type\" must be 0 (head), 1 (cloak) or 2 (body)");
    item.slot = type->get<int>();
    if (seen.insert(item.asset).second) t.items.push_back(std::move(item));
  }

  const ordered_json texts = ReadTable(textPath);
  const ordered_json names = ReadTable(spritePath);
  for (const BadgeKind& kind : kBadgeKinds) {
    Badge b;
    b.key = kind.key;
    const auto row = names.find(kind.key);
    const auto text = texts.find(kind.textId);
    // A missing text row stops the run, whereas a missing sprite name falls back to a made-up one
    // below.
    if (text == texts.end() || !text->is_object())
      throw std::runtime_error(textPath.string() + ": no row \"" + kind.textId + "\" for the badge " + kind.key);
    for (Language l : kLanguages) {
      const std::string lang = LanguageKey(l);
      // The tests go from the row's presence to the value's type, so nothing is read from an
      // absent row. Without a usable name, the sprite is called by the badge's key, an underscore
      // and the language key.
      b.names[lang] = row != names.end() && row->is_object() && row->contains(lang) && (*row)[lang].is_string()
                          ? (*row)[lang].get<std::string>()
                          : std::string(kind.key) + "_" + lang;
      b.texts[lang] = Text(*text, lang.c_str(), textPath, kind.textId);
    }
    t.badges.push_back(std::move(b));
  }
  // The check in the other direction: a sprite row that matches no badge kind is reported but does
  // not stop the run.
  for (const auto& [key, row] : names.items()) {
    const bool known =
        std::any_of(std::begin(kBadgeKinds), std::end(kBadgeKinds), [&](const BadgeKind& k) { return key == k.key; });
    if (!known)
      Log::Warning("make_sprites: {}: no art for the row \"{}\"; it gets no sprites", spritePath.string(), key);
  }
  return t;
}

// Runs the jobs on a few threads; each result lands at its job's index, so the order
// (and every byte) is the same however the threads take turns.
std::vector<SpriteArt> RunJobs(const std::vector<SpriteJob>& jobs) {
  // Both vectors get their full size before any thread starts. Each worker then writes only the
  // elements of the jobs it took, so no lock is needed; growing them during the run would break
  // that.
  std::vector<SpriteArt> out(jobs.size());
  std::vector<std::string> errors(jobs.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    // fetch_add gives each index to exactly one thread. A thread stops when the index it draws is
    // past the end.
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      try {
        out[i] = jobs[i]();
      } catch (const std::exception& e) {
        // An exception that escaped a thread would end the whole program, so its text is kept at
        // the job's index and the worker goes on with the next job.
        errors[i] = e.what();
      }
    }
  };
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1. The
  // calling thread works too, so a count of 8 starts seven extra threads.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // Results and errors may be read only after the joins.
  for (std::thread& t : pool) t.join();
  // Scanned in job order, so when several jobs fail the one with the lowest index is reported,
  // whichever failed first.
  for (const std::string& e : errors) {
    if (!e.empty()) throw std::runtime_error(e);
  }
  return out;
}

// An atlas packed and its image encoded, ready to write.
struct Encoded {
  std::string name, pixels, atlasText;
  int width = 0, height = 0;
  size_t sprites = 0;
};

// The texture name put in the atlas text must match the image file that Writer::Atlas saves: both
// are the name plus ".rgbz". When this runs as an async task, its exception surfaces at the
// future's get().
Encoded Encode(const std::string& name, const std::vector<SpriteArt>& sprites) {
  PackedAtlas packed;
  std::string error;
  if (!PackAtlas(name + ".rgbz", sprites, packed, error)) throw std::runtime_error(error);
  // A pixel file loads without a PNG's inflate: a few milliseconds for the 2048 x 2048
  // UI atlas where the PNG took tens, in fewer bytes (zstd level 12; bench/AssetBench).
  return {name,
          engine::EncodePixelFile(packed.width, packed.height, packed.rgba, 12),
          std::move(packed.atlasText),
          packed.width,
          packed.height,
          sprites.size()};
}

// Saves the atlases and remembers what it saved. Call Atlas for each one, then Finish, and take
// files() last, since Finish builds the stamp from that list.
class Writer {
 public:
  explicit Writer(fs::path out) : out_(std::move(out)) {}

  void Atlas(const Encoded& e) {
    // The image's entry carries the size and the text's entry carries the sprite count; the fields
    // that do not apply are 0.
    Write("Atlases/" + e.name + ".rgbz", e.pixels, e.width, e.height, 0);
    Write("Atlases/" + e.name + ".atlas", e.atlasText, 0, 0, e.sprites);
  }

  void Finish() {
    std::string stamp;
    // One path per line, relative to the output folder, in the order written.
    for (const WrittenFile& f : files_) stamp += f.path + "\n";
    std::ofstream out(out_ / kStamp, std::ios::binary | std::ios::trunc);
    out << stamp;
    if (!out) throw std::runtime_error((out_ / kStamp).string() + ": cannot write");
  }

  std::vector<WrittenFile>& files() { return files_; }

 private:
  void Write(const std::string& rel, const std::string& bytes, int w, int h, size_t sprites) {
    const fs::path path = out_ / rel;
    fs::create_directories(path.parent_path());
    // Recorded whether or not the contents changed, so the list and the stamp name the full set of
    // outputs.
    files_.push_back({rel, bytes.size(), w, h, sprites});
    tools::WriteIfChanged(path, bytes);
  }

  fs::path out_;
  std::vector<WrittenFile> files_;
};

}  // namespace

GenerateResult GenerateSprites(const Inputs& inputs, const fs::path& outDir) {
  GenerateResult result;
  try {
    const Tables tables = ReadTables(inputs.tables);
    Fonts fonts;
    if (!fonts.Open(inputs.fontList, inputs.fontRoots)) return result;

    // The pictures are drawn by workers while this thread prepares the texts (SDL_ttf is
    // not shared between threads); then the badges are drawn round their texts.
    std::vector<SpriteJob> jobs = UiSprites();
    // Marks where the UI pictures end. The results come back in job order, so these counts are all
    // that is needed to split them.
    const size_t uiCount = jobs.size();
    for (const Tables::Dog& d : tables.dogs) {
      jobs.push_back([d] { return DrawDogPortrait(d.asset, d.id + " " + d.asset); });
    }
    std::vector<SpriteJob> ghost = GhostSwitchSprites();
    // The ghost switch sprites follow the dogs and share their atlas. With 40 UI pictures, 10 dogs
    // and 2 ghost sprites, the dog range is 40 up to but not including 52.
    const size_t dogCount = tables.dogs.size() + ghost.size();
    jobs.insert(jobs.end(), ghost.begin(), ghost.end());
    for (const Tables::Item& i : tables.items) jobs.push_back([i] { return DrawDecoration(i.asset, i.slot); });
    // The task reads jobs by reference, so the list must not change until pictures.get() returns.
    // If something throws before that, the future's destructor waits for the task, and it runs
    // before jobs is destroyed.
    auto pictures = std::async(std::launch::async, [&jobs] { return RunJobs(jobs); });
    std::vector<SpriteJob> badgeJobs;
    std::string textError;
    for (const Badge& b : tables.badges) {
      if (!BadgeJobs(fonts, b, badgeJobs, textError)) break;
    }
    std::vector<SpriteArt> badges = textError.empty() ? RunJobs(badgeJobs) : std::vector<SpriteArt>{};
    // Waited for even after a text error; if a picture failed as well, its exception is thrown
    // here and is the one logged.
    std::vector<SpriteArt> all = pictures.get();
    if (!textError.empty()) {
      Log::Error("make_sprites: {}", textError);
      return result;
    }

    // Yields move iterators, so the slices below take the images without copying. The ranges do
    // not overlap, so no sprite is moved from twice.
    const auto at = [&](size_t i) { return std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(i)); };
    std::vector<SpriteArt> ui(at(0), at(uiCount));
    ui.insert(ui.end(), std::make_move_iterator(badges.begin()), std::make_move_iterator(badges.end()));
    std::vector<SpriteArt> dogs(at(uiCount), at(uiCount + dogCount));
    std::vector<SpriteArt> items(at(uiCount + dogCount), at(all.size()));
    // Two atlases are encoded on other threads and the third on this one. The tasks hold
    // references, so ui and dogs must stay untouched until the get() calls.
    auto uiAtlas = std::async(std::launch::async, [&ui] { return Encode("UIAtlas", ui); });
    auto dogAtlas = std::async(std::launch::async, [&dogs] { return Encode("DogAtlas", dogs); });
    const Encoded itemAtlas = Encode("ItemAtlas", items);

    Writer w(outDir);
    // Atlases are written in this fixed order, whichever was encoded first, so the file list and
    // the stamp keep the same order too.
    w.Atlas(uiAtlas.get());
    w.Atlas(dogAtlas.get());
    w.Atlas(itemAtlas);
    w.Finish();
    result.files = std::move(w.files());
    // Set only once the stamp has been written; each earlier return or exception leaves it as it
    // was.
    result.ok = true;
  } catch (const std::exception& e) {
    Log::Error("make_sprites: {}", e.what());
  }
  return result;
}

}  // namespace sprites
