// A table of few rows is exported under one read, with no copy. The copy
// an export of a larger table reads lies in the temp folder: it costs as
// the table does when the table is small beside the database, it goes when its export
// ends, a killed export's copy and export file go at the next export of any
// table while a running one's stay, and a temp folder with too little room
// is said with the room the export needs.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dravel_fixture.h"
#include "dravel/operations/export_file.h"
#include "platform/table/process_owner.h"
#include "support/failing_disk.h"
#include "support/file_size_limit.h"
#include "support/wait_bound.h"

namespace zintu::dravel::testing {
namespace {

using schema::TableId;
using zintu::testing::ScriptedDialogs;

class PollingMonitor : public WorkMonitor {
public:
    std::function<void()> onProgress = [] {};
    bool keepGoing() override { return true; }
    bool keepWaiting() override { return true; }
    void progress(std::int64_t, std::int64_t) override { onProgress(); }
};

// A process of the test's own, ended (and reaped) with the object.
class ChildProcess {
public:
    // A child that waits until it is ended, or one that ends at once.
    explicit ChildProcess(bool waits)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (waits) ::pause();
            ::_exit(0);
        }
    }
    ~ChildProcess() { end(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    pid_t pid() const { return pid_; }
    void end()
    {
        if (reaped_) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }

private:
    pid_t pid_;
    bool reaped_ = false;
};

// This boot of this host, as owner names carry it: the dashes dropped.
std::string bootId()
{
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string line;
    std::getline(in, line);
    line.erase(std::remove(line.begin(), line.end(), '-'), line.end());
    return line;
}

// This machine, as owner names carry it.
std::string machineId()
{
    std::ifstream in("/etc/machine-id");
    std::string line;
    std::getline(in, line);
    return line;
}

std::string pidNamespace()
{
    struct stat status {};
    EXPECT_EQ(0, ::stat("/proc/self/ns/pid", &status));
    return std::to_string(status.st_ino);
}

// When a process started, in clock ticks after boot, as /proc gives it.
std::string startOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    if (line.rfind(')') == std::string::npos) return {};
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int n = 3; n <= 22; ++n) fields >> field;
    return field;
}

// Another host's boot: the same digits, the last one changed.
std::string anotherBoot(std::string boot)
{
    boot.back() = boot.back() == '0' ? '1' : '0';
    return boot;
}

// An export run by a process of its own, stopped at its first gauge step
// (its copy made, its export file begun) until it is killed: ended (and
// reaped) with the object.
class ExportingProcess {
public:
    ExportingProcess(const std::string& dataDirectory, const TTableNode& entry)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pipeEnds[0]);
            PollingMonitor monitor;
            monitor.onProgress = [&] {
                const char stopped = 's';
                if (::write(pipeEnds[1], &stopped, 1) != 1) ::_exit(2);
                for (;;) ::pause();
            };
            TableOperations ops(dataDirectory);
            ops.setMonitor(&monitor);
            TTableNode exported = entry;
            try {
                ops.ExportTable(exported);
            } catch (...) {
            }
            ::_exit(1);
        }
        ::close(pipeEnds[1]);
        // The end of the pipe comes when the process stops or ends.
        char stopped = 0;
        stopped_ = pid_ > 0 && ::read(pipeEnds[0], &stopped, 1) == 1;
        ::close(pipeEnds[0]);
    }
    ~ExportingProcess() { kill(); }
    ExportingProcess(const ExportingProcess&) = delete;
    ExportingProcess& operator=(const ExportingProcess&) = delete;
    pid_t pid() const { return pid_; }
    bool stopped() const { return stopped_; }
    void kill()
    {
        if (pid_ <= 0 || reaped_) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }

private:
    pid_t pid_ = -1;
    bool stopped_ = false;
    bool reaped_ = false;
};

