/*
 * Fills the row buffer with one multi-row seek and stamps it with this connection's write count,
 * its total changes and the file's data version. continuesFrom takes a fresh stamp and checks it,
 * the direction and the current row's version against that stamp before the caller takes rows.
 */
#include "platform/table/read_ahead.h"

#include <algorithm>
#include <array>

namespace zintu::platform::detail {

ReadAhead::Stamp ReadAhead::stamp() const
{
    Stamp st;
    st.writes = db_.writeCount;
    st.changes = sqlite3_total_changes64(db_.db);
    sqlite3_file_control(db_.db, "main", SQLITE_FCNTL_DATA_VERSION, &st.dataVersion);
    return st;
}

const Row* ReadAhead::fill(StatementCache& statements, Op op, const Bind& from, bool ascend, bool continuing)
{
    // A continuing walk in the same direction doubles the last size (32, then 64, then 128), up to
    // the most a seek reads. Any other call starts again at 32.
    size_ = continuing && ascend == ascend_ ? std::min(2 * size_, StatementCache::maxSeekRows) : firstSize;
    const int limit = size_;
    count_ = 0;
    if (rows_.size() < static_cast<std::size_t>(limit)) rows_.resize(static_cast<std::size_t>(limit));
    std::array<Row*, StatementCache::maxSeekRows> targets{};
    for (int i = 0; i < limit; ++i) targets[static_cast<std::size_t>(i)] = &rows_[static_cast<std::size_t>(i)];
    const int read = statements.seek(op, from, ascend, targets.data(), limit);
    count_ = read;
    next_ = 0;
    ascend_ = ascend;
    complete_ = read < limit;
    stamp_ = stamp();
    return read == 0 ? nullptr : &rows_[0];
}

bool ReadAhead::continuesFrom(std::uint64_t currentVersion, bool ascend) const
{
    if (count_ == 0 || ascend_ != ascend || next_ == 0 || currentVersion != taken_) return false;
    if (!worthReading() || sqlite3_txn_state(db_.db, "main") == SQLITE_TXN_NONE) return false;
    return stamp() == stamp_;
}

}  // namespace zintu::platform::detail
