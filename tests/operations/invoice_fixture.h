#pragma once
// The invoice fixture: a small office written directly into a data
// directory (a customer, project P1 with two tasks, a default person, three
// action types), its rows added as other programs would, and the stored
// invoice text read back as its memo shows it.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pelk/numbers.h"
#include "pelk/rings.h"
#include "storage/storage_fixture.h"
#include "zintu/operations/invoice_text.h"
#include "zintu/operations/memo_lines.h"
#include "zintu/storage/records.h"

namespace zintu::operations {

inline const std::string invoiceGolden = std::string(ZINTU_INVOICE_GOLDEN_DIR) + "/invoice/";

inline std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A data directory's office: rows written directly, as other programs would.
class Office {
public:
    explicit Office(testing::DirectConnection& direct) : direct_(direct) {}

    void person(const std::string& id, const std::string& name, double rate)
    {
        direct_.run("INSERT INTO Person (PersonID, Name, DefaultRate) VALUES (?1, ?2, ?3)",
                    {id, name, "#" + std::to_string(rate)});
    }
    void task(const std::string& task, const std::string& description, double rate, const std::string& sortValue)
    {
        direct_.run("INSERT INTO Task (ProjID, TaskID, Description, BillingRate, SortValue, DueDate, TaskTypeID, "
                    "TaskStatID, IsBillable) VALUES ('P1', ?1, ?2, ?3, ?4, '00000000', '00', '00', 'Y')",
                    {task, description, "#" + std::to_string(rate), sortValue});
    }
    void action(const std::string& task, const std::string& person, const std::string& date,
                const std::string& actType, const std::string& hours, const std::string& invoice = "")
    {
        const std::string id = date + std::to_string(10000000 + ++serial_);
        direct_.run("INSERT INTO Action (ProjID, TaskID, ActionID, PersonID, DateWorked, StartTime, ActTypeID, "
                    "StopTime, Description, TotalHours, HoursBilled, Invoice) "
                    "VALUES ('P1', ?1, ?2, ?3, ?4, '0800', ?5, '0900', 'work', ?6, ?6, ?7)",
                    {task, id, person, date, actType, hours, invoice});
    }
    void lines(const std::string& table, const std::string& keys, const std::vector<std::string>& values,
               const std::vector<std::string>& texts)
    {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::vector<std::string> row = values;
            row.push_back(pelk::Strng0000(static_cast<std::int32_t>(i + 1)));
            row.push_back(texts[i]);
            std::string marks;
            for (std::size_t k = 1; k <= row.size(); ++k) marks += (k > 1 ? ", ?" : "?") + std::to_string(k);
            direct_.run("INSERT INTO " + table + " (" + keys + ", LineNumber, Text) VALUES (" + marks + ")", row);
        }
    }

private:
    testing::DirectConnection& direct_;
    int serial_ = 0;
};

// The fixture's rows: system record, action types, the default person JB,
// customer ACME, tasks T1 (rate 0) and T2 (55.00) of project P1.
inline void seedInvoiceOffice(testing::DirectConnection& direct, Office& office)
{
    direct.run("INSERT INTO SysRec (SysRecID, DefaultPersonID, Description) VALUES ('S', 'JB', 'Office')");
    direct.run("INSERT INTO ActType (ActTypeID, Description) VALUES ('DRAFT', 'Drafting'), "
               "('CAD', 'CAD work'), ('MEET', 'Meetings')");
    office.person("JB", "Jo Bell", 0);
    direct.run("INSERT INTO Cust (CustID, Description) VALUES ('ACME', 'Acme Harbour Works')");
    office.task("T1", "Foundations", 0, "0000000000000001");
    office.task("T2", "Deck and railings", 55, "0000000000000002");
}

// Project P1 as the fixture bills it: 45.00 an hour, 30 days' terms.
inline void fillInvoiceProject(storage::TProjNode& project)
{
    project.Rec.ProjID = "P1";
    project.Rec.CustID = "ACME";
    project.Rec.Description = "Harbour footbridge";
    project.Rec.BillingRate = 45;
    project.Rec.PO = "PO-778";
    project.Rec.PaymentDays = 30;
}

// The stored text of invoice P1-<invoiceID> as its memo shows it, one "\n"
// after each line.
inline std::string storedInvoiceText(testing::DirectConnection& direct, const std::string& invoiceID = "0001")
{
    pelk::TextRing ring = pelk::TheBaseTextRing();
    for (const std::string& row :
         direct.rows("SELECT Text FROM PIText WHERE ProjID = 'P1' AND InvoiceID = ?1 ORDER BY LineNumber", {invoiceID}))
        pelk::AddTextRing(ring, row + std::string(240 - row.size(), ' '));
    std::string memo = TextRingToMemo(ring);
    std::string shown;
    for (std::size_t i = 0; i < memo.size(); ++i) {
        if (memo.compare(i, 2, "\r\n") == 0) ++i;
        shown += memo[i] == '\r' ? '\n' : memo[i];
    }
    return shown;
}

}  // namespace zintu::operations