class ExportCopiesTest : public DataDirectoryTest {
protected:
    void SetUp() override
    {
        DataDirectoryTest::SetUp();
        temp_ = root_.string() + "/temp/";
        fs::create_directories(temp_);
        if (const char* previous = std::getenv("TMPDIR")) previousTemp_ = previous;
        ::setenv("TMPDIR", temp_.c_str(), 1);
    }
    void TearDown() override
    {
        if (previousTemp_)
            ::setenv("TMPDIR", previousTemp_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        DataDirectoryTest::TearDown();
    }

    // More persons than an export reads under one read beside 20,000
    // actions of long descriptions: both tables are read from copies, the
    // Person table a small part of the database, Action most of it.
    static constexpr int persons = exportInOneReadRows + 1000;
    void makeOffice(TableOperations& ops)
    {
        create(ops, TableId::Person);
        create(ops, TableId::Action);
        makePersons(persons);
        exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
             "INSERT INTO \"Action\" (\"ProjID\", \"TaskID\", \"ActionID\", \"PersonID\", \"Description\") "
             "SELECT 'J' || (i % 7), 'T' || (i % 13), 'A' || i, 'P' || (i % 1500), printf('%.200c', 'x') FROM n");
    }

    // Persons P1 to P<count>, of the Person table made anew.
    void makePersons(int count)
    {
        exec("DELETE FROM \"Person\"");
        exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
             ") INSERT INTO \"Person\" SELECT 'P' || i, 'Person ' || i || '   ', i + 0.25 FROM n");
    }

    // The bytes of every file under the temp folder.
    std::uintmax_t bytesInTemp() const
    {
        std::uintmax_t bytes = 0;
        for (const auto& entry : fs::recursive_directory_iterator(temp_))
            if (entry.is_regular_file()) bytes += entry.file_size();
        return bytes;
    }
    bool tempIsEmpty() const { return fs::is_empty(temp_); }

    // The pages of the named tables and indexes, in bytes.
    std::uint64_t storedBytes(const std::string& where)
    {
        platform::Database db(dir_, platform::Database::OpenMode::Existing);
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT (SELECT count(*) FROM dbstat WHERE " + where +
                                ") * (SELECT page_size FROM pragma_page_size)";
        EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db.connection(), sql.c_str(), -1, &stmt, nullptr));
        sqlite3_step(stmt);
        const auto bytes = static_cast<std::uint64_t>(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
        return bytes;
    }

    std::string temp_;
    std::optional<std::string> previousTemp_;
};

