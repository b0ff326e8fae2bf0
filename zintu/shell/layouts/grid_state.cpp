/*
 * Loads, saves and resets a grid's column order and widths, kept in the layout settings under the
 * group built from its application, form and grid keys. LoadColumns reads both rings through
 * readColumnRing, and any missing or unreadable value then resets both rings to the defaults.
 * SaveColumns writes them back only while layout saving is on. The default rings must be filled
 * before LoadColumns, since their length sets how many values are read.
 */
#include "zintu/shell/layouts/grid_state.h"

#include <QSettings>
#include <memory>

#include "zintu/shell/layouts/layouts.h"

namespace zintu::shell {

namespace {

// Reads `count` values named by `nameOf` into `ring`. False when one is
// missing or not an integer (that one is passed over). A ring left shorter
// than `defaults` becomes a copy of it.
template <class NameOf>
bool readColumnRing(QSettings& settings, NameOf nameOf, pelk::IntegerRing& ring, const pelk::IntegerRing& defaults)
{
    pelk::EmptyIntegerRings(ring);
    const int count = pelk::CountInIntegerRing(defaults);
    bool complete = true;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        // Values are read as trimmed text, so " 12 " gives 12. An empty or non-numeric value sets
        // ok false and is skipped, leaving the ring one shorter.
        const int value = settings.value(nameOf(i)).toString().trimmed().toInt(&ok);
        if (ok)
            pelk::AddIntegerRing(ring, value);
        else
            complete = false;
    }
    // With defaults of 5 columns and only 4 values read, the 4 are dropped and the ring becomes
    // the 5 defaults. The return is still false, so LoadColumns resets both rings afterwards.
    if (pelk::CountInIntegerRing(ring) < count) {
        pelk::EmptyIntegerRings(ring);
        for (int i = 0; i < count; ++i) pelk::AddIntegerRing(ring, pelk::GetNthInteger(defaults, i));
    }
    return complete;
}

void copyRing(const pelk::IntegerRing& from, pelk::IntegerRing& to)
{
    pelk::EmptyIntegerRings(to);
    const int count = pelk::CountInIntegerRing(from);
    for (int i = 0; i < count; ++i) pelk::AddIntegerRing(to, pelk::GetNthInteger(from, i));
}

}  // namespace

TGridColumns_Env::TGridColumns_Env()
    : ColumnOrder(pelk::TheBaseIntegerRing()),
      ColumnWidths(pelk::TheBaseIntegerRing()),
      DefaultOrder(pelk::TheBaseIntegerRing()),
      DefaultWidths(pelk::TheBaseIntegerRing())
{
}

TGridColumns_Env::~TGridColumns_Env() = default;

void TGridColumns_Env::LoadColumns(const QString& app, const QString& app2, const QString& formKey,
                                   const QString& gridKey)
{
    auto settings = layoutSettings(app);
    const QString group = layoutGroup(app2, formKey, gridKey);
    settings->beginGroup(group);
    // A group with no keys means nothing was stored for this grid, so both rings keep their
    // current contents.
    const bool stored = !settings->allKeys().isEmpty();
    bool complete = true;
    if (stored) {
        complete = readColumnRing(*settings, columnOrderName, ColumnOrder, DefaultOrder) && complete;
        complete = readColumnRing(*settings, columnWidthName, ColumnWidths, DefaultWidths) && complete;
    }
    settings->endGroup();
    // One incomplete ring resets both, so that order and widths stay consistent with each other.
    if (!complete) ResetColumns();
}

void TGridColumns_Env::SaveColumns(const QString& app, const QString& app2, const QString& formKey,
                                   const QString& gridKey) const
{
    if (!SaveLayoutEnabled) return;
    auto settings = layoutSettings(app);
    settings->beginGroup(layoutGroup(app2, formKey, gridKey));
    const int orders = pelk::CountInIntegerRing(ColumnOrder);
    for (int i = 0; i < orders; ++i) settings->setValue(columnOrderName(i), pelk::GetNthInteger(ColumnOrder, i));
    const int widths = pelk::CountInIntegerRing(ColumnWidths);
    for (int i = 0; i < widths; ++i) settings->setValue(columnWidthName(i), pelk::GetNthInteger(ColumnWidths, i));
    settings->endGroup();
}

void TGridColumns_Env::ResetColumns()
{
    copyRing(DefaultOrder, ColumnOrder);
    copyRing(DefaultWidths, ColumnWidths);
}

TList_Env::TList_Env() = default;
TList_Env::~TList_Env() = default;

TPickBox_Env::TPickBox_Env() = default;
TPickBox_Env::~TPickBox_Env() = default;

}  // namespace zintu::shell
