/*
 * Builds a modal manager dialog from layout tables: a fixed panel of labelled controls,
 * foreign-key picker buttons with their description labels, move buttons, OK/Delete/Cancel, and,
 * when added, child grids in a stacked notebook below the panel. runDialog reads the record and
 * grids before the dialog shows, runs it modally, and lets go of what it read if no showing
 * followed; showEvent and hideEvent pair each grid's useView with releaseView. OK validates,
 * refuses a duplicate key for a new record and stores before accepting, and each move stores the
 * current record first. The flags editable_, inShow_, shown_ and readBeforeShow_ coordinate these
 * steps, and the window bounds are restored on construction and stored on destruction under the
 * form key.
 */
#include "zintu/managers/manager_frame.h"

#include <optional>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include "common/core/event_guard.h"
#include "common/core/message_boxes.h"
#include "pelk/strings.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "zintu/managers/manager_child_grid.h"
#include "zintu/shell/help/help_window.h"
#include "zintu/shell/layouts/program_settings.h"
#include "zintu/shell/env/pelk_env.h"
#include "zintu/shell/window_bounds/window_bounds.h"
#include "zintu/operations/checked_writes.h"
#include "zintu/operations/templates.h"

namespace zintu::managers {

namespace {

// Makes an arrow tool button on the panel that takes no keyboard focus, so pressing it leaves the
// focus in the field being edited.
QToolButton* moveButton(QWidget* panel, const char* name, const char* hint, QRect bounds, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(panel);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setArrowType(arrow);
    button->setGeometry(bounds);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Makes a push button on the panel at fixed design bounds; the caption's '&' gives its Alt
// shortcut.
QPushButton* pushButton(QWidget* panel, const char* name, const QString& caption, QRect bounds)
{
    auto* button = new QPushButton(caption, panel);
    button->setObjectName(name);
    button->setGeometry(bounds);
    return button;
}

}  // namespace

// The build steps run in this order because buildForeignKeys looks up edits that buildControls has
// already made. placeWindow comes last, so the design size it records includes every control.
ManagerFrame::ManagerFrame(const FormLayout& form, const std::vector<ControlLayout>& controls,
                           const std::vector<ForeignLayout>& foreign, QWidget* parent)
    : QDialog(parent), form_(form), foreign_(foreign), panel_(new QWidget(this)), fields_(*panel_, controls)
{
    setWindowTitle(form.caption);
    setObjectName(form.formKey);
    panel_->setObjectName("DAPanel");
    panel_->setGeometry(QRect(QPoint(0, 0), form.panelSize));
    buildTitle();
    buildControls();
    buildForeignKeys();
    buildMoves();
    buildButtons();
    placeWindow();
}

void ManagerFrame::buildTitle()
{
    // A form without a title caption gets no title labels, and titleData_ is never set here.
    if (form_.titleCaption == nullptr) return;
    auto* caption = new QLabel(form_.titleCaption, panel_);
    caption->move(8, 8);
    caption->adjustSize();
    titleData_ = new QLabel(panel_);
    titleData_->setObjectName("DAProjIDTitleData");
    // The data label starts 6 px right of the caption and stops 8 px from the panel's right edge:
    // with a 400 px panel and a 60 px caption it sits at x 74 with width 318, ending at 392.
    titleData_->setGeometry(8 + caption->width() + 6, 8, form_.panelSize.width() - caption->width() - 22,
                            caption->height());
}

void ManagerFrame::buildControls()
{
    for (const ControlLayout& entry : fields_.controls()) {
        // Checks carry their label as their own text, and an empty label string means no label is
        // made.
        if (entry.kind != ControlKind::Check && *entry.label != 0) {
            auto* label = new QLabel(QString(entry.label), panel_);
            label->adjustSize();
            // A label goes 2 px above its control, or 6 px to its left and centred vertically: a
            // 21 px control at top 40 with a 13 px label puts the label at top 44.
            if (entry.labelAbove)
                label->move(entry.bounds.left(), entry.bounds.top() - label->height() - 2);
            else
                label->move(entry.bounds.left() - label->width() - 6,
                            entry.bounds.top() + (entry.bounds.height() - label->height()) / 2);
        }
        QWidget* control = makeControl(entry);
        control->setObjectName(entry.name);
        // With no hint the label doubles as the tooltip.
        control->setToolTip(entry.hint != nullptr ? entry.hint : entry.label);
        control->setGeometry(entry.bounds);
        // Every control is filtered so that eventFilter can catch F3 and focus changes on
        // foreign-key edits.
        control->installEventFilter(this);
    }
}

QWidget* ManagerFrame::makeControl(const ControlLayout& entry)
{
    switch (entry.kind) {
    case ControlKind::Combo: {
        auto* list = new QComboBox(panel_);
        list->setFont(QFont("Courier New", 8));
        list->setEditable(false);
        return list;
    }
    case ControlKind::Check:
        return new QCheckBox(QString(entry.label), panel_);
    case ControlKind::Memo:
        // memo_ and memoDesign_ hold the last memo built; resizeEvent grows it from memoDesign_,
        // and SetEditable and workingChanged use memo_.
        memo_ = new QPlainTextEdit(panel_);
        memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo_->setTabChangesFocus(true);
        memoDesign_ = entry.bounds;
        return memo_;
    case ControlKind::Edit:
    case ControlKind::DateEdit:
        // Both edit kinds fall through to the shared QLineEdit below.
        break;
    }
    auto* edit = new QLineEdit(panel_);
    if (entry.kind == ControlKind::DateEdit) {
        // The slashes are shown, never stored.
        edit->setInputMask("00/00/0000;_");
    } else {
        // The length limit applies to plain edits only; a date's length comes from its mask.
        edit->setMaxLength(entry.length);
    }
    if (entry.upperCase)
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& typed) {
            const QString upper = typed.toUpper();
            if (upper != typed) {
                const int at = edit->cursorPosition();
                edit->setText(upper);
                edit->setCursorPosition(at);
            }
        });
    return edit;
}

