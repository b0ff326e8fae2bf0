#pragma once
// The grid-state objects: one per list grid (TList_Env: the main window's
// and the managers' grids) or pick page (TPickBox_Env). Each keeps its
// grid's column layout and paging state for the whole run, so that a
// dialog opened again finds its layout and position again.
#include <QString>

#include "pelk/rings.h"
#include "pelk/text.h"

namespace zintu::shell {

// What both kinds share: the four column rings and their stored form.
class TGridColumns_Env {
public:
    TGridColumns_Env();
    virtual ~TGridColumns_Env();
    TGridColumns_Env(const TGridColumns_Env&) = delete;
    TGridColumns_Env& operator=(const TGridColumns_Env&) = delete;

    bool LayoutLoaded = false;
    // For each grid position, the logical column shown there.
    pelk::IntegerRing ColumnOrder;
    // Entry i: the width of grid column number ColumnOrder[i].
    pelk::IntegerRing ColumnWidths;
    // 0, 1, ..., n - 1, and each logical column's default width.
    pelk::IntegerRing DefaultOrder;
    pelk::IntegerRing DefaultWidths;
    int PageTopRow = 1;
    bool AtStart = true;

    // Reads the stored layout of the grid. A layout with a value missing or
    // not an integer, or with fewer values than the grid has columns, gives
    // the default order and widths; no stored layout leaves both unchanged.
    void LoadColumns(const QString& app, const QString& app2, const QString& formKey, const QString& gridKey);
    // Writes the order and the widths (while layouts are saved).
    void SaveColumns(const QString& app, const QString& app2, const QString& formKey, const QString& gridKey) const;
    // Order and widths become copies of the defaults.
    void ResetColumns();
};

class TList_Env : public TGridColumns_Env {
public:
    TList_Env();
    ~TList_Env() override;

    int LastTopRow = 1;
    bool NewSearch = false;
    bool Restart = false;
    // Cleared when the main window is shown.
    bool ShownFlag = false;
    bool Loading = false;
};

class TPickBox_Env : public TGridColumns_Env {
public:
    TPickBox_Env();
    ~TPickBox_Env() override;

    // The last key typed into the page's search edit or taken from the row
    // confirmed with OK.
    pelk::Text<80> LastKey;
};

}  // namespace zintu::shell
