#include "zintu/operations/billing.h"

#include "pelk/strings.h"
#include "platform/table.h"
#include "zintu/operations/identifiers.h"
#include "zintu/operations/templates.h"
#include "zintu/storage/table_units.h"

namespace zintu::operations {

namespace {

using storage::TProjInvNode;

bool billInTransaction(Operations& operations, const Lookups& lookups, const RemitTo& remitTo,
                       const storage::TProjNode& project, TProjInvNode& invoice)
{
    storage::Storage& storage = operations.storage();
    platform::Transaction transaction(storage.ShareDatabase->connection());
    if (!InsertProjInvWithNextID(operations, &invoice)) return false;
    if (!GenerateInvoiceText(operations, lookups, remitTo, project, invoice)) return false;
    if (!storage::TableUnitOf<schema::TableId::ProjInv>::Post(storage, &invoice)) return false;
    transaction.commit();
    return true;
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
    ViewUse projInv(operations, ViewId::ProjInv);
    bool billed = false;
    try {
        billed = billInTransaction(operations, lookups, remitTo, project, invoice);
    } catch (const platform::DbError& error) {
        // Beginning or committing the transaction failed: another user holds
        // the database, or it cannot be written.
        storage.reportDbError("Error in Post ProjInv|ProjID " + pelk::Short(invoice.Rec.ProjID) + "|" + error.what());
    }
    if (!billed) invoice.Rec = before;
    return billed;
}

}  // namespace zintu::operations
