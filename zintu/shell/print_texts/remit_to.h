#pragma once
// The remit-to block of the invoice texts, read from the user's settings:
// the values RemitToName, RemitToAddress1 and RemitToAddress2 of the
// application's own group (INI file Pelk/Zintu.ini, group [Zintu]).
#include "zintu/operations/invoice_text.h"

namespace zintu::shell {

// Values not set read empty.
operations::RemitTo ReadRemitTo();

}  // namespace zintu::shell
