#pragma once
// Output files of the content generators.
#include <filesystem>
#include <string>

namespace tools {

// Writes the bytes to the file unless it already holds exactly them (so an unchanged
// output keeps its time and the build does not redo what depends on it), through a temp
// file and a rename, so a reader never sees half a file. Throws std::runtime_error when
// the file cannot be written.
void WriteIfChanged(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tools
