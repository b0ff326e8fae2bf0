#pragma once
// A small office in a real data directory for the erase and copy tests and
// benchmarks: two customers, two projects with invoices, persons, tasks,
// actions with description lines and a document; the key rows of every
// table that is erased or copied, as text, before and after.
#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "operations/operations_fixture.h"
#include "zintu/operations/catalogue.h"
#include "zintu/operations/generated/dependants.h"
#include "zintu/storage/table_units.h"

namespace zintu::operations {

// Every database error the storage layer reports, kept instead of shown.
class RecordedDbErrors : public storage::DbErrorReport {
public:
    void ReportDbError(std::string_view text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

class DependantsTest : public OperationsTest {
protected:
    RecordedDbErrors errors;

    void SetUp() override
    {
        storage.setDbErrorReport(&errors);
        const char* rows[] = {
            "INSERT INTO Cust (CustID, Description) VALUES ('C1', 'Acme'), ('C2', 'Brill')",
            "INSERT INTO CustAdd (CustID, LineNumber, Text) VALUES ('C1', '0001', 'Main St'), ('C1', '0002', 'Town'), "
            "('C2', '0001', 'High St')",
            "INSERT INTO Proj (ProjID, Description, CustID) VALUES ('P1', 'Bridge', 'C1'), ('P2', 'Tunnel', 'C2')",
            "INSERT INTO ProjDesc (ProjID, LineNumber, Text) VALUES ('P1', '0001', 'a'), ('P1', '0002', 'b'), "
            "('P2', '0001', 'c')",
            "INSERT INTO ProjInv (ProjID, InvoiceID) VALUES ('P1', '0001'), ('P1', '0002'), ('P2', '0001')",
            "INSERT INTO PIText (ProjID, InvoiceID, LineNumber, Text) VALUES ('P1', '0001', '0001', 'x'), "
            "('P1', '0001', '0002', 'y'), ('P1', '0002', '0001', 'z'), ('P2', '0001', '0001', 'w')",
            "INSERT INTO ProjPers (ProjID, PersonID) VALUES ('P1', 'JONES'), ('P2', 'SMITH')",
            "INSERT INTO Task (ProjID, TaskID, Description, SortValue) VALUES ('P1', 'T1', 'Survey', 'B'), "
            "('P1', 'T2', 'Design', 'A'), ('P2', 'T1', 'Dig', 'A')",
            "INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime) VALUES "
            "('P1', 'T1', 'A1', 'JONES', '20240102', '0800'), ('P1', 'T1', 'A2', 'JONES', '20240101', '0900'), "
            "('P1', 'T1', 'A1', 'SMITH', '20240103', '0800'), ('P1', 'T2', 'A1', 'JONES', '20240102', '1000'), "
            "('P2', 'T1', 'A1', 'JONES', '20240102', '1100')",
            "INSERT INTO ActDesc (ProjID, TaskID, ActionID, PersonID, LineNumber, Text) VALUES "
            "('P1', 'T1', 'A1', 'JONES', '0001', 'd1'), ('P1', 'T1', 'A1', 'JONES', '0002', 'd2'), "
            "('P1', 'T1', 'A1', 'SMITH', '0001', 'd3'), ('P1', 'T2', 'A1', 'JONES', '0001', 'd4'), "
            "('P2', 'T1', 'A1', 'JONES', '0001', 'd5')",
            "INSERT INTO TaskDesc (ProjID, TaskID, LineNumber, Text) VALUES ('P1', 'T1', '0001', 't1'), "
            "('P1', 'T2', '0001', 't2'), ('P2', 'T1', '0001', 't3')",
            "INSERT INTO DwgDoc (DocID, Description) VALUES ('D1', 'Plan'), ('D2', 'Section')",
            "INSERT INTO TaskDoc (ProjID, TaskID, DocID) VALUES ('P1', 'T1', 'D1'), ('P1', 'T2', 'D2'), "
            "('P2', 'T1', 'D1')",
        };
        for (const char* sql : rows) direct.run(sql);
    }

    void TearDown() override { storage.setDbErrorReport(nullptr); }

    // The office as SetUp made it, for the next case of a table.
    void freshOffice()
    {
        for (const CopyOperations& ops : copyOperations)
            direct.run("DELETE FROM " + std::string(schema::table(ops.table).name));
        SetUp();
    }

    // "Task P1|T2": one line per row of every table that is erased or copied,
    // its primary key fields joined by "|", in table and key order.
    std::vector<std::string> keyRows()
    {
        std::vector<std::string> all;
        for (const CopyOperations& ops : copyOperations) {
            const schema::TableDef& table = schema::table(ops.table);
            std::string fields;
            for (int k = 0; k < table.primary().fieldCount; ++k)
                fields += std::string(k ? " || '|' || " : "") + "CAST(" +
                          std::string(table.fields[static_cast<std::size_t>(table.primary().fields[static_cast<std::size_t>(k)])].name) +
                          " AS TEXT)";
            for (const std::string& row :
                 direct.rows("SELECT " + fields + " FROM " + std::string(table.name) + " ORDER BY 1"))
                all.push_back(std::string(table.name) + " " + row);
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    // Every row of every table, each column as stored, in rowid order.
    std::vector<std::string> allRows()
    {
        std::vector<std::string> all;
        for (const std::string& table :
             direct.rows("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"))
            for (const std::string& row : direct.rows("SELECT rowid, * FROM \"" + table + "\" ORDER BY rowid"))
                all.push_back(table + " " + row);
        return all;
    }

    static std::vector<std::string> without(const std::vector<std::string>& before,
                                            const std::vector<std::string>& after)
    {
        std::vector<std::string> gone;
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
        return gone;
    }

    // The node with its stored row, as a manager holds its source record.
    template <class Ring>
    static Ring fetched(Operations& operations, Ring node)
    {
        storage::TableUnitOf<std::remove_reference_t<decltype(*node)>::table>::Get(operations.storage(), node.get());
        return node;
    }
};

}  // namespace zintu::operations
