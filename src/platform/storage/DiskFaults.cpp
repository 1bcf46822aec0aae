/*
 * Wraps SQLite's default VFS in a layer that can make writes, syncs and growth of the WAL index
 * fail on demand. SetDiskFault registers the layer once as the new default and then only switches
 * the fault, which is process-wide. Files opened after that get a FaultFile whose methods forward
 * to the real handle, with the fault checked at the moment of each call, so a change also reaches
 * files already open through the layer. A made-up failure leaves its errno per thread, where
 * LastError picks it up for SQLite.
 */
#include "platform/storage/DiskFaults.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace engine {
namespace {

std::atomic<DiskFault> Fault{DiskFault::None};
// The system error of the last fault made on this thread, for SQLite's error report.
thread_local int FaultErrno = 0;

// Set once, before FaultVfs is registered, so Open and LastError use it without a null check.
sqlite3_vfs* RealVfs = nullptr;
sqlite3_vfs FaultVfs;

// Our file: the real file's handle follows it in the same allocation.
struct FaultFile {
  // Must stay the first member: SQLite hands back a sqlite3_file*, which Real() casts to
  // FaultFile*.
  sqlite3_file Base;
  sqlite3_file* Real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file)->Real; }

int Fail(int rc, int error) {
  FaultErrno = error;
  errno = error;
  return rc;
}

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), buf, amount, offset);
}
int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  const DiskFault fault = Fault.load();
  if (fault == DiskFault::IoError) return Fail(SQLITE_IOERR_WRITE, EIO);
  if (fault == DiskFault::Full) {
    sqlite3_int64 size = 0;
    // The end of the write decides: in an 8192-byte file, 4096 bytes at offset 4096 end at 8192
    // and pass, while the same write at 8192 would end at 12288 and fails. A size that cannot be
    // read counts as full too.
    if (Real(f)->pMethods->xFileSize(Real(f), &size) != SQLITE_OK || offset + amount > size) {
      return Fail(SQLITE_FULL, ENOSPC);
    }
  }
  return Real(f)->pMethods->xWrite(Real(f), buf, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) {
  if (Fault.load() == DiskFault::IoError) return Fail(SQLITE_IOERR_FSYNC, EIO);
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
  const auto* methods = Real(f)->pMethods;
  // A region that exists maps on a full disk too; only growing the index needs blocks.
  const int rc = methods->xShmMap(Real(f), page, pageSize, 0, out);
  // Success with a null *out means the region does not exist yet; without extend that is a valid
  // answer for the caller, not an error.
  if (rc != SQLITE_OK || *out || !extend) return rc;
  if (Fault.load() != DiskFault::None) {
    return Fail(SQLITE_IOERR_SHMSIZE, Fault.load() == DiskFault::Full ? ENOSPC : EIO);
  }
  return methods->xShmMap(Real(f), page, pageSize, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

// The entries are positional, so their order must match sqlite3_io_methods; the leading 3 is the
// version that tells SQLite the shm and fetch methods are present.
const sqlite3_io_methods FaultMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* ours = reinterpret_cast<FaultFile*>(file);
  // The real handle starts right after ours, in the extra room that szOsFile asks SQLite to
  // allocate.
  ours->Real = reinterpret_cast<sqlite3_file*>(ours + 1);
  // SQLite calls xClose whenever pMethods is set, even after a failed open, so it stays null
  // unless the real file has methods to forward to.
  ours->Base.pMethods = nullptr;
  const int rc = RealVfs->xOpen(RealVfs, name, ours->Real, flags, outFlags);
  // The layer only forwards what the real file has; SQLite's own files (the unix ones)
  // carry every method of version 3.
  if (ours->Real->pMethods) ours->Base.pMethods = &FaultMethods;
  return rc;
}

int LastError(sqlite3_vfs*, int size, char* text) {
  if (Fault.load() != DiskFault::None && FaultErrno != 0) return FaultErrno;
  return RealVfs->xGetLastError(RealVfs, size, text);
}

}  // namespace

void SetDiskFault(DiskFault fault) {
  static std::once_flag installed;
  std::call_once(installed, [] {
    RealVfs = sqlite3_vfs_find(nullptr);
    FaultVfs = *RealVfs;  // every other call goes straight to the real one
    FaultVfs.zName = "dogjump-disk-faults";
    FaultVfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + RealVfs->szOsFile;
    FaultVfs.xOpen = Open;
    FaultVfs.xGetLastError = LastError;
    FaultVfs.pNext = nullptr;
    // The 1 makes this the default VFS, so opens that name no VFS go through it.
    sqlite3_vfs_register(&FaultVfs, 1);
  });
  FaultErrno = 0;
  Fault.store(fault);
}

}  // namespace engine
