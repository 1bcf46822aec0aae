/*
 * Reads family names out of font files and finds font files by name. ReadFaceFamilies loads a
 * whole file, takes it as a collection or a single font by its first four bytes, and has
 * FamiliesAt collect each face's names. A face's place in that result is its index, which FindFace
 * returns. Integers are read through Reader, so cut-off data yields fewer names instead of an
 * error. IsCollection and IndexFonts work on paths alone.
 */
#include "FontFaces.h"

#include <algorithm>
#include <system_error>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace catalog {
namespace {

// Big-endian reads that fail softly past the end of the data.
struct Reader {
  // Only a view: the bytes must outlive the Reader.
  std::string_view data;

  std::optional<uint32_t> U16(size_t at) const {
    // The second test catches an offset so large that adding 2 wraps round to a small number.
    if (at + 2 > data.size() || at + 2 < at) return std::nullopt;
    // Goes through uint8_t because a plain char may be signed, and a byte of 0x80 or more would
    // then spread its sign into the upper bits.
    return static_cast<uint32_t>(static_cast<uint8_t>(data[at]) << 8 | static_cast<uint8_t>(data[at + 1]));
  }
  std::optional<uint32_t> U32(size_t at) const {
    const auto hi = U16(at);
    const auto lo = U16(at + 2);
    if (!hi || !lo) return std::nullopt;
    return *hi << 16 | *lo;
  }
};

// Four letters and the closing zero make the 5. Tag("name") is 0x6E616D65, the value U32 reads
// from those bytes.
constexpr uint32_t Tag(const char (&t)[5]) {
  return static_cast<uint32_t>(t[0]) << 24 | static_cast<uint32_t>(t[1]) << 16 | static_cast<uint32_t>(t[2]) << 8 |
         static_cast<uint32_t>(t[3]);
}

// Windows and Unicode platform strings are UTF-16BE; the Macintosh ones are 8-bit.
// Only names that are plain ASCII are kept: family names to match are ASCII.
std::optional<std::string> DecodeName(std::string_view bytes, uint32_t platform) {
  std::string out;
  if (platform == 0 || platform == 3) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    for (size_t i = 0; i < bytes.size(); i += 2) {
      const unsigned hi = static_cast<uint8_t>(bytes[i]);
      const unsigned lo = static_cast<uint8_t>(bytes[i + 1]);
      // One character outside ASCII drops the whole name; the bytes 00 41 give "A".
      if (hi != 0 || lo >= 0x80) return std::nullopt;
      out.push_back(static_cast<char>(lo));
    }
  } else if (platform == 1) {
    for (char c : bytes) {
      if (static_cast<uint8_t>(c) >= 0x80) return std::nullopt;
      out.push_back(c);
    }
  } else {
    return std::nullopt;
  }
  return out;
}

// The family names in the name table of the font whose table directory starts at `at`.
std::vector<std::string> FamiliesAt(const Reader& r, size_t at) {
  std::vector<std::string> names;
  const auto numTables = r.U16(at + 4);
  if (!numTables) return names;
  for (uint32_t t = 0; t < *numTables; ++t) {
    // Table records of 16 bytes follow a 12-byte header, so the third lies at `at` + 44.
    const size_t record = at + 12 + size_t{t} * 16;
    const auto tag = r.U32(record);
    const auto offset = r.U32(record + 8);
    if (!tag || !offset) return names;
    if (*tag != Tag("name")) continue;
    // Counted from the start of the file, not from `at`, so this also holds for faces inside a
    // collection.
    const size_t table = *offset;
    const auto count = r.U16(table + 2);
    const auto stringOffset = r.U16(table + 4);
    if (!count || !stringOffset) return names;
    for (uint32_t i = 0; i < *count; ++i) {
      const size_t rec = table + 6 + size_t{i} * 12;
      const auto platform = r.U16(rec);
      const auto nameId = r.U16(rec + 6);
      const auto length = r.U16(rec + 8);
      const auto strOffset = r.U16(rec + 10);
      if (!platform || !nameId || !length || !strOffset) break;
      // Name id 1 is the family, 16 the typographic family.
      if (*nameId != 1 && *nameId != 16) continue;
      const size_t start = table + *stringOffset + *strOffset;
      // Start is tested first, so the subtraction cannot wrap below zero.
      if (start > r.data.size() || *length > r.data.size() - start) continue;
      if (auto name = DecodeName(r.data.substr(start, *length), *platform)) {
        // The same name often recurs for several platforms and languages.
        if (std::find(names.begin(), names.end(), *name) == names.end()) names.push_back(std::move(*name));
      }
    }
    break;
  }
  return names;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::vector<std::vector<std::string>> ReadFaceFamilies(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Reader r{bytes};
  const auto head = r.U32(0);
  if (!head) return {};
  std::vector<std::vector<std::string>> faces;
  if (*head == Tag("ttcf")) {
    const auto numFonts = r.U32(8);
    if (!numFonts) return {};
    for (uint32_t i = 0; i < *numFonts; ++i) {
      const auto offset = r.U32(12 + size_t{i} * 4);
      // Also ends the loop early when the count promises more fonts than the file holds.
      if (!offset) break;
      // Added even when no name was found, so later faces keep their index.
      faces.push_back(FamiliesAt(r, *offset));
    }
  } else if (*head == 0x00010000u || *head == Tag("OTTO") || *head == Tag("true")) {
    faces.push_back(FamiliesAt(r, 0));
  }
  return faces;
}

// The lowest matching index wins; -1 means that no face has the family.
int FindFace(const std::vector<std::vector<std::string>>& faces, const std::string& family) {
  for (size_t i = 0; i < faces.size(); ++i) {
    for (const std::string& name : faces[i]) {
      if (EqualNoCase(name, family)) return static_cast<int>(i);
    }
  }
  return -1;
}

bool IsCollection(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string_view ext = std::string_view(path).substr(dot);
  return EqualNoCase(ext, ".ttc") || EqualNoCase(ext, ".otc");
}

std::map<std::string, std::filesystem::path> IndexFonts(const std::vector<std::filesystem::path>& roots) {
  namespace fs = std::filesystem;
  std::vector<fs::path> found;
  for (const fs::path& root : roots) {
    // A fresh error code for each root: one that is missing or fails ends its own walk, and the
    // next is still searched.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::error_code absError;
      const fs::path abs = fs::absolute(it->path(), absError);
      found.push_back((absError ? it->path() : abs).lexically_normal());
    }
  }
  std::sort(found.begin(), found.end());
  std::map<std::string, fs::path> index;
  // emplace keeps the first entry, so of a/x.ttf and b/x.ttf the sorted order keeps a/x.ttf,
  // whatever order the directories or roots came in.
  for (const fs::path& p : found) index.emplace(p.filename().string(), p);
  return index;
}

}  // namespace catalog
