/*
 * Defines each cursor view's SetFields: it writes a node's record into that view's open table
 * through rows::setFields.
 */
#include "zintu/storage/set_fields.h"

#include "zintu/storage/row_access.h"

namespace zintu::storage {

// storage.view##Table.table() raises the Closed database error if that view's handle is closed.
#define ZINTU_STORAGE_SET_FIELDS_DEFINE(tbl, view)                                   \
    void Acc##view##SetFields(Storage& storage, const T##tbl##Node* node)              \
    {                                                                                  \
        rows::setFields<TableId::tbl>(storage.view##Table.table(), node->Rec);       \
    }
ZINTU_STORAGE_CURSOR_VIEWS(ZINTU_STORAGE_SET_FIELDS_DEFINE)
#undef ZINTU_STORAGE_SET_FIELDS_DEFINE

}  // namespace zintu::storage
