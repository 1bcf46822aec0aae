#pragma once
// Reads the family names of the faces in a font file (a single TrueType/OpenType font
// or a collection), so the address map can point at the right face of a collection.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace catalog {

// The family names of each face, in file order (face i at index i): the family and the
// typographic family of every name record that reads as ASCII text. Empty when the
// file cannot be read or is not a font.
std::vector<std::vector<std::string>> ReadFaceFamilies(const std::string& path);

// The index of the first face with that family name (case-insensitive), or -1.
int FindFace(const std::vector<std::vector<std::string>>& faces, const std::string& family);

// Every font file under the roots by file name (as absolute paths), the first in sorted
// path order winning, so that the same machine always picks the same file.
std::map<std::string, std::filesystem::path> IndexFonts(const std::vector<std::filesystem::path>& roots);

// True for font collections (".ttc", ".otc"), whose locations carry a face index.
bool IsCollection(const std::string& path);

}  // namespace catalog
