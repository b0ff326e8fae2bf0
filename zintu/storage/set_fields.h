#pragma once
// SetFields of the views that have a cursor unit (Acc + view + SetFields, in
// zintu/storage/generated/set_fields.h): writes the view's index key fields
// from the node into the handle's key buffer while it takes a key, and into
// the row being inserted or edited together with the table's other fields
// otherwise. The handle must be open.
#include "schema/tables.h"
#include "zintu/storage/records.h"
#include "zintu/storage/row_access.h"
#include "zintu/storage/storage.h"

namespace zintu::storage {

// SetFields of view V, once for all views.
template <schema::ViewId V>
void setViewFields(Storage& storage, const NodeOf<schema::view(V).table>& node)
{
    rows::setFields<schema::view(V).table>(storage.handle(V).table(), node.Rec);
}

}  // namespace zintu::storage

#include "zintu/storage/generated/set_fields.h"