// A table of more rows than one statement reads, but few enough for one
// read: another user's write, begun between two of the export's statements
// (rows moved, removed and added on both sides of the rows read so far),
// waits for the end of that read and then lands; the file is the table as
// it stood before the write, byte for byte, and no copy was made.
TEST_F(ExportCopiesTest, ATableOfFewRowsIsReadWholeUnderOneRead)
{
    static_assert(3 * exportBatchRows <= exportInOneReadRows);
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Person);
    makePersons(3 * exportBatchRows);
    TTableNode entry = entryFor(TableId::Person);
    ops.CheckTableStatus(entry);
    ops.ExportTable(entry);
    const std::string asItStood = readFile("Person.exp");
    ASSERT_EQ(3 * exportBatchRows + 1, std::count(asItStood.begin(), asItStood.end(), '\n'));
    fs::remove(dir_ + "Person.exp");

    // The other user's write, in a thread of its own: its commit waits
    // while the export reads, retried until the read ends.
    struct Writer {
        std::mutex mutex;
        std::condition_variable changed;
        bool waiting = false;
        bool done = false;
        std::string error;
    } writer;
    const auto write = [&] {
        platform::Database other(dir_, platform::Database::OpenMode::Existing);
        const auto giveUpAt = std::chrono::steady_clock::now() + zintu::testing::willHappenWithin;
        struct Busy {
            Writer& writer;
            std::chrono::steady_clock::time_point giveUpAt;
        } busy{writer, giveUpAt};
        sqlite3_busy_handler(
            other.connection(),
            [](void* arg, int) {
                auto& b = *static_cast<Busy*>(arg);
                {
                    const std::lock_guard lock(b.writer.mutex);
                    b.writer.waiting = true;
                }
                b.writer.changed.notify_all();
                if (std::chrono::steady_clock::now() > b.giveUpAt) return 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return 1;
            },
            &busy);
        std::string error;
        try {
            other.execute("BEGIN IMMEDIATE; "
                          "UPDATE \"Person\" SET \"PersonID\" = 'P0' WHERE \"PersonID\" = 'P999'; "
                          "UPDATE \"Person\" SET \"Name\" = 'Written meanwhile' WHERE \"PersonID\" = 'P1'; "
                          "DELETE FROM \"Person\" WHERE \"PersonID\" = 'P2999'; "
                          "INSERT INTO \"Person\" VALUES ('P99999', 'Added meanwhile', 1); "
                          "COMMIT");
        } catch (const std::exception& failed) {
            error = failed.what();
        }
        const std::lock_guard lock(writer.mutex);
        writer.error = error;
        writer.done = true;
        writer.changed.notify_all();
    };
    std::thread writing;
    PollingMonitor monitor;
    bool copyMade = false;
    monitor.onProgress = [&] {
        if (writing.joinable()) return;
        copyMade = !tempIsEmpty();
        writing = std::thread(write);
        std::unique_lock lock(writer.mutex);
        writer.changed.wait_for(lock, zintu::testing::willHappenWithin, [&] { return writer.waiting || writer.done; });
    };
    ops.setMonitor(&monitor);
    ops.ExportTable(entry);
    ops.setMonitor(nullptr);
    ASSERT_TRUE(writing.joinable()) << "no gauge step";
    writing.join();

    EXPECT_EQ("", writer.error);
    EXPECT_TRUE(writer.waiting) << "the write came in while the export read";
    EXPECT_FALSE(copyMade);
    EXPECT_EQ(asItStood, readFile("Person.exp"));
    const auto after = rows("Person", "\"PersonID\"");
    ASSERT_EQ(3u * exportBatchRows, after.size());
    EXPECT_EQ("P0", after.front()[0]);
    EXPECT_EQ("P99999", after.back()[0]);
    EXPECT_TRUE(tempIsEmpty());
}

// The bound of one read: a table of that many rows is read without a copy,
// one more row and the export reads a copy. Either file holds every row.
TEST_F(ExportCopiesTest, TablesUpToTheBoundAreReadWithoutACopy)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Person);
    const std::pair<int, bool> table[] = {{exportInOneReadRows, false}, {exportInOneReadRows + 1, true}};
    for (const auto& [count, copied] : table) {
        SCOPED_TRACE(count);
        makePersons(count);
        TTableNode entry = entryFor(TableId::Person);
        ops.CheckTableStatus(entry);
        PollingMonitor monitor;
        std::optional<bool> copyMade;
        monitor.onProgress = [&] {
            if (!copyMade) copyMade = !tempIsEmpty();
        };
        ops.setMonitor(&monitor);
        ops.ExportTable(entry);
        ops.setMonitor(nullptr);
        ASSERT_TRUE(copyMade.has_value()) << "no gauge step";
        EXPECT_EQ(copied, *copyMade);
        const std::string exported = readFile("Person.exp");
        EXPECT_EQ(count + 1, std::count(exported.begin(), exported.end(), '\n'));
        EXPECT_TRUE(tempIsEmpty());
    }
}

