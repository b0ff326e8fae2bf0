/*
 * Gives the interchange tests whole-file read and write helpers, an Office that ties one data
 * directory to its storage, a second direct connection, the operations and an interchange
 * environment, and a ScratchDirectory for loose files. Office members are built in declaration
 * order: the directory, the storage pointed at it, the direct connection, the operations over that
 * storage, and the environment over the operations. Its constructor then initialises the
 * databases. A test seeds rows through the direct connection, passes pickedProjects to a run, and
 * checks the outcome with rows and expectNoUses.
 */
#pragma once
// A data directory for the interchange tests, the storage over it, a
// scripted dialog seam, and a small office: two persons' hours on three
// projects, with quotes, tildes, blanks and numbers the format must carry.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/storage_fixture.h"
#include "support/scripted_dialogs.h"
#include "zintu/operations/interchange.h"
#include "zintu/storage/records.h"
#include "zintu/storage/storage.h"
#include "zintu/storage/table_units.h"

namespace zintu::testing {

// Binary mode keeps line endings byte for byte. A file that cannot be opened inserts no
// characters, so the result is an empty string.
inline std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncation replaces any earlier content, and binary mode writes exactly the given bytes with no
// newline translation.
inline void writeWhole(const std::string& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// One data directory with its storage, as the main program has it.
struct Office {
    // Declared first so the directory exists before the storage and the direct connection that
    // both use its path.
    DataDirectory data;
    storage::Storage storage{configurationOf({"SHARE=" + data.path()})};
    DirectConnection direct{data.path()};
    operations::Operations operations{storage};
    // The environment acts as person ANN. That is why seed marks BOB's rows "Not mine" and P3's
    // rows "Not listed".
    operations::InterchangeEnv env{operations, "/nonexistent/program/", "ANN"};

    // Databases are initialised here, so every test gets a ready storage before it seeds or runs
    // anything.
    Office() { storage.InitDatabases(); }

    // Every use a run took is given back, whatever way it ended.
    void expectNoUses()
    {
        // Each view must show zero outstanding uses and a closed handle. The view name is streamed
        // so a failure says which view leaked.
        for (const schema::IndexDef& view : schema::views) {
            EXPECT_EQ(operations.useCount(view.view), 0) << view.viewName;
            EXPECT_TRUE(storage.closedFlag(view.view)) << view.viewName;
        }
    }

    // Every row of a table in primary-key order, columns joined by "|".
    std::vector<std::string> rows(schema::TableId table)
    {
        // The ORDER BY list is built from the primary key's field names. For a key of ProjID and
        // TaskID it reads "ProjID, TaskID", which makes row order independent of insertion.
        const schema::TableDef& def = schema::table(table);
        std::string order;
        const schema::IndexDef& key = def.primary();
        for (int k = 0; k < key.fieldCount; ++k) {
            if (k) order += ", ";
            order += def.fields[static_cast<std::size_t>(key.fields[static_cast<std::size_t>(k)])].name;
        }
        return direct.rows("SELECT * FROM " + std::string(def.name) + " ORDER BY " + order);
    }

    // The small office of the golden files.
    void seed()
    {
        // The rows go straight into the tables, bypassing storage. They carry the quotes, tildes,
        // empty fields, a negative rate (-7.5) and fractional numbers that the format must
        // preserve.
        const char* statements[] = {
            "INSERT INTO Proj (ProjID, Description, PrjClsID, CustID, BillingRate, PO, PaymentDays, ProjStatID, "
            "DefaultTaskTypeID, DefaultActTypeID, SortValue, LastReference, LastLog) VALUES "
            "('P1', 'Harbour \"North\" wing', 'C1', 'ACME', 55, 'PO-7', 30, '00', '01', 'DESIGN', '00000010', "
            "'0000000000000000', '0000000000000000'),"
            "('P2', 'Tilde ~ kept', '0000', '', 0, '', 15, '01', '00', '', '00000020', '', ''),"
            "('P3', 'Not listed', '0000', '', 12.5, '', 15, '00', '00', '', '00000030', '', '')",
            "INSERT INTO ProjDesc VALUES ('P1', '0001', 'First line: second line;'), ('P1', '0002', 'Said \"yes\"'),"
            " ('P3', '0001', 'Not listed')",
            "INSERT INTO Task (ProjID, TaskID, Description, DueDate, TaskTypeID, TaskStatID, BillingRate, "
            "DefaultActTypeID, IsBillable, IsWorkRelated, SortValue) VALUES "
            "('P1', '00000001', 'Survey', '20261231', '01', '00', 55, 'DESIGN', 'Y', 'Y', '0000000000000001'),"
            "('P1', '00000002', 'Drawings', '', '00', '00', -7.5, '', 'N', 'N', ''),"
            "('P3', '00000001', 'Hidden', '20260101', '00', '00', 0, '', 'N', 'N', '')",
            "INSERT INTO TaskDesc VALUES ('P1', '00000001', '0001', 'Walk the site'),"
            " ('P3', '00000001', '0001', 'Not listed')",
            "INSERT INTO ActType VALUES ('DESIGN', 'Design work', 255, '0001'), ('SITE', 'Site \"visit\"', 0.5, '0002')",
            "INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, StopTime, Description, "
            "TotalHours, HoursBilled, Invoice, ActTypeID) VALUES "
            "('P1', '00000001', '2026120108000000', 'ANN', '20261201', '0800', '1030', 'Measured \"all\"', '0230', "
            "'0200', '', 'SITE'),"
            "('P1', '00000002', '2026120213000000', 'ANN', '20261202', '1300', '1400', '', '0100', '0100', '0007', "
            "'DESIGN'),"
            "('P1', '00000001', '2026120109000000', 'BOB', '20261201', '0900', '1000', 'Not mine', '0100', '0100', "
            "'', 'SITE'),"
            "('P3', '00000001', '2026120310000000', 'ANN', '20261203', '1000', '1100', 'Not listed', '0100', "
            "'0100', '', 'SITE')",
            "INSERT INTO ActDesc VALUES ('P1', '00000001', '2026120108000000', 'ANN', '0001', 'Tape ~ and \"pen\"'),"
            " ('P1', '00000001', '2026120109000000', 'BOB', '0001', 'Not mine'),"
            " ('P3', '00000001', '2026120310000000', 'ANN', '0001', 'Not listed')",
        };
        // Statements run in array order, one per table.
        for (const char* statement : statements) direct.run(statement);
    }

    // The projects picked: P1 and P2, as the pick dialog gives them, with
    // totals the tables do not hold.
    storage::ProjRing pickedProjects()
    {
        // The returned ring is only the list head. Each picked project is a separate node fetched
        // by GetProj and then linked in.
        storage::ProjRing list = storage::TheBaseProjRing();
        for (const char* id : {"P1", "P2"}) {
            storage::ProjRing node = storage::TheBaseProjRing();
            node->Rec.ProjID = id;
            storage::GetProj(storage, node.get());
            // The totals are set after GetProj so the fetch cannot overwrite them. P1 gets 12.5
            // and 3.25, and P2 gets zeros.
            node->Rec.TotalHours = id[1] == '1' ? 12.5 : 0;
            node->Rec.TotalWorkHours = id[1] == '1' ? 3.25 : 0;
            storage::AddProjRing(list.get(), node.get());
        }
        return list;
    }
};

// Files in a temporary directory of their own.
class ScratchDirectory {
public:
    // Names are appended directly to path(), so file("a") equals path() + "a".
    std::string path() const { return directory_.path(); }
    std::string file(std::string_view name) const { return directory_.path() + std::string(name); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        // Only file names are kept, not full paths, so the expected lists stay independent of the
        // temporary location.
        for (const auto& entry : std::filesystem::directory_iterator(directory_.path()))
            found.push_back(entry.path().filename().string());
        // Sorting is needed because directory_iterator gives entries in no specified order.
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    DataDirectory directory_{false};
};

}  // namespace zintu::testing
