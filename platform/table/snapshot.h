#pragma once
// A copy of a database as it stood at one moment, for work that reads a
// large part of it (an export) without holding other users out for as long
// as that work lasts: the copy is made page by page under one read, which
// holds their commits back only while the pages are copied.
#include <functional>
#include <memory>
#include <string>

#include "platform/table/table.h"

namespace zintu::platform {

class DatabaseSnapshot {
public:
    // Copies `source` into a directory of its own in the temporary directory
    // (TMPDIR, else /tmp). betweenSteps is called between steps of the copy
    // and may raise to stop it. Another user's lock is waited for as the
    // source's busy handler says. Raises DbError when the copy fails.
    explicit DatabaseSnapshot(Database& source, const std::function<void()>& betweenSteps = {});
    // The copy goes with the object.
    ~DatabaseSnapshot();
    DatabaseSnapshot(const DatabaseSnapshot&) = delete;
    DatabaseSnapshot& operator=(const DatabaseSnapshot&) = delete;

    // The copy, opened as a data directory of its own.
    Database& database() { return *copy_; }

private:
    void remove() noexcept;

    std::string directory_;
    std::unique_ptr<Database> copy_;
};

}  // namespace zintu::platform
