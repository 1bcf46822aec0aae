/*
 * Turns a dog table and an item table, both JSON, into model files, template files and a stamp
 * that lists them. The rows are read and checked first, so a bad table stops the run before
 * anything is written. Each dog then gets a model, an icon and one decoration per item, all built
 * from the same DogShape so that they fit; item icons and the fixed props follow. One Writer takes
 * all the output and remembers the paths, which its Finish needs at the end to tell stale files
 * from current ones. Errors travel as exceptions up to GenerateModels, which turns them into a
 * result.
 */
#include "Generator.h"

#include "FileOutput.h"
#include "platform/storage/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Decorations.h"
#include "Dogs.h"
#include "Gltf.h"
#include "Props.h"

namespace tools {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// One path per line, relative to the output folder: what the last finished run produced.
constexpr const char* kStamp = "models.stamp";
// Icons look at a camera at -z: a three-quarter turn from facing +z. Capes show their
// outside (the dog's back, tipped towards the camera), clothes their side.
const Quat kIconTurn = RotY(150.0f);

// The Body case breaks out to the final return, so the function returns a turn whatever value it
// is given.
Quat IconTurn(Slot slot) {
  switch (slot) {
    case Slot::Head:
      return kIconTurn;
    case Slot::Cloak:
      return RotX(-20.0f) * RotY(35.0f);
    case Slot::Body:
      break;
  }
  return RotX(-15.0f) * RotY(90.0f);
}

// The id only helps to choose the look; asset names the dog's files, and itemAsset is the ending
// of its decorations' names.
struct DogRow {
  std::string id, asset, itemAsset;
};

struct ItemRow {
  std::string id, asset;
  Slot slot = Slot::Head;
};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Asset names become file names: letters, digits, '_', '-' and '.', not leading '.'.
bool SafeName(const std::string& s) {
  if (s.empty() || s.front() == '.') return false;
  return std::all_of(s.begin(), s.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; });
}

json ReadTable(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot read");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, a syntax error gives a discarded value, so broken JSON and a valid array
  // both end in the error below, which names the file.
  json j = json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw std::runtime_error(path.string() + ": not a JSON object of rows");
  return j;
}

std::string Field(const json& row, const char* key, const fs::path& table, const std::string& id) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_string()) {
    throw std::runtime_error(table.string() + ": row \"" + id + "\": missing text field \"" + key + "\"");
  }
  const std::string v = it->get<std::string>();
  // The value becomes part of an output path, so "a/b" or an empty string stops the run here.
  if (!SafeName(v))
    throw std::runtime_error(table.string() + ": row \"" + id + "\": \"" + key + "\" is not a usable file name: \"" +
                             v + "\"");
  return v;
}

std::vector<DogRow> ReadDogs(const fs::path& path) {
  std::vector<DogRow> rows;
  std::set<std::string> seen;
  // The table needs a name of its own: items() refers to the object, and a temporary would be gone
  // before the loop ran.
  const json table = ReadTable(path);
  for (const auto& [id, row] : table.items()) {
    if (!row.is_object()) throw std::runtime_error(path.string() + ": row \"" + id + "\" is not an object");
    DogRow d{id, Field(row, "Asset", path, id), Field(row, "ItemAsset", path, id)};
    // Rows come in id order, not file order, as json keeps its keys sorted. If "a" and "b" share
    // an asset, "a" stays and its id decides the look. Fields are read before this test, so a
    // malformed duplicate still fails the run.
    if (!seen.insert(d.asset).second) continue;  // two rows, one model
    rows.push_back(std::move(d));
  }
  if (rows.empty()) throw std::runtime_error(path.string() + ": no dogs");
  return rows;
}