void ManagerFrame::buildForeignKeys()
{
    // Each foreign key gets a "..." picker and a dark-blue label for the description of the key
    // typed in its edit.
    for (const ForeignLayout& entry : foreign_) {
        auto* button = new QToolButton(panel_);
        button->setObjectName(entry.pickerName);
        button->setToolTip(entry.pickerHint);
        button->setText("...");
        button->setGeometry(entry.pickerBounds);
        button->setFocusPolicy(Qt::NoFocus);
        const char* editName = entry.edit;
        connect(button, &QToolButton::clicked, this, [this, editName] {
            // The picker opens only while the dialog may write.
            if (editable_) openPicker(editName);
        });
        auto* label = new QLabel(panel_);
        label->setObjectName(entry.labelName);
        label->setGeometry(entry.labelBounds);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
        label->setPalette(palette);
        QLineEdit* foreignEdit = edit(entry.edit);
        // While ShowRecord fills the fields (inShow_), these per-edit refreshes are skipped;
        // ShowRecord refreshes every foreign label once afterwards.
        connect(foreignEdit, &QLineEdit::textChanged, this, [this, editName] {
            if (inShow_) return;
            ReadControls();
            ShowForeign(editName);
        });
    }
}

void ManagerFrame::buildMoves()
{
    prevButton_ = moveButton(panel_, form_.prevName, form_.prevHint, form_.prevBounds, Qt::LeftArrow);
    nextButton_ = moveButton(panel_, form_.nextName, form_.nextHint, form_.nextBounds, Qt::RightArrow);
    // Prev and next are shown only on forms that have moves; UpdateControls narrows this further
    // to records that exist.
    prevButton_->setVisible(hasMoves());
    nextButton_->setVisible(hasMoves());
    connect(prevButton_, &QToolButton::clicked, this, common::guardedSlot(this, &ManagerFrame::movePrev));
    connect(nextButton_, &QToolButton::clicked, this, common::guardedSlot(this, &ManagerFrame::moveNext));
    // The pick button is optional, so pickButton_ stays null on forms without one, and every later
    // use checks for that.
    if (form_.pickName == nullptr) return;
    pickButton_ = moveButton(panel_, form_.pickName, form_.pickHint, form_.pickBounds, Qt::NoArrow);
    pickButton_->setText("?");
    connect(pickButton_, &QToolButton::clicked, this, common::guardedSlot(this, &ManagerFrame::movePick));
}

