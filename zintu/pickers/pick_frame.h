#pragma once
// The pick dialog frame: a modal form with one page per index it offers,
// each page a virtual list grid of one view with an incremental search on
// one key field, selection with Ctrl and Shift, and Add through the table's
// manager. A picker is only data: its pages (PageDefinition) and openers;
// PickForm<T> and PickPage<V> hold every behaviour once.
//
// Each opener call makes its own form and frees it on return, so a picker
// opened again from inside its own Add chain never touches the open one.
// Each page's grid-state object (TPickBox_Env) outlives the form: column
// layout, paging state and the last search key come back on the next call.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

#include "common/core/event_guard.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/numbers.h"
#include "pelk/strings.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "zintu/operations/catalogue.h"
#include "zintu/operations/storage_access.h"
#include "zintu/operations/templates.h"
#include "zintu/pickers/pick_form.h"
#include "zintu/pickers/pick_states.h"
#include "zintu/shell/grids/grid_rows.h"
#include "zintu/shell/layouts/grid_state.h"
#include "zintu/shell/grids/list_grid.h"
#include "zintu/shell/env/pelk_env.h"

namespace zintu::pickers {

using schema::TableId;
using schema::ViewId;
template <TableId T>
using NodeOf = storage::NodeOf<T>;
template <TableId T>
using RingOf = storage::Ring<NodeOf<T>>;

// One text field of table T's row.
template <TableId T>
struct KeyField {
    int width = 0;
    std::string_view (*get)(const NodeOf<T>&) = nullptr;
    void (*set)(NodeOf<T>&, std::string_view) = nullptr;
};

template <TableId T, auto Field>
KeyField<T> keyField()
{
    return {static_cast<int>(storage::capacityOf(Field)),
            [](const NodeOf<T>& node) { return (node.Rec.*Field).view(); },
            [](NodeOf<T>& node, std::string_view text) { node.Rec.*Field = text; }};
}

// A key the page holds fixed, copied from the context record, and its title
// row: caption, then key and the description of the row it names.
template <TableId T>
struct ContextKey {
    QString name;  // the field's name, for the control names
    QString caption;
    KeyField<T> field;
    std::function<std::string_view(const NodeOf<T>&)> description;
};

template <TableId T>
struct PickColumn {
    const char* title;
    int width;  // of the field shown: the default column width's digits
    std::function<std::string(const NodeOf<T>&)> text;
};

// A column that shows a field of the listed row without trailing blanks.
template <TableId T, auto Field>
PickColumn<T> fieldColumn(const char* title)
{
    return {title, static_cast<int>(storage::capacityOf(Field)),
            [](const NodeOf<T>& n) { return pelk::Short((n.Rec.*Field).view()); }};
}

// A column that shows a text of a joined parent row.
template <TableId T, auto Parent, auto Field>
PickColumn<T> parentColumn(const char* title)
{
    return {title, static_cast<int>(storage::capacityOf(Field)),
            [](const NodeOf<T>& n) { return pelk::Short((n.*Parent.*Field).view()); }};
}

enum class AddKind {
    None,           // no Add button
    Manager,        // the table's manager in add mode; its record is the pick
    CloseAsCancel,  // closes the dialog as Cancel does
};

template <TableId T>
struct PageDefinition {
    QString name;  // the view's name: page, control and settings key
    std::vector<ContextKey<T>> contextKeys;
    QString searchName;  // the search field's name
    QString searchCaption;
    KeyField<T> searchKey;  // also ordered the ends of old Shift ranges; stored as LastKey
    bool searchEdit = true;
    // For a page whose order does not begin with the search key: when the
    // typed text is a record's whole key, puts the rest of that record's
    // place in the order into the search record, so that the search lands
    // on it. Null: the search goes by the typed key alone.
    std::function<void(operations::Operations&, NodeOf<T>& search)> placeOfTypedKey;
    std::vector<PickColumn<T>> columns;
    AddKind add = AddKind::None;
    QString addHint;
    int topPanelHeight = 0;  // 0: the frame's
};

// The manager entry an Add opens: true when the record was stored there (the
// record then holds it as the manager left it).
template <TableId T>
using ManageEntry = std::function<bool(NodeOf<T>& record)>;

// What the pickers work with: the data operations, the pages' grid-state
// objects, the environment object's rights, and the managers their Add
// opens (reached through the launcher; an entry not set closes as Cancel).
struct PickServices {
    operations::Operations& operations;
    PickStates& states;
    const shell::TPelk_Env* environment = nullptr;  // none: the defaults
    ManageEntry<TableId::Proj> ManageProj{};
    ManageEntry<TableId::Task> ManageTask{};
    ManageEntry<TableId::Cust> ManageCust{};
    ManageEntry<TableId::DwgDoc> ManageDwgDoc{};
    ManageEntry<TableId::Action> ManageActivities{};
    ManageEntry<TableId::TaskDoc> ManageTaskDoc{};
    ManageEntry<TableId::ProjInv> ManageInvoice{};