std::vector<ItemRow> ReadItems(const fs::path& path) {
  std::vector<ItemRow> rows;
  std::set<std::string> seen;
  const json table = ReadTable(path);
  for (const auto& [id, row] : table.items()) {
    if (!row.is_object()) throw std::runtime_error(path.string() + ": row \"" + id + "\" is not an object");
    ItemRow r{id, Field(row, "Asset", path, id), Slot::Head};
    const auto type = row.find("Type");
    // The integer test must come before get<int>, which would throw on text; it also turns away
    // 1.0.
    if (type == row.end() || !type->is_number_integer() || type->get<int>() < 0 || type->get<int>() > 2) {
      throw std::runtime_error(path.string() + ": row \"" + id +
                               "\": \"Type\" must be 0 (head), 1 (cloak) or 2 (body)");
    }
    // Relies on Slot numbering head, cloak and body as 0, 1 and 2.
    r.slot = static_cast<Slot>(type->get<int>());
    if (!seen.insert(r.asset).second) continue;
    rows.push_back(std::move(r));
  }
  // Unlike the dog table, this one may be empty; no decorations or item icons are made then.
  return rows;
}

// A template's reference to a model node: its path from the template root, whose
// first object is the model's root node.
std::string NodeRef(const Document& doc, const char* nodeName) {
  const int node = doc.Find(nodeName);
  if (node < 0) throw std::logic_error(std::string("the model has no node ") + nodeName);
  return doc.PathOf(node);
}

// The dog's DogPart, bound to the model's decoration joints.
json DogComponents(const Document& dog) {
  return json::array({{{"type", "DogPart"},
                       {"TransformJoinHead", NodeRef(dog, kJointHead)},
                       {"TransformJoinCloak", NodeRef(dog, kJointCloak)},
                       {"TransformJoinBody", NodeRef(dog, kJointBody)}}});
}

// The chest's Treasure, showing the reward's icon at the item anchor.
json TreasureComponents(const Document& chest) {
  return json::array({{{"type", "Treasure"}, {"TransformItem", NodeRef(chest, kTreasureItemAnchor)}}});
}

// Finish must come after the last write, or files written later would be missing from the stamp.
class Writer {
 public:
  explicit Writer(fs::path out) : out_(std::move(out)) {}

  void Model(const std::string& folder, const std::string& name, const Document& doc) {
    const std::vector<uint8_t> glb = doc.Glb();
    Write("Models/" + folder + "/" + name + ".glb", std::string(glb.begin(), glb.end()), doc.Triangles());
  }
  // components: the template root's components (a JSON array), or null for none.
  void Template(const std::string& category, const std::string& name, const std::string& folder,
                const json& components = nullptr) {
    // The template finds its model by this path, so it must follow the naming in Model.
    // Both("Dogs", "Rex") gives Models/Dogs/Rex.glb and Templates/Dogs/Rex.prefab, which points to
    // Assets/Models/Dogs/Rex.glb.
    json t = {{"name", name}, {"model", "Assets/Models/" + folder + "/" + name + ".glb"}};
    if (!components.is_null()) t["components"] = components;
    Write("Templates/" + category + "/" + name + ".prefab", t.dump(2) + "\n", 0);
  }
  // A model with its template in the category of the same name.
  void Both(const std::string& folder, const std::string& name, const Document& doc,
            const json& components = nullptr) {
    Model(folder, name, doc);
    Template(folder, name, folder, components);
  }

  // Writes the stamp and removes what the last run wrote and this one did not.
  void Finish() {
    std::set<std::string> now;
    for (const GeneratedFile& f : files_) now.insert(f.path);
    std::ifstream old(out_ / kStamp);
    for (std::string line; std::getline(old, line);) {
      // An old line is skipped when it is blank, was produced again, contains ".." or starts with
      // '/': joining an absolute path would discard out_.
      if (line.empty() || now.count(line) || line.find("..") != std::string::npos || line.front() == '/') continue;
      std::error_code ec;
      // The error code keeps a failed removal from throwing; a file that is already gone is no
      // error.
      fs::remove(out_ / line, ec);
    }
    old.close();
    std::string stamp;
    for (const std::string& p : now) stamp += p + "\n";
    // Written after the removals, so a run cut short among them leaves the old list for the next
    // one to work through.
    std::ofstream(out_ / kStamp, std::ios::binary | std::ios::trunc) << stamp;
  }

  std::vector<GeneratedFile>& files() { return files_; }