void ManagerFrame::buildButtons()
{
    okButton_ = pushButton(panel_, "DAOKButton", "OK", form_.okBounds);
    deleteButton_ = pushButton(panel_, "DADeleteButton", "&Delete", form_.deleteBounds);
    cancelButton_ = pushButton(panel_, "DACancelButton", "Cancel", form_.cancelBounds);
    // As the default button OK answers Enter.
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, common::guardedSlot(this, &ManagerFrame::DAOKButtonClick));
    connect(deleteButton_, &QPushButton::clicked, this,
            common::guardedSlot(this, &ManagerFrame::DADeleteButtonClick));
    // Cancel rejects at once, without reading the controls or storing anything.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void ManagerFrame::placeWindow()
{
    setMinimumSize(shell::minimumWindowWidth, shell::minimumWindowHeight);
    // Without a design form size the window starts at the panel size.
    resize(form_.formSize.isValid() ? form_.formSize : form_.panelSize);
    // The design bounds are kept before the saved bounds are applied, so F4 (ResetWindow) can
    // return to them.
    designBounds_ = shell::KeptBounds(*this);
    shell::RestoreWindowBounds(*this, shell::settingsApp, shell::settingsApp, form_.formKey);
}

ManagerFrame::~ManagerFrame() { shell::StoreWindowBounds(*this, shell::settingsApp, shell::settingsApp, form_.formKey); }

QLabel* ManagerFrame::foreignLabel(const char* editName) const
{
    // Gives null for an edit that has no foreign-key entry.
    for (const ForeignLayout& entry : foreign_)
        if (std::string_view(entry.edit) == editName) return panel_->findChild<QLabel*>(entry.labelName);
    return nullptr;
}

QToolButton* ManagerFrame::picker(const char* editName) const
{
    // Gives null for an edit that has no foreign-key entry.
    for (const ForeignLayout& entry : foreign_)
        if (std::string_view(entry.edit) == editName) return panel_->findChild<QToolButton*>(entry.pickerName);
    return nullptr;
}

void ManagerFrame::setDescLines(std::unique_ptr<MemoLines> lines, const char* unseenName)
{
    // The frame takes ownership of the description lines; unseenName names them in
    // refuseChangedMeanwhile's message when no memo shows them.
    descLines_ = std::move(lines);
    descLinesName_ = unseenName;
}

void ManagerFrame::showFields()
{
    // The second callback loads the memo after the fields are shown.
    fields_.show([this](std::string_view name) { return workingField(name); },
                 [this] {
                     if (descLines_ != nullptr) descLines_->LoadDescMemo(memo_);
                 });
    // Lines kept without a memo to show them are read with the record all the same.
    if (memo_ == nullptr && descLines_ != nullptr) descLines_->LoadDescMemo(nullptr);
}

void ManagerFrame::readFields()
{
    fields_.read([this](std::string_view name) { return workingField(name); },
                 [this](std::string_view name, FieldValue value) { setWorkingField(name, value); });
}

void ManagerFrame::ShowRecord()
{
    // inShow_ is raised around the fill so that textChanged on foreign edits does not read the
    // controls back while they are half filled.
    inShow_ = true;
    showFields();
    inShow_ = false;
    ShowForeign(nullptr);
}

// A form without description lines has nothing to prepare and succeeds.
bool ManagerFrame::prepareDescMemo() { return descLines_ == nullptr || descLines_->prepareDescMemo(memo_, editable_); }

operations::MemoField ManagerFrame::readDescMemoAgain()
{
    const operations::MemoField field =
        descLines_ != nullptr ? descLines_->readDescMemoAgain() : operations::MemoField{};
    // The flag is kept for refuseChangedMeanwhile, which mentions the unseen lines only when they
    // were the ones changed.
    descLinesChangedMeanwhile_ = field.changedMeanwhile;
    return field;
}

bool ManagerFrame::SaveDescMemo() { return descLines_ == nullptr || descLines_->SaveDescMemo(); }

bool ManagerFrame::descMemoPrepared() const { return descLines_ != nullptr && descLines_->prepared(); }

void ManagerFrame::descMemoStored()
{
    if (descLines_ != nullptr) descLines_->descMemoStored(memo_);
}

void ManagerFrame::descMemoFilled()
{
    if (descLines_ != nullptr) descLines_->descMemoFilled(memo_);
}

ChildGrid* ManagerFrame::currentGrid() const
{
    if (grids_.empty()) return nullptr;
    // With two or more grids the current one is the notebook's current page; with one it is that
    // grid.
    if (noteBook_ != nullptr && grids_.size() > 1) return grids_[static_cast<std::size_t>(noteBook_->currentIndex())];
    return grids_.front();
}

