/*
 * Defines the table operations as templates over the table id, and explicitly instantiates each
 * one only for the tables whose entry in the table list marks it yes. Fetch, exists and refresh
 * call the table unit on the operations' storage; save goes through storeRecord.
 */
#include "zintu/operations/catalogue.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/templates.h"

namespace zintu::operations {

template <TableId T>
bool fetchRecord(Operations& operations, NodeOf<T>* node)
{
    return detail::TableUnit<T>::Get(operations.storage(), node);
}

template <TableId T>
bool hasRecord(Operations& operations, const NodeOf<T>* node)
{
    // The use lasts until the return, so the primary view stays held while Exists checks the key.
    ViewUse use(operations, schema::primaryView(T));
    return detail::TableUnit<T>::Exists(operations.storage(), node->Rec);
}

template <TableId T>
void saveRecord(Operations& operations, const NodeOf<T>* node)
{
    // A failure has been reported; the named operation gives no result.
    storeRecord<T>(operations, node);
}

template <TableId T>
void resyncTable(Operations& operations)
{
    detail::TableUnit<T>::Refresh(operations.storage());
}

// A yes flag pastes to this macro and keeps its instantiation; no pastes to the next one and drops
// it.
#define ZINTU_OPERATIONS_IF_yes(...) __VA_ARGS__
#define ZINTU_OPERATIONS_IF_no(...)
#define ZINTU_OPERATIONS_TABLE_INSTANCES(t, parents, fetch, has, save, resync)                                      \
    ZINTU_OPERATIONS_IF_##fetch(template bool fetchRecord<TableId::t>(Operations&, NodeOf<TableId::t>*);)            \
    ZINTU_OPERATIONS_IF_##has(template bool hasRecord<TableId::t>(Operations&, const NodeOf<TableId::t>*);)          \
    ZINTU_OPERATIONS_IF_##save(template void saveRecord<TableId::t>(Operations&, const NodeOf<TableId::t>*);)        \
    ZINTU_OPERATIONS_IF_##resync(template void resyncTable<TableId::t>(Operations&);)
ZINTU_OPERATIONS_TABLES(ZINTU_OPERATIONS_TABLE_INSTANCES)
#undef ZINTU_OPERATIONS_TABLE_INSTANCES

}  // namespace zintu::operations
