#pragma once
// Billing a project from its invoices: a new invoice under the project's
// next number, its text generated and its amount stored, as one write.
#include "zintu/operations/invoice_text.h"
#include "zintu/operations/operations.h"
#include "zintu/storage/records.h"

namespace zintu::operations {

// In one write transaction: the invoice takes the project's next invoice
// number and is stored, GenerateInvoiceText bills the project's open actions
// dated up to its DateIssued and writes its text, and the invoice is stored
// again with its amount. The number is taken inside the transaction, so two
// users billing one project at once get different numbers.
//
// All or nothing: on a failure the table layer's message has been shown,
// no invoice, no text line and no billed action remain, the invoice record
// is as it was handed in, and the result is false. On success the record
// holds its InvoiceID and Amount.
bool BillProject(Operations& operations, const Lookups& lookups, const RemitTo& remitTo,
                 const storage::TProjNode& project, storage::TProjInvNode& invoice);

}  // namespace zintu::operations