void ManagerFrame::addChildGrid(ChildGrid* grid)
{
    // The notebook and its tab bar are made with the first grid; the tab bar stays hidden until a
    // second grid arrives.
    if (noteBook_ == nullptr) {
        noteBook_ = new QStackedWidget(this);
        noteBook_->setObjectName("NB");
        tabSet_ = new QTabBar(this);
        tabSet_->setObjectName("NBTS");
        tabSet_->setShape(QTabBar::RoundedSouth);
        tabSet_->setFocusPolicy(Qt::NoFocus);
        tabSet_->hide();
        connect(tabSet_, &QTabBar::currentChanged, this, [this](int index) {
            common::guarded([this, index] { selectTab(index); });
        });
    }
    grids_.push_back(grid);
    grid->setParent(noteBook_);
    noteBook_->addWidget(grid);
    {
        // Blocked so that adding the first tab, which makes it current, does not reach selectTab
        // while the frame is still being built.
        const QSignalBlocker quiet(tabSet_);
        tabSet_->addTab(grid->design().caption);
    }
    tabSet_->setVisible(grids_.size() > 1);
    // A grid added after SetEditable starts with the frame's current rights.
    grid->setEditable(editable_, canDelete());
    placeGrids();
}

void ManagerFrame::placeGrids()
{
    if (noteBook_ == nullptr) return;
    // The notebook fills the window below the panel, with the tab bar at the bottom: a 200 px
    // panel in a 500 px window with 24 px tabs gives a notebook 276 px high and tabs at y 476.
    // std::max keeps the height from going negative in a window shorter than the panel.
    const int top = form_.panelSize.height();
    const int tabsHeight = tabSet_->isVisibleTo(this) ? tabSet_->sizeHint().height() : 0;
    noteBook_->setGeometry(0, top, width(), std::max(0, height() - top - tabsHeight));
    if (tabsHeight > 0) tabSet_->setGeometry(0, height() - tabsHeight, width(), tabsHeight);
}

void ManagerFrame::selectTab(int index)
{
    // Out-of-range indexes and forms with fewer than two grids are ignored.
    if (index < 0 || index >= static_cast<int>(grids_.size()) || grids_.size() < 2) return;
    // The tab left gives its views back; the new one takes its own.
    if (shown_ && currentTab_ >= 0 && currentTab_ != index) grids_[static_cast<std::size_t>(currentTab_)]->releaseView();
    // Before the dialog shows only currentTab_ is recorded; readForShow and showEvent take the
    // views then.
    const bool taken = shown_ && currentTab_ != index;
    currentTab_ = index;
    noteBook_->setCurrentIndex(index);
    if (taken) grids_[static_cast<std::size_t>(index)]->useView();
    // Every tab selected while shown reloads its page, including a reselection of the same tab.
    if (shown_) grids_[static_cast<std::size_t>(index)]->LoadPage();
}

void ManagerFrame::enableWhenEditable(QWidget* widget)
{
    // The widget is kept so that each SetEditable enables or disables it with the fields.
    editOnly_.push_back(widget);
    widget->setEnabled(editable_);
}

const shell::TPelk_Env& ManagerFrame::environment() const { return shell::EnvironmentOrDefaults(environment_); }

bool ManagerFrame::canDelete() const { return environment().CanDelete; }

bool ManagerFrame::runDialog(int mode, bool post)
{
    // busy_ covers the whole modal run and is lowered again when the read throws.
    busy_ = true;
    mode_ = mode;
    SetEditable(post);
    // Each write of the dialog names its own road.
    const operations::RetryNamed unnamed{std::string_view()};
    // A dialog shows only what it read: its reads come before it shows, and
    // one the person chose not to wait for (another user held the
    // database) keeps it closed.
    try {
        readForShow();
    } catch (...) {
        busy_ = false;
        throw;
    }
    // Tells showEvent that the read is done, so it does not read again.
    readBeforeShow_ = true;
    // After a change stored inside the dialog whose reading back the
    // person did not wait for, its grid is read again (once the other user
    // is done); the record it shows stays as the person left it.
    const common::ReadAgainWhileOpen readAgain([this] {
        if (ChildGrid* shownGrid = currentGrid()) shownGrid->LoadPage();
    });
    const int result = platform::dialogs().runModal(*this);
    // Read for a showing that never came: what it took is let go.
    if (std::exchange(readBeforeShow_, false)) releaseShown();
    busy_ = false;
    return result == QDialog::Accepted;
}

