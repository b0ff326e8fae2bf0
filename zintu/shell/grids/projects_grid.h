#pragma once
// The main window's Projects grid ProjDG: every project in sort order,
// through view ProjViaSort at depth 0, in twelve columns; its layout is kept
// under "MainForm" / "ProjDG".
#include "zintu/shell/grids/list_grid.h"

namespace zintu::shell {

namespace detail {
// Built before the grid that reads them.
struct ProjectRows {
    explicit ProjectRows(operations::Operations& operations);
    ViewGridRows<schema::ViewId::ProjViaSort> projectRows;
};
}  // namespace detail

class ProjectsGrid : private detail::ProjectRows, public ListGrid {
public:
    ProjectsGrid(operations::Operations& operations, TList_Env& state, QWidget* parent = nullptr);

    // The page list's base node, the window key of the repositionings.
    storage::TProjNode* WindowKey() const { return projectRows.windowKey(); }

    void RefreshProjects() { LoadPage(); }
    void ShowProjectPosition() { ShowLocation(); }
    // The record shown at a grid row, or the base node when none is.
    storage::TProjNode* ProjectRowRecord(int row) const { return projectRows.member(RowMember(row)); }
    void ProjDGTopLeftChanged() { TopLeftChanged(); }
    void ProjDGColumnMoved(int from, int to) { ColumnMoved(from, to); }
    void ProjDGClick() { Click(); }
    void ProjDGResetClick() { ResetClick(); }
    void ProjDGResetWindowClick() { ResetWindowClick(); }
};

}  // namespace zintu::shell