 private:
  void Write(const std::string& rel, const std::string& bytes, size_t triangles) {
    const fs::path path = out_ / rel;
    fs::create_directories(path.parent_path());
    // Recorded even if the file turns out unchanged; otherwise Finish would take it for stale and
    // delete it.
    files_.push_back({rel, bytes.size(), triangles});
    tools::WriteIfChanged(path, bytes);
  }

  fs::path out_;
  std::vector<GeneratedFile> files_;
};

}  // namespace

void WriteIfChanged(const fs::path& path, const std::string& bytes) {
  {
    // The inner block closes this stream before the file is replaced, since Windows can refuse to
    // replace an open file. A missing file just falls through to the write.
    std::ifstream in(path, std::ios::binary);
    if (in) {
      // The extra parentheses keep this from being parsed as a function declaration.
      const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == bytes) return;
    }
  }
  // The build makes its outputs again when they are damaged, so no flush to the disk.
  std::string error;
  if (!engine::WriteFileAtomically(path.string(), bytes, error, engine::FileDurability::RenameOnly)) {
    throw std::runtime_error(error);
  }
}

GenerateResult GenerateModels(const fs::path& dogTable, const fs::path& itemTable, const fs::path& outDir) {
  GenerateResult result;
  try {
    const std::vector<DogRow> dogs = ReadDogs(dogTable);
    const std::vector<ItemRow> items = ReadItems(itemTable);
    Writer w(outDir);

    for (const DogRow& dog : dogs) {
      // Lower-cased because breed keys are matched against lower-case text: id "7" with asset
      // "Rex" gives "7 rex".
      const DogShape shape = MakeDogShape(FindBreed(Lower(dog.id + " " + dog.asset)));
      Document model;
      BuildDog(model, dog.asset, shape, true);
      w.Both("Dogs", dog.asset, model, DogComponents(model));

      // Built afresh, without clips, because FitToUnitCube alters the document it is called on.
      Document icon;
      BuildDog(icon, dog.asset, shape, false);
      icon.FitToUnitCube("i" + dog.asset, kIconTurn);
      w.Both("Icon3D", "i" + dog.asset, icon);

      for (const ItemRow& item : items) {
        // Item "Hat" for a dog whose itemAsset is "Rex" becomes "HatRex", shaped to that dog.
        const std::string name = item.asset + dog.itemAsset;
        Document deco;
        BuildDecoration(deco, name, item.asset, item.slot, shape);
        w.Both("Decorate", name, deco);
      }
    }

    // Item icons belong to no dog, so they are fitted to the default look.
    const DogShape standard = MakeDogShape(FindBreed("default"));
    for (const ItemRow& item : items) {
      Document icon;
      BuildDecoration(icon, item.asset, item.asset, item.slot, standard);
      icon.DropAnimations();
      icon.FitToUnitCube("i" + item.asset, IconTurn(item.slot));
      w.Both("Icon3D", "i" + item.asset, icon);
    }
    {
      Document coin;
      BuildCoin(coin);
      w.Both("Icon3D", "Coin", coin);
    }
    {
      Document chest;
      BuildTreasure(chest);
      w.Both("Treasure", "Treasure", chest, TreasureComponents(chest));
    }
    // Gives Map01 to Map03; the number also goes to the builder.
    for (int i = 1; i <= 3; ++i) {
      const std::string name = "Map0" + std::to_string(i);
      Document block;
      BuildStreetBlock(block, i, name.c_str());
      w.Both("StreetBlocks", name, block);
    }
    {
      // These two call Model and Template separately because the folder, Street, differs from the
      // template category, Element.
      Document mark;
      BuildTakeOffMark(mark);
      w.Model("Street", "TakeOffMark", mark);
      w.Template("Element", "TakeOffMark", "Street");
      Document wall;
      BuildStartWall(wall);
      w.Model("Street", "StartWall", wall);
      w.Template("Element", "StartWall", "Street");
    }
    w.Finish();
    // Moved out only after Finish, which still reads the list.
    result.files = std::move(w.files());
    result.ok = true;
  } catch (const std::exception& e) {
    // An exception skips Finish, so the old stamp stays and nothing is removed, though files
    // already written remain.
    result.error = e.what();
  }
  return result;
}

}  // namespace tools