void ManagerFrame::readForShow()
{
    // Views are taken before ShowRecord, and released again if anything throws, so runDialog can
    // rethrow with nothing held.
    useViews();
    try {
        ShowRecord();
        if (grids_.size() == 1) grids_.front()->useView();
        if (grids_.size() > 1) {
            int page = 0;
            // An unread, negative or out-of-range saved page falls back to the first: a saved page
            // 3 on a form with two grids opens page 0.
            if (!shell::ReadNotebookPage(shell::settingsApp, shell::settingsApp, form_.formKey, page) || page < 0 ||
                page >= static_cast<int>(grids_.size()))
                page = 0;
            currentTab_ = page;
            grids_[static_cast<std::size_t>(page)]->useView();
            // Blocked so that restoring the page does not run selectTab, which would take the
            // page's view a second time.
            const QSignalBlocker quiet(tabSet_);
            tabSet_->setCurrentIndex(page);
            noteBook_->setCurrentIndex(page);
        }
    } catch (...) {
        releaseViews();
        throw;
    }
}

void ManagerFrame::setEditWritable(QLineEdit* edit, bool writable) { colourEdit(edit, writable); }

void ManagerFrame::colourEdit(QLineEdit* edit, bool writable)
{
    edit->setReadOnly(!writable);
    // A read-only edit takes click focus only, so Tab passes over it; its base turns the button
    // colour to look greyed.
    edit->setFocusPolicy(writable ? Qt::StrongFocus : Qt::ClickFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, writable ? QApplication::palette().color(QPalette::Base)
                                              : QApplication::palette().color(QPalette::Button));
    edit->setPalette(palette);
}

void ManagerFrame::SetEditable(bool post)
{
    // Writing needs both the caller's post and the environment's write right; deleting needs the
    // delete right as well.
    editable_ = post && environment().CanWrite;
    deleteButton_->setEnabled(canDelete() && editable_);
    for (const ControlLayout& entry : fields_.controls()) {
        switch (entry.kind) {
        case ControlKind::Edit:
        case ControlKind::DateEdit:
            colourEdit(edit(entry.name), editable_);
            break;
        case ControlKind::Combo:
            combo(entry.name)->setEnabled(editable_);
            break;
        case ControlKind::Check:
            check(entry.name)->setEnabled(editable_);
            break;
        case ControlKind::Memo: {
            memo_->setReadOnly(!editable_);
            QPalette palette = memo_->palette();
            palette.setColor(QPalette::Base, QApplication::palette().color(editable_ ? QPalette::Base : QPalette::Button));
            memo_->setPalette(palette);
            break;
        }
        }
    }
    // Picker buttons are hidden, not just disabled, while the dialog may not write.
    for (const ForeignLayout& entry : foreign_) picker(entry.edit)->setVisible(editable_);
    for (QWidget* widget : editOnly_) widget->setEnabled(editable_);
    for (ChildGrid* grid : grids_) grid->setEditable(editable_, canDelete());
}

void ManagerFrame::UpdateControls()
{
    // OK takes the focus first, so it keeps it whenever no later step below moves it.
    okButton_->setFocus();
    // The grids follow Display whether or not the dialog may write.
    for (ChildGrid* grid : grids_) grid->followDisplay();
    if (ChildGrid* shownGrid = currentGrid(); shownGrid != nullptr && shown_) shownGrid->LoadPage();
    if (!editable_) return;
    // A form whose key its caller fixes has no key edit and no moves.
    QLineEdit* key = form_.keyEdit != nullptr ? edit(form_.keyEdit) : nullptr;
    // A record counts as existing in edit mode and above, or on a form with no key edit, whose key
    // its caller fixes.
    const bool exists = mode_ >= EditMode || key == nullptr;
    if (key != nullptr) {
        // The key can be typed only for a new record; an existing record's key is read-only, and
        // its picker hidden.
        colourEdit(key, !exists);
        if (QToolButton* keyPicker = picker(form_.keyEdit); keyPicker != nullptr) keyPicker->setVisible(!exists);
    }
    prevButton_->setVisible(exists && hasMoves());
    nextButton_->setVisible(exists && hasMoves());
    if (pickButton_ != nullptr) pickButton_->setVisible(exists);
    deleteButton_->setEnabled(exists && canDelete());
    updateKeyControls(exists);
    if (exists) {
        // Re-enables both moves, since move disables the button for a direction whose end was
        // reached.
        prevButton_->setEnabled(true);
        nextButton_->setEnabled(true);
        // Without a control of its own, a manager with grids focuses the one shown.
        if (form_.editModeFocus != nullptr) {
            if (QWidget* focus = panel_->findChild<QWidget*>(form_.editModeFocus)) focus->setFocus();
        } else if (ChildGrid* shownGrid = currentGrid()) {
            shownGrid->grid().View->setFocus();
        }
    } else if (QWidget* focus = form_.newRecordFocus != nullptr ? panel_->findChild<QWidget*>(form_.newRecordFocus)
                                                                 : nullptr) {
        focus->setFocus();
    } else {
        // Reached only when the record does not exist, which requires a key edit, so key is not
        // null here.
        key->setFocus();
    }
}

