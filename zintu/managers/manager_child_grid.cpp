/*
 * Implements the untyped half of a manager's child grid: a widget holding a caption, command
 * buttons, a location label and a list grid over rows supplied by the typed subclass. Every click
 * first asks the frame to save through SaveBeforeDetail, under a named retry, and runs its typed
 * road only if that succeeds. followDisplay sets the shared state's Restart flag and LoadPage
 * clears it. A grid's state is shared, per form key and grid name, by every instance of that form.
 */
#include "zintu/managers/manager_child_grid.h"

#include <map>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "zintu/managers/manager_frame.h"
#include "zintu/operations/checked_writes.h"

namespace zintu::managers {

shell::TList_Env& childGridState(const QString& formKey, const QString& gridKey)
{
    // The state is keyed as "formKey/gridKey", e.g. "BoxDwgDocMgrForm/TaskDocDG". It is made on
    // first request and kept for the run; since std::map never moves its nodes, returned
    // references stay valid.
    static std::map<QString, std::unique_ptr<shell::TList_Env>> states;
    std::unique_ptr<shell::TList_Env>& state = states[formKey + "/" + gridKey];
    if (!state) state = std::make_unique<shell::TList_Env>();
    return *state;
}

// Created without a parent; the frame places the widget.
ChildGrid::ChildGrid(ManagerFrame& frame, const ChildGridLayout& design) : QWidget(nullptr), frame_(frame), design_(design)
{
    setObjectName(QString(design.name) + "Page");
}

ChildGrid::~ChildGrid() = default;

// The typed subclass calls this once, after its rows exist. state_ is set here, so LoadPage and
// followDisplay need it to have run.
void ChildGrid::setUpGrid(shell::GridRows& rows, shell::TList_Env& state)
{
    state_ = &state;
    const QString name = design_.name;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);

    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    auto* caption = new QLabel(design_.caption, this);
    caption->setObjectName(name + "Label");
    top->addWidget(caption);
    top->addSpacing(12);
    grid_ = new shell::ListGrid(rows, state, frame_.objectName(), name, this);
    // The empty fourth slot is Find, filled below only when the layout asks for it.
    shell::GridCommands commands{[this] { AddClick(); }, [this] { CopyClick(); }, [this] { EditClick(); }, {},
                                 [this] { DeleteClick(); }};
    if (design_.find) commands.find = [this] { FindClick(); };
    commands_ = shell::AddGridCommandButtons(this, *top, *grid_, design_.subject, {name, false}, commands);
    top->addStretch(1);
    location_ = new QLabel("Rec 0 of 0", this);
    location_->setObjectName(name + "LocationLabel");
    top->addWidget(location_);
    layout->addLayout(top);

    grid_->LocationLabel = location_;
    grid_->onColumnsReset = [this] { frame_.UpdateControls(); };
    grid_->onResetWindow = [this] { frame_.ResetWindow(); };
    // Before each page loads, the key record's parent key goes into the position record, so the
    // page starts among this parent's rows.
    grid_->onPageLoading = [this] { copyKeyToPosition(); };
    // The filter catches letter keys on the view and hands them to the command buttons.
    grid_->View->installEventFilter(this);
    layout->addWidget(grid_, 1);
}

bool ChildGrid::hasGridFocus() const
{
    // The window's own focus widget: the one that has the focus whenever the
    // window is active.
    const QWidget* focus = window()->focusWidget();
    return focus != nullptr && (focus == grid_ || grid_->isAncestorOf(focus));
}

bool ChildGrid::frameEditable() const { return frame_.Editable(); }
bool ChildGrid::frameShown() const { return frame_.Shown(); }
bool ChildGrid::canDelete() const { return frame_.canDeleteRecords(); }

void ChildGrid::AddClick()
{
    // For Add, Copy and Delete, the retry name covers both the save and the road.
    const operations::RetryNamed retry(operations::retryAdd);
    if (frame_.SaveBeforeDetail()) addRoad();
}

void ChildGrid::CopyClick()
{
    const operations::RetryNamed retry(operations::retryCopy);
    if (frame_.SaveBeforeDetail()) copyRoad();
}

// Edit and Find store only a new record before them: what they read after
// it belongs to no write of theirs.
void ChildGrid::EditClick()
{
    {
        const operations::RetryNamed retry(operations::retryEdit);
        if (!frame_.SaveBeforeDetail()) return;
    }
    editRoad();
}

void ChildGrid::FindClick()
{
    {
        const operations::RetryNamed retry(operations::retryFind);
        if (!frame_.SaveBeforeDetail()) return;
    }
    findRoad();
}

void ChildGrid::DeleteClick()
{
    const operations::RetryNamed retry(operations::retryDelete);
    if (frame_.SaveBeforeDetail()) deleteRoad();
}

void ChildGrid::LoadPage()
{
    if (frameShown()) grid_->LoadPage();
    // Restart is cleared even when the dialog is hidden and no page was loaded.
    state_->Restart = false;
}

void ChildGrid::followDisplay()
{
    keyFromDisplay();
    state_->Restart = true;
}

bool ChildGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_->View && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Plain letters only: Enter and the shortcuts stay the dialog's.
        const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
        // Qt's key codes for A to Z equal the uppercase ASCII letters, so QChar receives 'A' to
        // 'Z'. The key is consumed only when runLetter handles it.
        if (plain && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z &&
            commands_.runLetter(QChar(static_cast<char16_t>(key->key()))))
            return true;
    }
    // Other events, and letters that run no command, go on to the view.
    return QWidget::eventFilter(watched, event);
}

}  // namespace zintu::managers
