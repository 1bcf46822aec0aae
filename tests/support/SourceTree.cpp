/*
 * Turns the build's DOGJUMP_SOURCE_DIR definition into a path for tests.
 */
#include "support/SourceTree.h"

namespace test_support {

std::filesystem::path SourceTree() { return std::filesystem::path(DOGJUMP_SOURCE_DIR); }

}  // namespace test_support
