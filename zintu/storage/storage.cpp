/*
 * Keeps the application's database objects and one table handle per view, and opens, closes and
 * re-points them as a group. A DatabaseObject connects to its directory on first use; a
 * TableHandle opens a platform::Table on that connection and holds it only while open. Storage
 * reaches each view's handle and closed, saved and opened-primary flags through a per-view table
 * of member pointers. Opening a secondary view first opens its primary if that is closed, and
 * records this so that closing the secondary closes the primary too. CloseAllTables saves which
 * views were open, so ReopenAllTables and repoint can restore that set.
 */
#include "zintu/storage/storage.h"

#include <exception>

#include "common/core/configuration.h"
#include "common/core/message_boxes.h"
#include "pelk/strings.h"

namespace zintu::storage {

using schema::TableId;
using schema::ViewId;

DbErrorReport::~DbErrorReport() = default;

// ---------------------------------------------------------------------------
// Database objects

DatabaseObject::DatabaseObject() = default;
DatabaseObject::~DatabaseObject() = default;

void DatabaseObject::Open()
{
    // A connected object is left as it is, so connection() can call Open on every use.
    if (connection_) return;
    // Only setUp fills DriverName, so an object that was never set up cannot connect.
    if (DriverName.empty())
        throw platform::DbError(platform::DbErrorKind::Other, "The database has no driver and no directory.");
    connection_ = std::make_unique<platform::Database>(pelk::withoutTrailingBlanks(DatabaseName.view()),
                                                       platform::Database::OpenMode::Existing);
}

void DatabaseObject::Close() { connection_.reset(); }

platform::Database& DatabaseObject::connection()
{
    Open();
    return *connection_;
}

// ---------------------------------------------------------------------------
// Table handles

TableHandle::TableHandle(ViewId view) : view_(view) {}
TableHandle::~TableHandle() = default;

// False both when no table object is held and when the held one reports itself inactive.
bool TableHandle::Active() const { return table_ != nullptr && table_->Active(); }

bool TableHandle::CanModify() const { return Active() && table_->CanModify(); }

platform::Table& TableHandle::table()
{
    // The message names the view, so the error says which dataset was closed.
    if (!table_) throw platform::DbError(platform::DbErrorKind::Closed, "Cannot perform this operation on a closed dataset: " + std::string(schema::view(view_).viewName));
    return *table_;
}

// Shares the closed check of the non-const version; that version only reads table_.
const platform::Table& TableHandle::table() const { return const_cast<TableHandle*>(this)->table(); }

void TableHandle::configure(const DatabaseObject& database)
{
    const schema::IndexDef& index = schema::view(view_);
    databaseName_ = std::string(pelk::withoutTrailingBlanks(database.DatabaseName.view()));
    tableName_ = std::string(schema::table(index.table).name);
    // A primary view keeps an empty index name, so an empty IndexName marks a primary.
    indexName_ = index.primary ? std::string() : std::string(index.name);
}

void TableHandle::open(DatabaseObject& database)
{
    configure(database);
    // The table is opened through a local pointer and stored only after Open succeeds, so a failed
    // open leaves table_ null and the handle still closed.
    auto table = std::make_unique<platform::Table>(database.connection(), view_);
    table->Open();
    table_ = std::move(table);
}

void TableHandle::close() noexcept
{
    // The table is closed explicitly before the object is released; this runs for a handle that is
    // already closed too.
    if (table_) table_->Close();
    table_.reset();
}

// ---------------------------------------------------------------------------
// The storage object

namespace {

const ViewMembers<StorageViews<Storage>>& membersOf(ViewId view)
{
    // One member entry per view, so indexing by a view's number stays inside the array.
    static_assert(std::size(storageViewMembers<Storage>) == schema::viewCount);
    return storageViewMembers<Storage>[static_cast<int>(view)];
}

bool isPrimary(ViewId view) { return schema::view(view).primary; }

ViewId primaryOf(ViewId view) { return schema::primaryView(schema::view(view).table); }

std::string_view directoryOf(const pelk::Text<255>& directory) { return pelk::withoutTrailingBlanks(directory.view()); }

}  // namespace

Storage::Storage(const common::Configuration& configuration)
    : DriverMode(configuration.DriverMode()),
      DriverMode1(configuration.DriverMode1()),
      DriverMode2(configuration.DriverMode2()),
      ShareDir(configuration.ShareDir()),
      Share1Dir(configuration.Share1Dir()),
      Share2Dir(configuration.Share2Dir()),
      LocalDir(configuration.LocalDir())
{
}

Storage::~Storage()
{
    // Handles go before the database objects whose connections they use.
    closeAllKeepingSaved();
}

TableHandle& Storage::handle(ViewId view) { return this->*membersOf(view).handle; }
bool& Storage::closedFlag(ViewId view) { return this->*membersOf(view).closed; }
bool& Storage::savedFlag(ViewId view) { return this->*membersOf(view).saved; }

bool* Storage::openedPrimaryFlag(ViewId view)
{
    // A primary view's entry has a null openedPrimary member pointer, which gives the null result.
    const auto member = membersOf(view).openedPrimary;
    return member ? &(this->*member) : nullptr;
}

// Table ids start from 1 here: the list of table 1 is tableLists_[0].
AnyRing& Storage::tableList(TableId table) { return tableLists_[static_cast<int>(table) - 1]; }

void Storage::openView(ViewId view, bool forSecondary)
{
    const bool primary = isPrimary(view);
    if (primary && !forSecondary) {
        // Opened in its own right now: a secondary that opened it earlier
        // must not take it along when it closes.
        const schema::TableDef& table = schema::tableOf(view);
        // The table's primary has no opened-primary flag and is skipped by the null check;
        // secondaries that are closed keep their flags, since they have nothing to close.
        for (const schema::IndexDef& index : table.indexes())
            if (bool* flag = openedPrimaryFlag(index.view); flag && !closedFlag(index.view)) *flag = false;
    }
    // This return comes after the flag clearing, so opening an already open primary directly still
    // takes it over from a secondary.
    if (!closedFlag(view)) return;

    bool openedPrimaryHere = false;
    if (!primary) {
        const ViewId primaryView = primaryOf(view);
        // Every secondary view has this flag, so the pointer is not null.
        bool& openedPrimary = *openedPrimaryFlag(view);
        if (closedFlag(primaryView)) {
            openView(primaryView, true);
            openedPrimary = true;
            openedPrimaryHere = true;
        } else {
            // The primary was open already and belongs to someone else; closing this view must
            // leave it open.
            openedPrimary = false;
        }
    }
    try {
        if (!ShareDatabase)
            throw platform::DbError(platform::DbErrorKind::Other, "The databases have not been set up.");
        // Every view is opened on the main database's connection.
        handle(view).open(*ShareDatabase);
    } catch (...) {
        // A failed opening leaves behind nothing it opened for itself.
        if (openedPrimaryHere) {
            *openedPrimaryFlag(view) = false;
            closeView(primaryOf(view));
        }
        throw;
    }
    // The view is marked open only after its handle opened, so a failure leaves it closed.
    closedFlag(view) = false;
}

void Storage::closeView(ViewId view)
{
    if (closedFlag(view)) return;
    // Reaches the primary before this view's handle is closed; the recursion stops there because a
    // primary has no opened-primary flag.
    if (const bool* openedPrimary = openedPrimaryFlag(view); openedPrimary && *openedPrimary)
        closeView(primaryOf(view));
    handle(view).close();
    closedFlag(view) = true;
}

void Storage::CloseAllTables()
{
    for (const schema::TableDef& table : schema::tables) {
        const auto views = table.indexes();
        for (std::size_t i = 1; i < views.size(); ++i) {
            // Saved is true when the view was already closed. Example: a secondary that opened its
            // primary closes it here, so the primary, handled after the secondaries, is saved as
            // closed; reopening the secondary later opens the primary again.
            savedFlag(views[i].view) = closedFlag(views[i].view);
            closeView(views[i].view);
        }
        savedFlag(views[0].view) = closedFlag(views[0].view);
        closeView(views[0].view);
    }
}

void Storage::closeAllKeepingSaved() noexcept
{
    for (const schema::TableDef& table : schema::tables) {
        const auto views = table.indexes();
        // Walks each table's views from last to first and leaves every saved flag as it is, so a
        // later ReopenAllTables restores the set CloseAllTables recorded.
        for (std::size_t i = views.size(); i-- > 0;) {
            handle(views[i].view).close();
            closedFlag(views[i].view) = true;
        }
    }
}

void Storage::ReopenAllTables()
{
    // Reopens only views whose saved flag is false; a secondary reopens its own primary when
    // needed.
    for (const schema::IndexDef& index : schema::views)
        if (!savedFlag(index.view)) openView(index.view, false);
}

void Storage::FreeTableLists()
{
    for (AnyRing& list : tableLists_) list.reset();
}

void Storage::setUp(DatabaseObject& database, std::string_view directory)
{
    // Only names the directory; the connection is made later by Open or connection().
    database.DriverName = "STANDARD";
    database.DatabaseName = directory;
    database.AliasName.clear();
}

void Storage::repoint(pelk::Text<255>& directory, DatabaseObject& database, std::string_view path)
{
    // A path that matches the current directory, as pelk::StrMatch judges, changes nothing.
    if (pelk::StrMatch(path, directory.view())) return;
    const pelk::Text<255> previousDirectory = directory;
    const std::string previousDriver = database.DriverName;
    const pelk::Text<255> previousName = database.DatabaseName;
    // Directory, driver, name and connection state are kept so that a failed move can be undone.
    const bool wasConnected = database.Connected();

    directory = path;
    // Records the saved flags before anything is closed, so both the success and the failure path
    // reopen the same views.
    CloseAllTables();
    try {
        database.Close();
        setUp(database, directoryOf(directory));
        database.Open();
        ReopenAllTables();
    } catch (...) {
        // Back to the directory that worked, with what was open open again;
        // the error that stopped the move is the one the caller hears of.
        const std::exception_ptr failure = std::current_exception();
        // Saved flags stay as CloseAllTables left them, so the reopening below brings back the
        // same views.
        closeAllKeepingSaved();
        database.Close();
        directory = previousDirectory;
        database.DriverName = previousDriver;
        database.DatabaseName = previousName;
        try {
            // Connects again only if the object was connected before the move.
            if (wasConnected) database.Open();
            ReopenAllTables();
        } catch (...) {
            // The first failure says what went wrong; this one follows from it.
        }
        std::rethrow_exception(failure);
    }
}

void Storage::SetSharePath(std::string_view path)
{
    // Cut to 255 characters to fit the Text<255> directory.
    path = pelk::cutTo(path, 255);
    // Before InitDatabases only the stored directory changes; no table is touched.
    if (!ShareDatabase) {
        ShareDir = path;
        return;
    }
    // Only the STANDARD mode (0) re-points; for any other mode the path is ignored.
    if (DriverMode != 0) return;
    repoint(ShareDir, *ShareDatabase, path);
}

void Storage::SetShare1Path(std::string_view path)
{
    path = pelk::cutTo(path, 255);
    if (!Share1Database) {
        Share1Dir = path;
        return;
    }
    if (DriverMode1 != 0) return;
    repoint(Share1Dir, *Share1Database, path);
}

void Storage::SetShare2Path(std::string_view path)
{
    path = pelk::cutTo(path, 255);
    if (!Share2Database) {
        Share2Dir = path;
        return;
    }
    if (DriverMode2 != 0) return;
    repoint(Share2Dir, *Share2Database, path);
}

void Storage::InitDatabases()
{
    // A non-null ShareDatabase means the objects were made already.
    if (ShareDatabase) return;
    int* modes[] = {&DriverMode, &DriverMode1, &DriverMode2};
    std::unique_ptr<DatabaseObject>* databases[] = {&ShareDatabase, &Share1Database, &Share2Database};
    for (int i = 0; i < 3; ++i) {
        // All FILE boxes are shown in this loop, before any SQL box from the next one.
        if (*modes[i] == 2) {
            common::ErrorBoxAt(100, 100, "This application does not support Mode=File");
            *modes[i] = 0;
        }
        *databases[i] = std::make_unique<DatabaseObject>();
        (*databases[i])->KeepConnection = true;
    }
    for (int* mode : modes) {
        if (*mode == 1) {
            common::ErrorBoxAt(100, 100, "This application does not support Mode=SQL");
            *mode = 0;
        }
    }
    setUp(*ShareDatabase, directoryOf(ShareDir));
    // When Share1Dir matches ShareDir, Share1Database is never set up: its DriverName stays empty,
    // and opening it raises a database error.
    if (!pelk::StrMatch(Share1Dir.view(), ShareDir.view())) setUp(*Share1Database, directoryOf(Share1Dir));
    if (!pelk::StrMatch(Share2Dir.view(), ShareDir.view()) && !pelk::StrMatch(Share2Dir.view(), Share1Dir.view()))
        setUp(*Share2Database, directoryOf(Share2Dir));
    // Without a separate local directory, LocalDatabase stays null.
    if (!pelk::StrMatch(LocalDir.view(), ShareDir.view())) {
        LocalDatabase = std::make_unique<DatabaseObject>();
        setUp(*LocalDatabase, directoryOf(LocalDir));
    }
}

void Storage::reportDbError(std::string_view text)
{
    // Cut to 255 characters before it is passed to the report or the box.
    text = pelk::cutTo(text, 255);
    if (dbErrorReport_)
        dbErrorReport_->ReportDbError(text);
    else
        common::ErrorBoxAt(10, 10, text);
}

}  // namespace zintu::storage
