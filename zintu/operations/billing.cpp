#include "zintu/operations/billing.h"

#include "pelk/strings.h"
#include "platform/table/table.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/identifiers.h"
#include "zintu/operations/templates.h"
#include "zintu/storage/table_units.h"

namespace zintu::operations {

namespace {

using storage::TProjInvNode;

// The invoice's number, text, amount and billing marks, from a fresh read
// each time it runs.
bool billInTransaction(Operations& operations, const Lookups& lookups, const RemitTo& remitTo,
                       const storage::TProjNode& project, TProjInvNode& invoice)
{
    storage::Storage& storage = operations.storage();
    const auto given = invoice.Rec;
    return runWrite(storage.ShareDatabase->connection(), [&] {
        invoice.Rec = given;
        if (!InsertProjInvWithNextID(operations, &invoice)) return false;
        if (!GenerateInvoiceText(operations, lookups, remitTo, project, invoice)) return false;
        return storage::TableUnitOf<schema::TableId::ProjInv>::Post(storage, &invoice);
    });
}

}  // namespace

bool BillProject(Operations& operations, const Lookups& lookups, const RemitTo& remitTo,
                 const storage::TProjNode& project, TProjInvNode& invoice)
{
    storage::Storage& storage = operations.storage();
    if (!storage.ShareDatabase) {
        storage.reportDbError("No data directory is open.");
        return false;
    }
    const auto before = invoice.Rec;
    bool billed = false;
    try {
        ViewUse projInv(operations, ViewId::ProjInv);
        billed = billInTransaction(operations, lookups, remitTo, project, invoice);
    } catch (const std::exception& error) {
        // A table that cannot be opened (its columns changed), a transaction
        // that cannot begin or commit (another user holds the database, it is
        // read-only, the disk is full): the transaction has rolled back.
        reportRefusedWrite(storage, "Error in Post ProjInv|ProjID " + pelk::Short(invoice.Rec.ProjID), error);
    }
    if (!billed) invoice.Rec = before;
    return billed;
}

}  // namespace zintu::operations
