#pragma once
// A picker opened for one record: the first record picked, if any. The
// context record narrows the picker's list; pick is a launcher's Pick<V>.
#include "zintu/shell/launcher/launcher.h"
#include "zintu/storage/record_ring.h"
#include "zintu/storage/records.h"

namespace zintu::managers {

template <class Node, class Pick>
bool pickFirst(const Node& context, bool allowAdd, Pick pick, Node& first)
{
    storage::RecordRing<Node> asked = storage::Ring<Node>::theBase();
    storage::RecordRing<Node> result = storage::Ring<Node>::theBase();
    storage::Ring<Node>::copy(*asked, context);
    bool added = false;
    bool nothingPicked = true;
    (shell::AppLauncher().*pick)(asked.get(), allowAdd, result.get(), added, nothingPicked);
    if (nothingPicked || result->Next() == result.get()) return false;
    storage::Ring<Node>::copy(first, *result->Next());
    return true;
}

}  // namespace zintu::managers
