#pragma once
// SetFields of the views that have a cursor unit (Acc + view + SetFields):
// writes the view's index key fields from the node into the handle's key
// buffer while it takes a key, and into the row being inserted or edited
// together with the table's other fields otherwise. The handle must be open.
#include "zintu/storage/records.h"
#include "zintu/storage/storage.h"
#include "zintu/storage/unit_lists.h"

namespace zintu::storage {

#define ZINTU_STORAGE_SET_FIELDS_DECLARE(table, view) \
    void Acc##view##SetFields(Storage& storage, const T##table##Node* node);
ZINTU_STORAGE_CURSOR_VIEWS(ZINTU_STORAGE_SET_FIELDS_DECLARE)
#undef ZINTU_STORAGE_SET_FIELDS_DECLARE

}  // namespace zintu::storage