// Another user writes while the copy is read: the export is the table as it
// stood, byte for byte what a read of the table itself gives, and the temp
// folder meanwhile holds a copy the size of the table, not of the database.
TEST_F(ExportCopiesTest, ASmallTableIsCopiedAloneAsItStood)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    makeOffice(ops);
    TTableNode entry = entryFor(TableId::Person);
    ops.CheckTableStatus(entry);
    // The restructure's export reads the table inside its own transaction.
    ops.RestructureTable(entry);
    const std::string readInPlace = readFile("Person.exp");
    ASSERT_EQ(persons + 1, std::count(readInPlace.begin(), readInPlace.end(), '\n'));
    fs::remove(dir_ + "Person.exp");

    PollingMonitor monitor;
    std::uintmax_t copied = 0;
    monitor.onProgress = [&] {
        if (copied != 0) return;
        copied = bytesInTemp();
        platform::Database other(dir_, platform::Database::OpenMode::Existing);
        other.setBusyTimeout(0);
        EXPECT_NO_THROW(other.execute("UPDATE \"Person\" SET \"Name\" = 'Written meanwhile' WHERE \"PersonID\" = 'P7'"));
    };
    ops.setMonitor(&monitor);
    ops.ExportTable(entry);
    ops.setMonitor(nullptr);

    EXPECT_EQ(readInPlace, readFile("Person.exp"));
    const std::uintmax_t database = fs::file_size(dir_ + "zintu.db");
    EXPECT_GT(copied, 0u);
    EXPECT_LE(copied * 10, database) << "the copy of " << copied << " bytes, the database of " << database;
    EXPECT_TRUE(tempIsEmpty());
}

// A copy deleted after its export is written with no journal and no sync,
// made either way: the table alone (Person) or within the whole file
// (Action). The export is the whole table all the same.
TEST_F(ExportCopiesTest, TheCopyIsWrittenWithNoJournalAndNoSync)
{
    TableOperations ops(dir_);
    {
        ScriptedDialogs script;
        makeOffice(ops);
    }
    const std::pair<TableId, int> table[] = {{TableId::Person, persons + 1}, {TableId::Action, 20001}};
    for (const auto& [id, lines] : table) {
        const std::string name(schema::table(id).name);
        SCOPED_TRACE(name);
        ScriptedDialogs script;
        TTableNode entry = entryFor(id);
        ops.CheckTableStatus(entry);
        zintu::testing::failingDisk.record(true);
        ops.ExportTable(entry);
        zintu::testing::failingDisk.record(false);
        const auto ofTheCopy = [](const std::string& file) { return file.find("/zintu-snapshot-") != std::string::npos; };
        for (const std::string& file : zintu::testing::failingDisk.synced) EXPECT_FALSE(ofTheCopy(file)) << file;
        for (const std::string& file : zintu::testing::failingDisk.journals) EXPECT_FALSE(ofTheCopy(file)) << file;
        const std::string exported = readFile(name + ".exp");
        EXPECT_EQ(lines, std::count(exported.begin(), exported.end(), '\n'));
        EXPECT_TRUE(tempIsEmpty());
    }
}

// The gauge's total is what is already known: the rows the copy counted
// when the table is copied alone, else those of the last status check (left
// stale here); the table is not counted again. The file holds every row.
TEST_F(ExportCopiesTest, TheGaugeTakesTheRowsAlreadyCounted)
{
    TableOperations ops(dir_);
    {
        ScriptedDialogs script;
        makeOffice(ops);
    }
    struct GaugeTotals : PollingMonitor {
        std::vector<std::int64_t> totals;
        void progress(std::int64_t, std::int64_t total) override { totals.push_back(total); }
    };
    struct Row {
        TableId table;
        std::int32_t checked;  // the rows the status check is left with
        std::int64_t total;
        int lines;
    };
    const Row table[] = {{TableId::Person, 7, persons, persons + 1}, {TableId::Action, 19000, 19000, 20001}};
    for (const Row& row : table) {
        const std::string name(schema::table(row.table).name);
        SCOPED_TRACE(name);
        ScriptedDialogs script;
        TTableNode entry = entryFor(row.table);
        ops.CheckTableStatus(entry);
        entry.recordCount = row.checked;
        GaugeTotals gauge;
        ops.setMonitor(&gauge);
        ops.ExportTable(entry);
        ops.setMonitor(nullptr);
        ASSERT_FALSE(gauge.totals.empty());
        for (const std::int64_t total : gauge.totals) EXPECT_EQ(row.total, total);
        const std::string exported = readFile(name + ".exp");
        EXPECT_EQ(row.lines, std::count(exported.begin(), exported.end(), '\n'));
    }
}