    bool canWrite() const { return shell::EnvironmentOrDefaults(environment).CanWrite; }
};

template <TableId T>
class PickForm;

// What the form asks of each page, whatever its view.
template <TableId T>
class PageOf : public PickPanels {
public:
    using PickPanels::PickPanels;
    ~PageOf() override = default;
    virtual void FormShow() = 0;
    virtual void FormHide() = 0;
    virtual void ResetColumns() = 0;
    virtual shell::TPickBox_Env& state() const = 0;
    virtual shell::ListGrid& grid() const = 0;
    // Which rows a whole-group page keeps (null: every row).
    virtual void setKeep(std::function<bool(const NodeOf<T>&)> keep) = 0;
    // The page loads its whole group at once and has no search edit.
    bool wholeGroup = false;
};

template <TableId T>
class PickForm : public TPickForm {
public:
    using Node = NodeOf<T>;

    PickForm(const PickServices& services, const QString& caption, const QString& formKey, const QString& helpTopic)
        : TPickForm(caption, formKey, helpTopic), services(services), Context(RingOf<T>::theBase()),
          Selection(RingOf<T>::theBase())
    {
    }

    const PickServices& services;
    bool Added = false;
    storage::RecordRing<Node> Context;
    storage::RecordRing<Node> Selection;
    bool AllowAdd = false;
    ManageEntry<T> Manage;

    template <ViewId V>
    PageOf<T>& addPage(PageDefinition<T> definition);

    PageOf<T>& page(int index) const { return *pages_[static_cast<std::size_t>(index)]; }
    PageOf<T>& currentPage() const { return page(NB->currentIndex()); }

    void resetAllColumns()
    {
        for (PageOf<T>* p : pages_) p->ResetColumns();
    }

    // The opener's show: OK returns true with the picks in Selection, in
    // primary-key order.
    bool run()
    {
        PageOf<T>& shown = currentPage();
        shown.FormShow();
        struct Hide {
            PageOf<T>& page;
            ~Hide() { page.FormHide(); }
        } hide{shown};
        return platform::dialogs().runModal(*this) == QDialog::Accepted;
    }

private:
    std::vector<PageOf<T>*> pages_;
};

// One page of a pick form: view V, its definition, its grid.
template <ViewId V>
class PickPage : public PageOf<schema::view(V).table> {
public:
    static constexpr TableId T = schema::view(V).table;
    using Node = NodeOf<T>;
    using Base = PageOf<T>;

