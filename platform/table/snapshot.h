#pragma once
// A table as it stood at one moment, for work that reads all of it (an
// export) without holding other users out for as long as that work lasts:
// its copy is made under one read, which holds their commits back only
// while the copy is made. A table that is small beside the database is
// copied alone, row by row, so that its copy costs as the table does; a
// larger one within a copy of the whole file, which costs less than its
// rows would.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/table/table.h"

namespace zintu::platform {

// The temporary directory had too little room for the copy.
class TooLittleRoom : public DbError {
public:
    TooLittleRoom(std::string directory, std::uint64_t needed);
    ~TooLittleRoom() override;
    // The temporary directory, ending with "/".
    const std::string& directory() const { return directory_; }
    // The bytes the copy takes there.
    std::uint64_t needed() const { return needed_; }

private:
    std::string directory_;
    std::uint64_t needed_;
};

class DatabaseSnapshot {
public:
    // Copies `table` of `source` into a directory of its own in the
    // temporary directory (TMPDIR, else /tmp), named after this process
    // (process_owner.h) so that a later export can tell a copy whose owner
    // is gone.
    // betweenSteps is called between steps of a whole-file copy and may
    // raise to stop it. Another user's lock is waited for as the source's
    // busy handler says. Raises TooLittleRoom when the copy does not fit,
    // DbError when it fails otherwise; nothing of it is then left.
    DatabaseSnapshot(Database& source, schema::TableId table, const std::function<void()>& betweenSteps = {});
    // The copy goes with the object.
    ~DatabaseSnapshot();
    DatabaseSnapshot(const DatabaseSnapshot&) = delete;
    DatabaseSnapshot& operator=(const DatabaseSnapshot&) = delete;

    // The copy, opened as a data directory of its own: the table with its
    // primary index, and perhaps the rest of the database.
    Database& database() { return *copy_; }
    // The table's rows in the copy when the copy counted them (a table
    // copied alone); -1 otherwise.
    std::int64_t rows() const { return rows_; }

private:
    void remove() noexcept;

    std::string directory_;
    std::unique_ptr<Database> copy_;
    std::int64_t rows_ = -1;
};

// Removes from the temporary directory the copies of this user whose owner
// process has ended (a killed export's). A copy whose owner may still run
// is kept: a running process of that id and start, or one this process
// cannot see (another host, boot or pid namespace), or one of a name
// without them.
void removeLeftOverSnapshots() noexcept;

}  // namespace zintu::platform
