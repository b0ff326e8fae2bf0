#pragma once
// A commit held in its last moments: while one lives it is the default file
// system of the process, and the deletion of the rollback journal that ends
// the next commit after holdNext() waits until the test lets it go (or the
// bound has passed). That commit is then under way, past any stop.
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <string_view>

#include "wait_bound.h"

namespace zintu::testing {

class HeldCommit {
public:
    HeldCommit() : base_(sqlite3_vfs_find(nullptr))
    {
        installed = this;
        vfs_ = *base_;
        vfs_.zName = "zintu-held-commit";
        vfs_.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
            HeldCommit& self = *installed;
            if (std::string_view(name).ends_with("-journal")) self.standStill();
            return self.base_->xDelete(self.base_, name, syncDir);
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~HeldCommit()
    {
        release();
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
        installed = nullptr;
    }
    HeldCommit(const HeldCommit&) = delete;
    HeldCommit& operator=(const HeldCommit&) = delete;

    void holdNext()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        armed_ = true;
        released_ = false;
    }
    // True while a commit stands held.
    bool holding()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return holding_;
    }
    void release()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
        released_ = true;
        wake_.notify_all();
    }

private:
    void standStill()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!armed_) return;
        armed_ = false;
        holding_ = true;
        wake_.wait_for(lock, willHappenWithin, [this] { return released_; });
        holding_ = false;
    }
    static inline HeldCommit* installed = nullptr;
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_{};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool armed_ = false;
    bool holding_ = false;
    bool released_ = false;
};

}  // namespace zintu::testing
