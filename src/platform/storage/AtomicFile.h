#pragma once
// The one way the game and its tools replace a file that a reader must never see half
// written: the bytes go to "<path>.tmp" beside it, which is then renamed over the file.
// Durable writes (the default: saves) also flush the file to the disk before the rename
// and the folder after it, so that a crash or a power cut leaves either the old file or
// the new one. Build outputs that are made again anyway may skip the flushes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class FileDurability { Durable, RenameOnly };

// False with a reason in error ("cannot write <file>: <why>") on failure; the old file is
// then untouched and no temp file stays behind.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                         FileDurability durability = FileDurability::Durable);

// The bytes of a regular file of at most maxBytes, or nullopt with the reason in error.
// The file is opened without blocking and checked before anything is read, so that a
// FIFO, a device, a folder or a huge file is refused at once instead of hanging the
// reader or filling its memory.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& error);

}  // namespace engine
