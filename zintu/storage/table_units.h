#pragma once
// The table units: per table, the main program's only code that writes its
// rows. Each unit reads the current row of a handle into a node, tests and
// looks up a primary key, inserts, updates, deletes and posts a node, and
// refreshes its table's handles; every lookup and write goes through the
// table's primary view. A unit has exactly the operations its table keeps.
//
// Writes catch database errors: insert and update give false; a delete that
// the database refuses, and a post that can neither insert nor update, are
// reported through the storage object's database-error report.
#include "zintu/storage/records.h"
#include "zintu/storage/storage.h"
#include "zintu/storage/unit_lists.h"

namespace zintu::storage {

// The row reader: the handle's current row into the node's row; the header
// and parent rows stay. The handle may be any open view of the table.
#define ZINTU_STORAGE_UNIT_R(t) void Read##t##Fields(const TableHandle& handle, T##t##Node* node);
// Releases the in-memory list of the table's rows, when one is held.
#define ZINTU_STORAGE_UNIT_F(t) void Free##t##List(Storage& storage);
// Whether a row with the key's primary key exists.
#define ZINTU_STORAGE_UNIT_E(t) bool t##Exists(Storage& storage, T##t##Rec key);
// Every open handle of the table shows what others have written since.
#define ZINTU_STORAGE_UNIT_Rf(t) void Refresh##t(Storage& storage);
// The row with the node's primary key into the node; without one, the whole
// node at its defaults, its key included.
#define ZINTU_STORAGE_UNIT_G(t) void Get##t(Storage& storage, T##t##Node* node);
// Writes on an open primary view only; false when it is closed, the key is
// taken (insert) or missing (update, delete), or the database refuses.
#define ZINTU_STORAGE_UNIT_I(t) bool Insert##t(Storage& storage, const T##t##Node* node);
#define ZINTU_STORAGE_UNIT_U(t) bool Update##t(Storage& storage, const T##t##Node* node);
#define ZINTU_STORAGE_UNIT_D(t) bool Delete##t(Storage& storage, const T##t##Node* node);
// Inserts the row when its key is new, else updates it; opens a closed
// primary view for the while.
#define ZINTU_STORAGE_UNIT_P(t) void Post##t(Storage& storage, const T##t##Node* node);
#define ZINTU_STORAGE_UNIT__(t)

#define ZINTU_STORAGE_UNIT_DECLARE(t, r, f, e, rf, g, i, u, d, p)                              \
    ZINTU_STORAGE_UNIT_##r(t) ZINTU_STORAGE_UNIT_##f(t) ZINTU_STORAGE_UNIT_##e(t)               \
        ZINTU_STORAGE_UNIT_##rf(t) ZINTU_STORAGE_UNIT_##g(t) ZINTU_STORAGE_UNIT_##i(t)          \
            ZINTU_STORAGE_UNIT_##u(t) ZINTU_STORAGE_UNIT_##d(t) ZINTU_STORAGE_UNIT_##p(t)
ZINTU_STORAGE_TABLE_UNITS(ZINTU_STORAGE_UNIT_DECLARE)
#undef ZINTU_STORAGE_UNIT_DECLARE
#undef ZINTU_STORAGE_UNIT__
#undef ZINTU_STORAGE_UNIT_P
#undef ZINTU_STORAGE_UNIT_D
#undef ZINTU_STORAGE_UNIT_U
#undef ZINTU_STORAGE_UNIT_I
#undef ZINTU_STORAGE_UNIT_G
#undef ZINTU_STORAGE_UNIT_Rf
#undef ZINTU_STORAGE_UNIT_E
#undef ZINTU_STORAGE_UNIT_F
#undef ZINTU_STORAGE_UNIT_R

}  // namespace zintu::storage