bool ManagerFrame::refuse(const char* editName)
{
    const ControlLayout* entry = fields_.entryOf(panel_->findChild<QWidget*>(editName));
    // The control's layout label names the field in the message; a control without a layout entry
    // gets an empty name.
    return refuse(editName, entry != nullptr ? entry->label : "");
}

bool ManagerFrame::refuse(const char* editName, const char* fieldName)
{
    QWidget* failing = panel_->findChild<QWidget*>(editName);
    // The error box is placed 60 px left of and 27 px below the failing control, in screen terms
    // from the dialog's position. Returning false lets callers write return refuse(...).
    common::ErrorBoxAt(x() + failing->x() - 60, y() + failing->y() + 27, std::string("Invalid value: ") + fieldName);
    failing->setFocus();
    return false;
}

bool ManagerFrame::refuseDuplicate()
{
    common::ErrorBoxAt(100, 100, "Duplicate ID");
    QLineEdit* key = form_.keyEdit != nullptr ? edit(form_.keyEdit) : nullptr;
    // The key is focused only where it can be typed.
    if (key != nullptr && key->isVisible() && !key->isReadOnly()) key->setFocus();
    return false;
}

bool ManagerFrame::refuseChangedMeanwhile()
{
    // The unseen-lines remark is added only when there is no memo, the form has description lines
    // with a name, and those lines were changed by another user.
    const std::string unseen = memo_ == nullptr && descLines_ != nullptr && descLinesName_ != nullptr &&
                                       descLinesChangedMeanwhile_
                                   ? std::string(" (its ") + descLinesName_ + ", which this form does not show)"
                                   : std::string();
    common::ErrorBoxAt(100, 100, "Another user changed this " + pelk::LowerString(form_.deleteNoun) +
                                     " since you opened it" + unseen + ". Nothing was stored.");
    return false;
}

bool ManagerFrame::validate()
{
    // The key is checked even on a read-only dialog; dates only when it may write.
    if (!ValidateKey()) return false;
    if (!editable_) return true;
    if (const ControlLayout* failing = fields_.invalidDate()) return refuse(failing->name);
    return true;
}

void ManagerFrame::DAOKButtonClick()
{
    ReadControls();
    // OK on a child grid edits its current row and keeps the dialog open.
    for (ChildGrid* grid : grids_) {
        // OK on a child grid edits its current row and keeps the dialog open.
        if (grid->isVisible() && grid->hasGridFocus()) {
            grid->EditClick();
            return;
        }
    }
    // The reads of the checks belong to the write, when there is one: one
    // that another user held up, not waited for, says what tries again.
    std::optional<operations::RetryNamed> retry;
    // The retry name lives until this method returns, so it covers the checks and the store below.
    if (editable_ && workingChanged()) retry.emplace(operations::retryOK);
    if (!validate()) return;
    // A duplicate key is refused for new or copied records only (modes below EditMode).
    if (mode_ < EditMode && workingExists()) {
        refuseDuplicate();
        return;
    }
    // Stored here rather than after the dialog closed, so that a write the
    // table layer refuses leaves the person in the dialog with the record.
    if (editable_ && !storeWorking()) return;
    accept();
}