// Folders of copies in the temp folder, named after their owner process:
// those whose owner is provably gone go when an export starts, the others
// stay whole.
TEST_F(ExportCopiesTest, ACopyWhoseExportEndedIsRemovedAndOthersKept)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    create(ops, TableId::Person);
    insert(TableId::Person, {"P1", "Person", "1"});

    const std::string boot = bootId();
    ASSERT_EQ(32u, boot.size()) << "the boot id " << boot;
    const std::string ns = pidNamespace();
    ChildProcess running(true);
    ChildProcess ended(false);
    // A zombie until reaped: its start is still there to read.
    const auto giveUp = std::chrono::steady_clock::now() + zintu::testing::willHappenWithin;
    while ((startOf(ended.pid()).empty() || startOf(ended.pid()) == "0") && std::chrono::steady_clock::now() < giveUp)
        ::usleep(1000);
    ASSERT_FALSE(startOf(ended.pid()).empty() || startOf(ended.pid()) == "0") << "the child's start never showed";
    const std::string endedStart = startOf(ended.pid());
    ended.end();
    const std::string runningStart = startOf(running.pid());
    const std::string runningPid = std::to_string(running.pid());
    const std::string endedOwner = ns + "-" + std::to_string(ended.pid()) + "-" + endedStart;
    const std::string elsewhere = root_.string() + "/elsewhere";
    fs::create_directories(elsewhere);

    struct Row {
        const char* what;
        std::string name;
        bool kept;
        enum { Folder, Link, OtherUser } kind = Folder;
    };
    std::vector<Row> cases = {
        {"its export was killed", "zintu-snapshot-" + boot + "-" + endedOwner + "-a1B2c3", false},
        {"its export is running", "zintu-snapshot-" + boot + "-" + ns + "-" + runningPid + "-" + runningStart + "-d4E5f6",
         true},
        {"its pid is another process's now",
         "zintu-snapshot-" + boot + "-" + ns + "-" + runningPid + "-1" + runningStart + "-g7H8i9", false},
        {"another pid namespace's",
         "zintu-snapshot-" + boot + "-1" + ns + "-" + std::to_string(ended.pid()) + "-" + endedStart + "-j1K2l3", true},
        {"another host's, of the same pid namespace number", "zintu-snapshot-" + anotherBoot(boot) + "-" + endedOwner +
                                                                 "-v4W5x6",
         true},
        {"a name without the boot", "zintu-snapshot-" + endedOwner + "-y7Z8a9", true},
        {"a name without its owner", "zintu-snapshot-m4N5o6", true},
        {"a link named as a killed one's", "zintu-snapshot-" + boot + "-" + endedOwner + "-p7Q8r9", true, Row::Link},
    };
    if (::geteuid() == 0)
        cases.push_back({"another user's", "zintu-snapshot-" + boot + "-" + endedOwner + "-s1T2u3", true, Row::OtherUser});
    for (const Row& row : cases) {
        if (row.kind == Row::Link) {
            fs::create_directory_symlink(elsewhere, temp_ + row.name);
            continue;
        }
        fs::create_directories(temp_ + row.name);
        std::ofstream(temp_ + row.name + "/zintu.db") << "a copy";
        if (row.kind == Row::OtherUser) {
            ASSERT_EQ(0, ::chown((temp_ + row.name).c_str(), 65534, 65534));
        }
    }
    std::ofstream(elsewhere + "/zintu.db") << "not a copy";

    TTableNode entry = entryFor(TableId::Person);
    ops.ExportTable(entry);

    for (const Row& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.kept, fs::exists(fs::symlink_status(temp_ + row.name)));
        if (row.kept && row.kind != Row::Link) {
            EXPECT_TRUE(fs::exists(temp_ + row.name + "/zintu.db"));
        }
    }
    EXPECT_TRUE(fs::exists(elsewhere + "/zintu.db"));
    const std::string exported = readFile("Person.exp");
    EXPECT_EQ(2, std::count(exported.begin(), exported.end(), '\n'));
}

