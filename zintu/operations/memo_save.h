#pragma once
// A description memo written back to its lines table (ProjDesc, TaskDesc,
// ActDesc, CustAdd, PIText) as one user action.
#include <cstdint>
#include <string>
#include <vector>

#include "pelk/rings.h"
#include "zintu/operations/templates.h"

namespace zintu::operations {

// Replaces the owner's lines by the ring's lines, in one write transaction:
// line n of the ring is stored as LineNumber "000n" under the owner key
// (insert, or update of the row with that number), and every line of the
// owner numbered higher is erased. owner: a lines record whose first
// ownerFields key fields hold the owner key; its other fields are not read.
// All or nothing: false, with the owner's old lines all kept, when a write
// failed or the transaction could not begin or commit (the reason reported).
template <TableId L>
bool SaveMemoLines(Operations& operations, const NodeOf<L>& owner, std::uint8_t ownerFields,
                   const pelk::TTextRingNode* text);

// The owner's stored lines, their Text in LineNumber order as read (padded
// to the field's width): what a memo shows, and what a save holds against
// the lines its dialog read. owner: as for SaveMemoLines.
template <TableId L>
std::vector<std::string> StoredMemoLines(Operations& operations, const NodeOf<L>& owner, std::uint8_t ownerFields);

}  // namespace zintu::operations