void ManagerFrame::DADeleteButtonClick()
{
    // Checks the rights again, so a delete reaching here by another road than an enabled button
    // does nothing.
    if (!deleteButton_->isEnabled() || !editable_ || !canDelete()) return;
    ReadControls();
    const std::string question = std::string("Delete this ") + form_.deleteNoun + "?";
    // The question is placed near the Delete button, in screen terms from the dialog's position.
    if (!common::AskYesNoAt(deleteButton_->x() + x() - 80, deleteButton_->y() + y() - 18, question)) return;
    const operations::RetryNamed retry(operations::retryDelete);
    if (!eraseWorking()) return;
    // DeletedMode tells the caller, after accept, that the record is gone.
    mode_ = DeletedMode;
    accept();
}

bool ManagerFrame::SaveBeforeDetail()
{
    // An existing record needs no store before a child-grid road, and a new one cannot be stored
    // without write rights.
    if (mode_ >= EditMode) return true;
    if (!editable_) return false;
    ReadControls();
    if (!validate()) return false;
    if (workingExists()) return refuseDuplicate();
    if (!storeWorking()) return false;
    workingToDisplay();
    // After the store the record exists: moving to EditMode and calling UpdateControls makes the
    // key read-only and shows the moves.
    mode_ = EditMode;
    UpdateControls();
    return true;
}

bool ManagerFrame::storeBeforeMove()
{
    // Both moves are enabled again before each move; move disables one again if its end is
    // reached.
    prevButton_->setEnabled(true);
    nextButton_->setEnabled(true);
    ReadControls();
    // A read-only dialog moves without storing.
    if (!editable_) return true;
    // A store refused before a move leaves the dialog on the record, whose
    // OK stores it. A record the person left alone stores nothing: the
    // reads of its checks belong to no write.
    std::optional<operations::RetryNamed> retry;
    if (workingChanged()) retry.emplace(operations::retryOK);
    // A new or copied record is stored as before a child-grid road: never
    // Working alone, which would lose a copy's dependants.
    if (mode_ < EditMode) return SaveBeforeDetail();
    return validate() && storeWorking();
}

bool ManagerFrame::workingChanged() const
{
    // A new or copied record always counts as changed; an existing one only when a field or the
    // memo was edited.
    return mode_ < EditMode || fieldsChanged() || (memo_ != nullptr && memo_->document()->isModified());
}

void ManagerFrame::movePick()
{
    // Nothing moves if the store is refused or the pick is cancelled.
    if (pickButton_ == nullptr || !storeBeforeMove()) return;
    if (!pickWorking()) return;
    keepWorkingAsRead();
    ShowRecord();
    workingToDisplay();
    UpdateControls();
}

void ManagerFrame::move(int n)
{
    if (!storeBeforeMove()) return;
    // n is -1 for the previous record and 1 for the next.
    const std::uint8_t status = stepWorking(n);
    keepWorkingAsRead();
    ShowRecord();
    workingToDisplay();
    UpdateControls();
    // At an end the button for that direction is disabled, and a beep sounds only while the dialog
    // shows: move(1) answered with endReached disables next until the next storeBeforeMove
    // re-enables it.
    const bool atEnd = n < 0 ? status == operations::startReached : status == operations::endReached;
    if (atEnd) {
        if (shown_) QApplication::beep();
        (n < 0 ? prevButton_ : nextButton_)->setEnabled(false);
    }
}

void ManagerFrame::ResetWindow()
{
    // F4 leaves maximised or minimised first, then returns to the bounds kept when the dialog was
    // built.
    showNormal();
    shell::ApplyKeptBounds(*this, designBounds_);
}

QString ManagerFrame::helpTopic() const
{
    // Holding Ctrl asks for the window's topic instead of the field's.
    const bool ctrl = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    // A layout control with a table field gives a Table_<table>_<field> topic; otherwise
    // fieldTopics_ is searched for a control holding the focus.
    if (const ControlLayout* entry = fields_.entryOf(focusWidget()); entry != nullptr && entry->field.name != nullptr && !ctrl)
        return QString("Table_%1_%2").arg(form_.table, entry->field.name);
    if (QWidget* focus = focusWidget(); focus != nullptr && !ctrl)
        for (const auto& [control, field] : fieldTopics_)
            if (control == focus || control->isAncestorOf(focus)) return QString("Table_%1_%2").arg(form_.table, field);
    return form_.windowTopic;
}

void ManagerFrame::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Read already when the dialog was opened (runDialog).
    if (!std::exchange(readBeforeShow_, false)) readForShow();
    placeGrids();
    shown_ = true;
    focusAway_ = nullptr;
    UpdateControls();
}