// Two exports of the Action table run in processes of their own, each
// stopped with its copy made and its export file begun; one is killed.
// The next export, of another table, removes what the killed one left
// (its export file and its copy) and keeps the running one's. Files named
// for an owner that cannot be told (another host's, or without the boot)
// are kept. An owner's name carries the machine, the boot, the pid
// namespace, the pid and the start.
TEST_F(ExportCopiesTest, AKilledExportsFileGoesAtTheNextExportOfAnyTable)
{
    ScriptedDialogs script;
    TableOperations ops(dir_);
    makeOffice(ops);
    const std::string boot = bootId();
    ASSERT_EQ(32u, boot.size()) << "the boot id " << boot;
    const std::string ns = pidNamespace();

    ExportingProcess killed(dir_, entryFor(TableId::Action));
    ASSERT_TRUE(killed.stopped());
    ExportingProcess running(dir_, entryFor(TableId::Action));
    ASSERT_TRUE(running.stopped());
    const std::string machine = machineId();
    ASSERT_EQ(32u, machine.size()) << "the machine id " << machine;
    const std::string killedOwner =
        machine + "-" + boot + "-" + ns + "-" + std::to_string(killed.pid()) + "-" + startOf(killed.pid());
    const std::string runningOwner =
        machine + "-" + boot + "-" + ns + "-" + std::to_string(running.pid()) + "-" + startOf(running.pid());
    killed.kill();

    // What each left, found by its owner's name.
    const auto named = [](const std::string& directory, const std::string& start, const std::string& end) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(directory)) {
            const std::string name = entry.path().filename().string();
            if (name.size() >= start.size() + end.size() && name.rfind(start, 0) == 0 &&
                name.compare(name.size() - end.size(), end.size(), end) == 0)
                found.push_back(name);
        }
        return found;
    };
    const std::vector<std::string> killedFile = {"Action.exp." + killedOwner + ".tmp"};
    const std::vector<std::string> runningFile = {"Action.exp." + runningOwner + ".tmp"};
    ASSERT_EQ(killedFile, named(dir_, "Action.exp." + killedOwner, ".tmp"));
    ASSERT_EQ(runningFile, named(dir_, "Action.exp." + runningOwner, ".tmp"));
    ASSERT_EQ(1u, named(temp_, "zintu-snapshot-" + killedOwner + "-", "").size());
    ASSERT_EQ(1u, named(temp_, "zintu-snapshot-" + runningOwner + "-", "").size());

    // Left by exports this host cannot tell about, by one whose pid another
    // process has now, or not by an export.
    struct Row {
        const char* what;
        std::string name;
        bool kept;
    };
    const std::vector<Row> others = {
        {"another host's", "Cust.exp." + anotherBoot(boot) + "-" + ns + "-" + std::to_string(killed.pid()) + "-" +
                               startOf(running.pid()) + ".tmp",
         true},
        {"a name with the pid alone", "Proj.exp." + std::to_string(killed.pid()) + ".tmp", true},
        {"its pid is another process's now",
         "Task.exp." + boot + "-" + ns + "-" + std::to_string(running.pid()) + "-1" + startOf(running.pid()) + ".tmp",
         false},
        {"not a table's", "Notes.exp." + killedOwner + ".tmp", true},
    };
    for (const Row& row : others) writeFile(row.name, "a file begun");

    TTableNode entry = entryFor(TableId::Person);
    ops.ExportTable(entry);

    EXPECT_TRUE(named(dir_, "Action.exp." + killedOwner, ".tmp").empty()) << "the killed export's file";
    EXPECT_TRUE(named(temp_, "zintu-snapshot-" + killedOwner + "-", "").empty()) << "the killed export's copy";
    EXPECT_EQ(runningFile, named(dir_, "Action.exp." + runningOwner, ".tmp")) << "the running export's file";
    EXPECT_EQ(1u, named(temp_, "zintu-snapshot-" + runningOwner + "-", "").size()) << "the running export's copy";
    for (const Row& row : others) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.kept, fs::exists(dir_ + row.name));
    }
    const std::string exported = readFile("Person.exp");
    EXPECT_EQ(persons + 1, std::count(exported.begin(), exported.end(), '\n'));
    EXPECT_FALSE(fs::exists(dir_ + "Action.exp"));
}

