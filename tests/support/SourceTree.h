#pragma once
// The checkout the tests were built from, for tests that read the repository's own files
// (fixtures beside a test, the shipped assets, the sources). Only SourceTree.cpp sees the
// folder's path, so every other test file compiles the same in any checkout.
#include <filesystem>

namespace test_support {

// The repository's root folder.
std::filesystem::path SourceTree();

}  // namespace test_support