void ManagerFrame::hideEvent(QHideEvent* event)
{
    // The exchange makes the release happen once per showing, however many hide events arrive.
    if (std::exchange(shown_, false)) releaseShown();
    QDialog::hideEvent(event);
}

void ManagerFrame::releaseShown()
{
    if (grids_.size() == 1) grids_.front()->releaseView();
    if (grids_.size() > 1 && currentTab_ >= 0) {
        // The page left is saved, for readForShow to restore the next time the dialog opens.
        shell::WriteNotebookPage(shell::settingsApp, shell::settingsApp, form_.formKey, currentTab_);
        grids_[static_cast<std::size_t>(currentTab_)]->releaseView();
    }
    releaseViews();
}

void ManagerFrame::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // grown is the window's size minus its design size and can be negative.
    const QSize grown = size() - (form_.formSize.isValid() ? form_.formSize : form_.panelSize);
    // Only a form without grids resizes its panel, and never below its design size.
    if (grids_.empty()) panel_->resize(form_.panelSize + grown.expandedTo(QSize(0, 0)));
    // The memo is anchored on every side: it grows with the window.
    if (memo_ != nullptr && grids_.empty())
        memo_->setGeometry(memoDesign_.adjusted(0, 0, std::max(grown.width(), -memoDesign_.width() / 2),
                                                std::max(grown.height(), -memoDesign_.height() / 2)));
    placeGrids();
}

void ManagerFrame::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
    case Qt::Key_F1:
        shell::ShowHelpTopic(helpTopic());
        return;
    case Qt::Key_F4:
        ResetWindow();
        return;
    case Qt::Key_F6:
        if (tabSet_ != nullptr && grids_.size() > 1) {
            const int count = static_cast<int>(grids_.size());
            // Shift+F6 steps back by adding count-1: with three tabs, from tab 0 it goes to
            // (0+2)%3 = 2. Setting the index emits currentChanged, which runs selectTab.
            const int step = modifiers.testFlag(Qt::ShiftModifier) ? count - 1 : 1;
            tabSet_->setCurrentIndex((tabSet_->currentIndex() + step) % count);
        }
        return;
    case Qt::Key_F7:
        if (!hasMoves()) return;
        // F7 moves in every mode, also where the buttons are hidden.
        common::guarded([this, modifiers] {
            // Shift+F7 moves back, Ctrl+F7 picks, and F7 alone moves forward.
            if (modifiers.testFlag(Qt::ShiftModifier))
                move(-1);
            else if (modifiers.testFlag(Qt::ControlModifier))
                movePick();
            else
                move(1);
        });
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool ManagerFrame::eventFilter(QObject* watched, QEvent* event)
{
    auto* watchedEdit = qobject_cast<QLineEdit*>(watched);
    // Only writable foreign-key edits of a dialog that may write are handled; every other event
    // goes straight to QDialog.
    if (watchedEdit != nullptr && editable_) {
        for (const ForeignLayout& entry : foreign_) {
            if (watchedEdit->objectName() != entry.edit || watchedEdit->isReadOnly()) continue;
            // F3 opens the edit's picker and is consumed.
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
                openPicker(entry.edit);
                return true;
            }
            // The focus that comes back to the edit when the window returns to
            // the front (after the picker it opened, or another window) or a
            // popup closes is no entry into it.
            if (event->type() == QEvent::FocusOut) {
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                // Only focus lost to another window or to a popup is remembered; any other reason
                // clears the mark.
                focusAway_ = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ? watchedEdit
                                                                                                     : nullptr;
            }
            if (event->type() == QEvent::FocusIn) {
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                const bool returning = focusAway_ == watchedEdit &&
                                       (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason);
                focusAway_ = nullptr;
                // A returning focus skips the open-on-entry below but still goes on to
                // QDialog::eventFilter.
                if (returning) continue;
            }
            // Queued: a modal picker must not start inside the focus change.
            if (event->type() == QEvent::FocusIn && entry.pickOnEnter && watchedEdit->text().trimmed().isEmpty() &&
                shown_ && !inShow_) {
                const char* editName = entry.edit;
                QMetaObject::invokeMethod(
                    this,
                    [this, editName] {
                        QLineEdit* target = edit(editName);
                        // The conditions are checked again when the queued call runs, since the
                        // focus, the text or the dialog's state may have changed in between.
                        if (editable_ && shown_ && target->hasFocus() && target->text().trimmed().isEmpty())
                            openPicker(editName);
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zintu::managers
