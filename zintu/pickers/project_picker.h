#pragma once
// The project picker: projects of one customer, all by ID, all in sort
// order (with or without the search, the latter only those of status "00"),
// and by status value (built, opened by nothing).
#include "zintu/pickers/pick_frame.h"

namespace zintu::pickers {

// Page 0, ProjViaCust: the context's customer; the page keeps its last key.
void PickProjViaCust(const PickServices& services, const storage::TProjNode* context, bool AllowAdd,
                     storage::TProjNode* result, bool& Added, bool& NothingPicked);
// Page 1, Proj: from the first project.
void PickProj(const PickServices& services, const storage::TProjNode* context, bool AllowAdd,
              storage::TProjNode* result, bool& Added, bool& NothingPicked);
// Page 2, ProjViaSort, with its search, from the first project.
void PickProjViaSort(const PickServices& services, const storage::TProjNode* context, bool AllowAdd,
                     storage::TProjNode* result, bool& Added, bool& NothingPicked);
// Page 2 without a search: every project of status "00" at once.
void PickProjViaSortNoSearch(const PickServices& services, const storage::TProjNode* context, bool AllowAdd,
                             storage::TProjNode* result, bool& Added, bool& NothingPicked);

// The form with its four pages, for the openers and for looking at it.
class TPickProjForm : public PickForm<TableId::Proj> {
public:
    explicit TPickProjForm(const PickServices& services);
    // Sort page: shows its search edit and loads window by window.
    void setSearchEditShown(bool shown);
};

}  // namespace zintu::pickers