    PickPage(PickForm<T>& form, PageDefinition<T> definition, shell::TPickBox_Env& state)
        : Base(panelLayout(definition), form.NB), form_(form), definition_(std::move(definition)), state_(state),
          rows_(form.services.operations, static_cast<std::uint8_t>(definition_.contextKeys.size()),
                gridColumns(form, definition_))
    {
        // A pick page reads the tables as they are at each load.
        rows_.resyncsTable = false;
        grid_ = new PickGrid(*this);
        grid_->setObjectName(definition_.name + "DG");
        grid_->LocationLabel = this->LocationLabel;
        grid_->onPageLoading = [this] { copyContextKeys(*rows_.windowKey()); };
        grid_->onClick = [this] { DGClick(); };
        grid_->onDoubleClick = [this] { OKButtonClick(); };
        // Below the records OK acts as on a row past the list: what was
        // selected, or nothing, never the current row's record.
        grid_->onDoubleClickBelowRecords = [this] { closeWithOK(*rows_.windowKey()); };
        grid_->onColumnsReset = [this] { form_.resetAllColumns(); };
        grid_->onResetWindow = [this] { form_.ResetWindow(); };
        grid_->View->installEventFilter(this);
        grid_->View->viewport()->installEventFilter(this);
        this->SearchEdit->installEventFilter(this);
        this->placeGrid(grid_);

        QObject::connect(this->SearchEdit, &QLineEdit::textChanged, this,
                         common::guardedSlot(this, &PickPage::IDEditChange));
        QObject::connect(this->OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
        QObject::connect(this->CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
        QObject::connect(this->AddButton, &QPushButton::clicked, this,
                         common::guardedSlot(this, &PickPage::AddButtonClick));
    }

    shell::TPickBox_Env& state() const override { return state_; }
    shell::ListGrid& grid() const override { return *grid_; }
    shell::ViewGridRows<V>& rows() { return rows_; }
    void setKeep(std::function<bool(const Node&)> keep) override { rows_.keep = std::move(keep); }

    bool NewSearch = false;
    bool Loading = false;
    bool InEditChange = false;
    bool Shown = false;
    bool CtrlDown = false;
    bool ShiftDown = false;

    // The page list's member at a grid row, or its base node.
    Node* PageRecord(int row) const { return rows_.member(grid_->RowMember(row)); }
    bool IsSelected(const Node& record) const { return isSelected(form_, record); }

    void ShowTitle()
    {
        operations::joinParents<schema::primaryView(T)>(form_.services.operations, form_.Context.get(), {}, 0);
        for (std::size_t i = 0; i < definition_.contextKeys.size(); ++i) {
            const ContextKey<T>& key = definition_.contextKeys[i];
            const std::string text = pelk::Short(key.field.get(*form_.Context)) + ": " +
                                     pelk::Short(key.description(*form_.Context));
            this->TitleData[i]->setText(platform::toQt(text));
        }
    }

    void FormShow() override
    {
        form_.Added = false;
        // A dialog has one default button and every page made its OK the
        // default in turn: Enter must reach the OK of the page shown.
        this->OKButton->setDefault(true);
        // The uses come before the title: its join reads the parents through
        // the handles held for the showing, instead of opening and checking
        // each parent's table for itself and closing it again.
        viewUse_ = std::make_unique<operations::ViewUse>(form_.services.operations, V);
        parentsUse_ = std::make_unique<operations::ParentsUse>(form_.services.operations, T);
        ShowTitle();
        this->AddButton->setVisible(definition_.add != AddKind::None && form_.services.canWrite() && form_.AllowAdd);
        RingOf<T>::empty(form_.Selection.get());
        const bool searchShown = definition_.searchEdit && !this->wholeGroup;
        this->setSearchShown(searchShown);
        grid_->LoadsWholeGroup = this->wholeGroup;
        grid_->LoadsOnScroll = !this->wholeGroup;
        common::guarded([this] { grid_->LoadPage(); });
        if (searchShown && !pelk::AllDotsOrSpaces(state_.LastKey.view())) {
            grid_->setTopRow(1);
            this->SearchEdit->setText(platform::toQt(std::string(state_.LastKey.view())));
        }
        if (searchShown)
            this->SearchEdit->setFocus();
        else
            grid_->View->setFocus();
        Shown = true;
    }

    void FormHide() override
    {
        RingOf<T>::sort(form_.Selection.get());
        parentsUse_.reset();
        viewUse_.reset();
    }

    // This page's columns alone: the form's reset walks every page.
    void ResetColumns() override
    {
        std::function<void()> everyPage = std::move(grid_->onColumnsReset);
        grid_->onColumnsReset = nullptr;
        grid_->ResetClick();
        grid_->onColumnsReset = std::move(everyPage);
    }

    // The search: the nearest record at or after the typed key, at the top.
    void IDEditChange()
    {
        InEditChange = true;
        grid_->LoadsOnScroll = false;
        struct Clear {
            PickPage& page;
            ~Clear()
            {
                page.InEditChange = false;
                page.grid_->LoadsOnScroll = !page.wholeGroup;
            }
        } clear{*this};
        const std::string typed = pelk::Short(platform::fromQt(this->SearchEdit->text()));
        definition_.searchKey.set(*rows_.windowKey(), typed);
        copyContextKeys(*rows_.windowKey());
        if (definition_.placeOfTypedKey && !typed.empty())
            definition_.placeOfTypedKey(form_.services.operations, *rows_.windowKey());
        const std::int32_t n = rows_.locateRow();
        state_.PageTopRow = n;
        state_.AtStart = false;
        grid_->setTopRow(n);
        NewSearch = true;
        grid_->LoadPage();
        grid_->setRow(grid_->TopRow());
        state_.LastKey = std::string_view(typed).substr(0, 80);
        RingOf<T>::empty(form_.Selection.get());
        refresh();
    }

    // The row-click step: the selection rules of a plain, Ctrl and Shift
    // click (or move of the current row).
    void DGClick()
    {
        const int row = grid_->Row();
        if (row < 1) return;
        Node* record = PageRecord(row);
        if (record->IsBase()) return;
        Node* selection = form_.Selection.get();
        if (CtrlDown && IsSelected(*record)) {
            RingOf<T>::remove(RingOf<T>::find(selection, *record));
        } else if (CtrlDown) {
            if (RingOf<T>::add(selection, *record)) RingOf<T>::copy(*selection, *record);
        } else if (!ShiftDown) {
            RingOf<T>::empty(selection);
            if (RingOf<T>::add(selection, *record)) RingOf<T>::copy(*selection, *record);
        } else if (RingOf<T>::count(selection) == 0) {
            Node* added = RingOf<T>::add(selection, *record);
            if (added)
                RingOf<T>::copy(*selection, *added);
            else
                RingOf<T>::init(*selection);
        } else {
            selectRange(*record);
        }
        refresh();
    }

    void OKButtonClick() { closeWithOK(*PageRecord(grid_->Row())); }

    // OK on the record of a row, or on the base node for a row past the
    // list: with nothing selected the record is the pick.
    void closeWithOK(Node& record)
    {
        state_.LastKey = pelk::Short(definition_.searchKey.get(record)).substr(0, 80);
        if (RingOf<T>::count(form_.Selection.get()) == 0 && !record.IsBase())
            RingOf<T>::add(form_.Selection.get(), record);
        form_.accept();
    }

    void CancelButtonClick()
    {
        form_.reject();
        RingOf<T>::empty(form_.Selection.get());
    }

    void AddButtonClick()
    {
        if (definition_.add == AddKind::CloseAsCancel || !form_.Manage) {
            form_.reject();
            return;
        }
        storage::RecordRing<Node> record = RingOf<T>::theBase();
        if (!record) return;
        copyContextKeys(*record);
        RingOf<T>::empty(form_.Selection.get());
        // A record the manager deleted again before closing is no pick.
        if (form_.Manage(*record) && operations::hasRecord<T>(form_.services.operations, record.get())) {
            RingOf<T>::add(form_.Selection.get(), *record);
            form_.Added = true;
            form_.accept();
        } else {
            form_.reject();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == grid_->View && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            modifiersFrom(key->modifiers(), key->key(), event->type() == QEvent::KeyPress);
            if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Space) {
                common::guarded([this] { DGClick(); });
                return true;
            }
            if (event->type() == QEvent::KeyPress && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                OKButtonClick();
                return true;
            }
        }
        if (watched == this->SearchEdit && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
            grid_->View->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == grid_->View->viewport() && event->type() == QEvent::MouseButtonPress) {
            // A modifier held while clicking counts, as one held at a key does.
            const auto modifiers = static_cast<QMouseEvent*>(event)->modifiers();
            CtrlDown = modifiers.testFlag(Qt::ControlModifier);
            ShiftDown = modifiers.testFlag(Qt::ShiftModifier);
        }
        return Base::eventFilter(watched, event);
    }

private:
    // "Rec r of n with k selected": k counts at least 1, since OK with
    // nothing selected takes the current row.
    class PickGrid : public shell::ListGrid {
    public:
        explicit PickGrid(PickPage& page)
            : ListGrid(page.rows_, page.state_,
                       shell::PagingFlags{page.lastTopRow_, page.NewSearch, page.restart_, page.Loading},
                       page.form_.FormKey, page.definition_.name),
              page_(page)
        {
        }
        QString locationText() const override
        {
            const std::int32_t n = RowCount() - VisibleRowCount();
            const std::int32_t r = std::min<std::int32_t>(Row(), n);
            const std::int32_t k = std::max<std::int32_t>(1, RingOf<T>::count(page_.form_.Selection.get()));
            return QString("Rec %1 of %2 with %3 selected")
                .arg(platform::toQt(pelk::commasText(r, 8, 0)), platform::toQt(pelk::commasText(n, 8, 0)),
                     platform::toQt(pelk::commasText(k, 8, 0)));
        }

    private:
        PickPage& page_;
    };

    static bool isSelected(const PickForm<T>& form, const Node& record)
    {
        return !RingOf<T>::find(form.Selection.get(), record)->IsBase();
    }

    // A pick page measures its default widths two digits wider than the
    // main window's grids.
    static constexpr int pickDigits(int width) { return shell::textDigits(width) + 2; }

    // The definition's columns; selected records draw in the highlight colours.
    static std::vector<typename shell::ViewGridRows<V>::Column> gridColumns(const PickForm<T>& form,
                                                                            const PageDefinition<T>& definition)
    {
        const auto selectedLook = [&form](const Node& record) -> shell::CellLook {
            if (!isSelected(form, record)) return {};
            const QPalette palette = QApplication::palette();
            return {palette.color(QPalette::Highlight), palette.color(QPalette::HighlightedText)};
        };
        std::vector<typename shell::ViewGridRows<V>::Column> columns;
        for (const PickColumn<T>& column : definition.columns)
            columns.emplace_back(shell::GridColumnInfo{column.title, pickDigits(column.width)}, column.text,
                                 selectedLook);
        return columns;
    }

    static PanelLayout panelLayout(const PageDefinition<T>& definition)
    {
        PanelLayout layout;
        layout.name = definition.name;
        for (const ContextKey<T>& key : definition.contextKeys) {
            layout.contextTitles.push_back(key.caption);
            layout.contextKeyNames.push_back(key.name);
        }
        layout.searchCaption = definition.searchCaption;
        layout.searchKeyName = definition.searchName;
        layout.addHint = definition.addHint;
        layout.topPanelHeight = definition.topPanelHeight;
        return layout;
    }

    void modifiersFrom(Qt::KeyboardModifiers modifiers, int key, bool pressed)
    {
        CtrlDown = modifiers.testFlag(Qt::ControlModifier);
        ShiftDown = modifiers.testFlag(Qt::ShiftModifier);
        // The modifier key's own event may not carry its flag yet (or still).
        if (key == Qt::Key_Control) CtrlDown = pressed;
        if (key == Qt::Key_Shift) ShiftDown = pressed;
    }

    void copyContextKeys(Node& to) const
    {
        for (const ContextKey<T>& key : definition_.contextKeys) key.field.set(to, key.field.get(*form_.Context));
    }

    // The rows that stand between the anchor and the clicked record in the
    // page's own order, whichever was clicked first.
    void selectRange(const Node& record)
    {
        Node* selection = form_.Selection.get();
        RingOf<T>::empty(selection);
        copyContextKeys(*selection);
        constexpr int orderCount = schema::view(V).orderCount;
        const bool anchorFirst = operations::detail::compareInViewOrder<V>(selection->Rec, record.Rec, orderCount) <= 0;
        storage::RecordRing<Node> anchor = RingOf<T>::theBase();
        if (!anchor) return;
        RingOf<T>::copy(*anchor, *selection);
        const std::uint8_t rangeDepth = static_cast<std::uint8_t>(rows_.depth() + 1);
        if (anchorFirst)
            operations::loadRange<V>(form_.services.operations, selection, anchor.get(), &record, rangeDepth);
        else
            operations::loadRange<V>(form_.services.operations, selection, &record, anchor.get(), rangeDepth);
        rows_.dropUnkept(selection);
    }

    void refresh()
    {
        grid_->View->viewport()->update();
        grid_->ShowLocation();
    }

    PickForm<T>& form_;
    PageDefinition<T> definition_;
    shell::TPickBox_Env& state_;
    shell::ViewGridRows<V> rows_;
    shell::ListGrid* grid_ = nullptr;
    int lastTopRow_ = 1;
    bool restart_ = false;
    std::unique_ptr<operations::ViewUse> viewUse_;
    std::unique_ptr<operations::ParentsUse> parentsUse_;
};

template <TableId T>
template <ViewId V>
PageOf<T>& PickForm<T>::addPage(PageDefinition<T> definition)
{
    shell::TPickBox_Env& state = services.states.page(FormKey, definition.name);
    auto* page = new PickPage<V>(*this, std::move(definition), state);
    NB->addWidget(page);
    pages_.push_back(page);
    return *page;
}

// The opener's steps around the form: empty the result, show modally, and on
// OK copy the picks (primary-key order) into it with all their parent rows.
template <TableId T>
void RunPicker(PickForm<T>& form, int pageIndex, const NodeOf<T>* context, bool AllowAdd, NodeOf<T>* result,
               bool& Added, bool& NothingPicked)
{
    form.NB->setCurrentIndex(pageIndex);
    RingOf<T>::empty(result);
    form.AllowAdd = AllowAdd;
    if (context) RingOf<T>::copy(*form.Context, *context);
    Added = false;
    NothingPicked = true;
    // The parents' handles stay open from the showing to the joins of the
    // picks, which a page's group may have left unjoined: opened once, not
    // again after the dialog has closed.
    operations::ParentsUse parents(form.services.operations, T);
    if (!form.run()) return;
    operations::JoinedParentRows<T> read;
    for (NodeOf<T>& pick : storage::membersOf(form.Selection.get())) {
        NodeOf<T>* copy = RingOf<T>::add(result, pick);
        if (copy)
            operations::joinParents<schema::primaryView(T)>(form.services.operations, copy, {}, 0, read);
    }
    Added = form.Added;
    NothingPicked = RingOf<T>::count(result) == 0;
}

// An opener whose page needs nothing set before the show: a new form of
// the picker, shown on the page.
template <class Form, class Node>
void OpenPicker(const PickServices& services, int pageIndex, const Node* context, bool AllowAdd, Node* result,
                bool& Added, bool& NothingPicked)
{
    Form form(services);
    RunPicker(form, pageIndex, context, AllowAdd, result, Added, NothingPicked);
}

}  // namespace zintu::pickers
