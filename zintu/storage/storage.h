#pragma once
// The main program's way to its tables: the database objects that name the
// data directories, one table handle per view (a table read through one
// index) with its closed, saved and opened-primary flags, and the opener that
// opens and closes the views, closes and reopens them all, and re-points the
// data directory. One Storage belongs to the application for the whole run.
//
// Handles, flags and the per-view Open and Close are generated from the
// description's list of views, in handle order.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "pelk/text.h"
#include "platform/table/table.h"
#include "schema/tables.h"
#include "zintu/storage/record_ring.h"

namespace zintu::common {
class Configuration;
}

namespace zintu::storage {

// Whoever tells the user of a database error a table unit caught. The
// environment object of the shell is the one the program installs.
class DbErrorReport {
public:
    virtual ~DbErrorReport();
    virtual void ReportDbError(std::string_view text) = 0;
};

// A database object: the name of one data directory and, once opened, the
// connection to its zintu.db. Handles share the connection of the object
// they were opened on.
class DatabaseObject {
public:
    std::string DriverName;  // "STANDARD" once set up; empty otherwise
    pelk::Text<255> DatabaseName;
    std::string AliasName;
    bool KeepConnection = false;

    DatabaseObject();
    ~DatabaseObject();
    DatabaseObject(const DatabaseObject&) = delete;
    DatabaseObject& operator=(const DatabaseObject&) = delete;

    bool Connected() const { return connection_ != nullptr; }
    // Connects to the zintu.db of DatabaseName; the main program never
    // creates one, so a directory without it is a database error.
    void Open();
    void Close();
    // The connection, made first when there is none.
    platform::Database& connection();

private:
    std::unique_ptr<platform::Database> connection_;
};

// The table handle of one view. It is configured only while closed, right
// before it is opened, and holds its table object only while open.
class TableHandle {
public:
    explicit TableHandle(schema::ViewId view);
    ~TableHandle();
    TableHandle(const TableHandle&) = delete;
    TableHandle& operator=(const TableHandle&) = delete;

    schema::ViewId view() const { return view_; }
    bool Active() const;
    // Closed handles cannot be modified.
    bool CanModify() const;
    // The open table object; a closed handle raises the Closed database error.
    platform::Table& table();
    const platform::Table& table() const;
    platform::Table* operator->() { return &table(); }

    // Configuration as of the last opening: the data directory, the table's
    // name and the index name (empty for the primary index).
    const std::string& DatabaseName() const { return databaseName_; }
    const std::string& TableName() const { return tableName_; }
    const std::string& IndexName() const { return indexName_; }

private:
    friend class Storage;
    void configure(const DatabaseObject& database);
    void open(DatabaseObject& database);
    void close() noexcept;

    schema::ViewId view_;
    std::string databaseName_;
    std::string tableName_;
    std::string indexName_;
    std::unique_ptr<platform::Table> table_;
};

// The members of one view in a class that holds the views' handles and
// flags (Views): its handle, closed and saved flags, and, for a secondary
// view only, its opened-primary flag (null for a primary view).
template <class Views>
struct ViewMembers {
    TableHandle Views::*handle;
    bool Views::*closed;
    bool Views::*saved;
    bool Views::*openedPrimary;
};

}  // namespace zintu::storage

// StorageViews: the handles and flags named after their views
// (TaskViaSortTable, TaskViaSortTableClosed, TaskViaSortTableSaved,
// TaskViaSortOpenedPrimary), Open + view and Close + view, and their
// ViewMembers by view.
#include "zintu/storage/generated/storage_views.h"

namespace zintu::storage {

class Storage : public StorageViews<Storage> {
public:
    // The start-up of the table units: every handle created, closed, with
    // every flag true. The modes and directories are taken from the
    // configuration; from here on this object keeps them.
    explicit Storage(const common::Configuration& configuration);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // Database modes after start-up (0 STANDARD, 1 SQL, 2 FILE) and the
    // directories of the main, second and third database and the local one.
    int DriverMode = 0;
    int DriverMode1 = 0;
    int DriverMode2 = 0;
    pelk::Text<255> ShareDir;
    pelk::Text<255> Share1Dir;
    pelk::Text<255> Share2Dir;
    pelk::Text<255> LocalDir;

    // Null until InitDatabases; LocalDatabase only when LocalDir differs from
    // ShareDir.
    std::unique_ptr<DatabaseObject> ShareDatabase;
    std::unique_ptr<DatabaseObject> Share1Database;
    std::unique_ptr<DatabaseObject> Share2Database;
    std::unique_ptr<DatabaseObject> LocalDatabase;

    // The views' handles and flags, and Open + view and Close + view, are
    // StorageViews' (zintu/storage/generated/storage_views.h).

    void CloseAllTables();
    void ReopenAllTables();
    void FreeTableLists();
    void SetSharePath(std::string_view path);
    void SetShare1Path(std::string_view path);
    void SetShare2Path(std::string_view path);
    // Refuses the modes FILE and SQL with a box each and creates and sets up
    // the database objects. Runs once; a second call does nothing.
    void InitDatabases();

    // By view, for code generated over all views.
    void Open(schema::ViewId view) { openView(view, false); }
    void Close(schema::ViewId view) { closeView(view); }
    TableHandle& handle(schema::ViewId view);
    bool& closedFlag(schema::ViewId view);
    bool& savedFlag(schema::ViewId view);
    // Null for a primary view.
    bool* openedPrimaryFlag(schema::ViewId view);

    // The in-memory list of a table's rows of the FILE mode, which nothing
    // fills while the mode is refused; FreeTableLists releases them.
    AnyRing& tableList(schema::TableId table);

    // The report of a database error that a table unit caught. Without one
    // installed, the error box appears at 10, 10 all the same.
    void setDbErrorReport(DbErrorReport* report) { dbErrorReport_ = report; }
    void reportDbError(std::string_view text);

private:
    void openView(schema::ViewId view, bool forSecondary);
    void closeView(schema::ViewId view);
    void closeAllKeepingSaved() noexcept;
    void setUp(DatabaseObject& database, std::string_view directory);
    void repoint(pelk::Text<255>& directory, DatabaseObject& database, std::string_view path);

    std::array<AnyRing, schema::tableCount> tableLists_;
    DbErrorReport* dbErrorReport_ = nullptr;
};

}  // namespace zintu::storage