// No file may grow past a few pages: the box says how much room the export
// needs (the table and its primary index when the table is copied alone,
// the whole database else) and what became of the export file: the last
// one stays, and where there was none it says that none was made. Nothing
// of the copy is left.
TEST_F(ExportCopiesTest, TooLittleRoomIsSaidWithTheRoomNeeded)
{
    TableOperations ops(dir_);
    {
        ScriptedDialogs script;
        makeOffice(ops);
    }
    struct Row {
        TableId table;
        std::string pages;
        bool earlierFile;
    };
    const std::uint64_t database = fs::file_size(dir_ + "zintu.db");
    const Row table[] = {{TableId::Person, "name IN ('Person', 'Person.ID')", true},
                         {TableId::Person, "name IN ('Person', 'Person.ID')", false},
                         {TableId::Action, "", true},
                         {TableId::Action, "", false}};
    for (const Row& row : table) {
        const std::string name(schema::table(row.table).name);
        SCOPED_TRACE(name + (row.earlierFile ? " over an earlier export file" : " with no export file yet"));
        const std::uint64_t needed = row.pages.empty() ? database : storedBytes(row.pages);
        const std::uint64_t tenths = (needed * 10 + (1 << 20) - 1) / (1 << 20);
        fs::remove(dir_ + name + ".exp");
        if (row.earlierFile) writeFile(name + ".exp", "last good copy");
        ScriptedDialogs script;
        // The room comes first: a box shows 255 characters, its line break
        // two of them.
        const std::string outcome = row.earlierFile ? "The export file " + dir_ + name + ".exp was left as it was."
                                                    : "No export file was made.";
        std::string text = ("Table " + name + " was not exported: its copy needs " + std::to_string(tenths / 10) +
                            "." + std::to_string(tenths % 10) + " MB in the temp folder " + temp_ +
                            ", which has too little room.\r\n" + outcome)
                               .substr(0, 255);
        script.expectError(100, 100, text);
        TTableNode entry = entryFor(row.table);
        {
            const zintu::testing::FileSizeLimit full(16 * 1024);
            EXPECT_NO_THROW(ops.ExportTable(entry));
        }
        script.verifyDone();
        // The folder and the file are named as they are (the file as far
        // as the box shows it).
        ASSERT_FALSE(script.shown().empty());
        const std::vector<std::string>& named = script.shown().back().names;
        ASSERT_EQ(row.earlierFile ? 2u : 1u, named.size());
        EXPECT_EQ(temp_, named[0]);
        if (row.earlierFile) EXPECT_EQ(0u, (dir_ + name + ".exp").rfind(named[1], 0)) << named[1];
        if (row.earlierFile) {
            EXPECT_EQ("last good copy", readFile(name + ".exp"));
        } else {
            EXPECT_FALSE(fs::exists(dir_ + name + ".exp"));
        }
        EXPECT_FALSE(fs::exists(dir_ + name + ".exp." + platform::ownerName() + ".tmp"));
        EXPECT_TRUE(tempIsEmpty());
    }
}

}  // namespace
}  // namespace zintu::dravel::testing
