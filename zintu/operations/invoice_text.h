#pragma once
// Billing a project: the project's unbilled actions dated up to the
// invoice's issue date are marked with the invoice's number, their billed
// hours and dollars summed by task, person and action type into a
// fixed-pitch invoice text, the invoice's amount set, and the text stored as
// the invoice's numbered lines (PIText).
#include <string>

#include "zintu/operations/lookups.h"
#include "zintu/operations/operations.h"
#include "zintu/storage/records.h"

namespace zintu::operations {

// The remitting company's name and postal address that end every invoice
// text: a setting of the installation, not data of the tables. The shell
// fills it from the user's settings; empty values print empty.
struct RemitTo {
    std::string RemitToName;
    std::string RemitToAddress1;
    std::string RemitToAddress2;
};

// All or nothing, in one write transaction (a savepoint inside the caller's
// transaction, when it has one): marking the actions, storing the text lines
// and erasing the old tail. On success the invoice's Amount is the dollar
// total and the result is true. On any failure everything is rolled back,
// the invoice record is left as it was, the failure is reported through the
// storage object's database-error report, and the result is false.
//
// Reads the project's ProjID, CustID, Description, BillingRate, PO and
// PaymentDays, and the invoice's ProjID, InvoiceID, DateIssued and DateDue.
// The default person is the system record's; the action type descriptions
// come from the lookups.
bool GenerateInvoiceText(Operations& operations, const Lookups& lookups, const RemitTo& remitTo,
                         const storage::TProjNode& project, storage::TProjInvNode& invoice);

}  // namespace zintu::operations
