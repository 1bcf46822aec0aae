#pragma once
// Faults of the disk under the preference store, made on purpose so that tests can show
// what the store does when the disk fills up or fails.
//
// From the first SetDiskFault on, the SQLite files this process opens pass through a thin
// layer that fails their writes as the fault says; files opened before that are not
// affected. None lets everything through again.
//   Full     a write that would make a file longer fails with SQLITE_FULL, and growing
//            the WAL index fails with an I/O error whose system error is ENOSPC, as on a
//            disk with no free block (writes inside a file's length still succeed).
//   IoError  every write and sync fails with an I/O error whose system error is EIO.
namespace engine {

enum class DiskFault { None, Full, IoError };

void SetDiskFault(DiskFault fault);

}  // namespace engine
