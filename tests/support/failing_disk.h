#pragma once
// A disk whose writes fail on demand, under every SQLite connection of the
// test process: a file system layer over SQLite's default one, made the
// default once, that passes everything through until a test asks the nth
// write or sync from then on to fail with an I/O error, as a full or broken
// disk would fail it. Only that one fails; the next go through again, so
// that SQLite can roll back from its journal.
#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <vector>

namespace zintu::testing {

class FailingDisk {
public:
    // The one layer of the process, made the default at the first call;
    // connections opened before it go on without it.
    static FailingDisk& instance()
    {
        static FailingDisk disk;
        return disk;
    }

    // Counts the writes and syncs of every database file from now on; the
    // nth of them (1 = the next one) fails. 0: none fails, they are counted.
    void failAt(int n)
    {
        failAt_ = n;
        count_ = 0;
        failed_ = false;
    }
    // Writes and syncs counted since failAt, the failed one included.
    int count() const { return count_; }
    // Whether the write asked for has failed.
    bool failed() const { return failed_; }
    // While on, the names of the files synced and of the rollback journals
    // opened are kept, from the last time it was turned on.
    void record(bool on)
    {
        recording_ = on;
        if (!on) return;
        synced.clear();
        journals.clear();
    }
    std::vector<std::string> synced;
    std::vector<std::string> journals;

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        const char* name;  // SQLite keeps it until the file is closed
    };

    FailingDisk()
    {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "zintu-failing-disk";
        vfs_.pNext = nullptr;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &open;
        vfs_.xDelete = [](sqlite3_vfs*, const char* name, int sync) { return real()->xDelete(real(), name, sync); };
        vfs_.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
            return real()->xAccess(real(), name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
            return real()->xFullPathname(real(), name, n, out);
        };
        vfs_.xDlOpen = [](sqlite3_vfs*, const char* name) { return real()->xDlOpen(real(), name); };
        vfs_.xDlError = [](sqlite3_vfs*, int n, char* out) { real()->xDlError(real(), n, out); };
        vfs_.xDlSym = [](sqlite3_vfs*, void* handle, const char* name) { return real()->xDlSym(real(), handle, name); };
        vfs_.xDlClose = [](sqlite3_vfs*, void* handle) { real()->xDlClose(real(), handle); };
        vfs_.xRandomness = [](sqlite3_vfs*, int n, char* out) { return real()->xRandomness(real(), n, out); };
        vfs_.xSleep = [](sqlite3_vfs*, int micros) { return real()->xSleep(real(), micros); };
        vfs_.xCurrentTime = [](sqlite3_vfs*, double* now) { return real()->xCurrentTime(real(), now); };
        vfs_.xGetLastError = [](sqlite3_vfs*, int n, char* out) { return real()->xGetLastError(real(), n, out); };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* now) {
            return real()->xCurrentTimeInt64(real(), now);
        };
        vfs_.xSetSystemCall = nullptr;
        vfs_.xGetSystemCall = nullptr;
        vfs_.xNextSystemCall = nullptr;
        if (vfs_.iVersion > 2) vfs_.iVersion = 2;

        methods_.iVersion = 3;
        methods_.xClose = [](sqlite3_file* f) {
            sqlite3_file* r = inner(f);
            return r->pMethods->xClose(r);
        };
        methods_.xRead = [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
            return inner(f)->pMethods->xRead(inner(f), out, n, at);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
            if (instance().takeFailure()) return SQLITE_IOERR_WRITE;
            return inner(f)->pMethods->xWrite(inner(f), data, n, at);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return inner(f)->pMethods->xTruncate(inner(f), size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) {
            if (instance().takeFailure()) return SQLITE_IOERR_FSYNC;
            if (instance().recording_) instance().synced.emplace_back(reinterpret_cast<File*>(f)->name);
            return inner(f)->pMethods->xSync(inner(f), flags);
        };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return inner(f)->pMethods->xFileSize(inner(f), size);
        };
        methods_.xLock = [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xLock(inner(f), lock); };
        methods_.xUnlock = [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xUnlock(inner(f), lock); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return inner(f)->pMethods->xFileControl(inner(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
        };
        methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
        };
        methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
        };
        methods_.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
        methods_.xShmUnmap = [](sqlite3_file* f, int remove) { return inner(f)->pMethods->xShmUnmap(inner(f), remove); };
        methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return inner(f)->pMethods->xFetch(inner(f), at, n, out);
        };
        methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* page) {
            return inner(f)->pMethods->xUnfetch(inner(f), at, page);
        };
        sqlite3_vfs_register(&vfs_, 1);
    }

    static sqlite3_vfs* real() { return instance().real_; }
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
    {
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->real->pMethods = nullptr;
        file->name = name ? name : "";
        if (instance().recording_ && (flags & SQLITE_OPEN_MAIN_JOURNAL)) instance().journals.emplace_back(file->name);
        const int rc = real()->xOpen(real(), name, file->real, flags, outFlags);
        // SQLite closes a file whose methods are set, even when the open failed.
        file->base.pMethods = file->real->pMethods ? &instance().methods_ : nullptr;
        return rc;
    }

    bool takeFailure()
    {
        ++count_;
        if (failAt_ <= 0 || count_ != failAt_) return false;
        failed_ = true;
        return true;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    int failAt_ = 0;
    int count_ = 0;
    bool failed_ = false;
    bool recording_ = false;
};

// Made the default before any test runs, so every connection of a test
// program that includes this writes through it.
inline FailingDisk& failingDisk = FailingDisk::instance();

}  // namespace zintu::testing
