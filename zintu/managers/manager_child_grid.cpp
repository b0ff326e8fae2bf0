#include "zintu/managers/manager_child_grid.h"

#include <map>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "zintu/managers/manager_frame.h"

namespace zintu::managers {

shell::TList_Env& childGridState(const QString& formKey, const QString& gridKey)
{
    static std::map<QString, std::unique_ptr<shell::TList_Env>> states;
    std::unique_ptr<shell::TList_Env>& state = states[formKey + "/" + gridKey];
    if (!state) state = std::make_unique<shell::TList_Env>();
    return *state;
}

ChildGrid::ChildGrid(ManagerFrame& frame, const ChildGridLayout& design) : QWidget(nullptr), frame_(frame), design_(design)
{
    setObjectName(QString(design.name) + "Page");
}

ChildGrid::~ChildGrid() = default;

void ChildGrid::setUpGrid(shell::GridRows& rows, shell::TList_Env& state)
{
    state_ = &state;
    const QString subject = design_.subject;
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
    const auto button = [&](const char* word, QToolButton*& to, void (ChildGrid::*road)()) {
        to = new QToolButton(this);
        to->setObjectName(name + word + "SB");
        to->setText(word);
        to->setToolTip(QString(word) + " " + subject);
        to->setFocusPolicy(Qt::NoFocus);
        top->addWidget(to);
        connect(to, &QToolButton::clicked, this, [this, road] { shell::guarded([this, road] { (this->*road)(); }); });
    };
    button("Add", add_, &ChildGrid::AddClick);
    button("Copy", copy_, &ChildGrid::CopyClick);
    button("Edit", edit_, &ChildGrid::EditClick);
    if (design_.find) button("Find", find_, &ChildGrid::FindClick);
    button("Delete", delete_, &ChildGrid::DeleteClick);
    top->addStretch(1);
    location_ = new QLabel("Rec 0 of 0", this);
    location_->setObjectName(name + "LocationLabel");
    top->addWidget(location_);
    layout->addLayout(top);

    grid_ = new shell::ListGrid(rows, state, frame_.objectName(), name, this);
    grid_->LocationLabel = location_;
    grid_->onDoubleClick = [this] { EditClick(); };
    grid_->onColumnsReset = [this] { frame_.UpdateControls(); };
    grid_->onResetWindow = [this] { frame_.ResetWindow(); };
    grid_->onPageEmptied = [this] { copyKeyToPosition(); };
    grid_->View->installEventFilter(this);
    layout->addWidget(grid_, 1);

    // The roads' popup items come first, then the grid's own.
    QMenu* popup = grid_->Popup;
    QAction* first = popup->actions().isEmpty() ? nullptr : popup->actions().first();
    const auto item = [&](const char* word, QToolButton* button) {
        if (button == nullptr) return static_cast<QAction*>(nullptr);
        auto* action = new QAction(QString("&") + word + " " + subject, popup);
        connect(action, &QAction::triggered, button, &QToolButton::click);
        popup->insertAction(first, action);
        return action;
    };
    editItems_.push_back(item("Add", add_));
    editItems_.push_back(item("Copy", copy_));
    editItems_.push_back(item("Edit", edit_));
    item("Find", find_);
    deleteItem_ = item("Delete", delete_);
    popup->insertSeparator(first);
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
    if (frame_.SaveBeforeDetail()) addRoad();
}

void ChildGrid::CopyClick()
{
    if (frame_.SaveBeforeDetail()) copyRoad();
}

void ChildGrid::EditClick()
{
    if (frame_.SaveBeforeDetail()) editRoad();
}

void ChildGrid::FindClick()
{
    if (frame_.SaveBeforeDetail()) findRoad();
}

void ChildGrid::DeleteClick()
{
    if (frame_.SaveBeforeDetail()) deleteRoad();
}

void ChildGrid::LoadPage()
{
    if (frameShown()) grid_->LoadPage();
    state_->Restart = false;
}

void ChildGrid::setEditable(bool editable, bool canDeleteRows)
{
    for (QToolButton* button : {add_, copy_, edit_}) button->setEnabled(editable);
    for (QAction* action : editItems_)
        if (action != nullptr) action->setEnabled(editable);
    delete_->setEnabled(editable && canDeleteRows);
    if (deleteItem_ != nullptr) deleteItem_->setEnabled(editable && canDeleteRows);
}

void ChildGrid::followDisplay()
{
    keyFromDisplay();
    state_->Restart = true;
}

bool ChildGrid::askDelete()
{
    const QPoint origin = delete_->mapToGlobal(QPoint(0, 0));
    return common::AskYesNoAt(origin.x() - 90, origin.y() - 10, delete_->toolTip().toStdString() + "?");
}

bool ChildGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_->View && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
            QToolButton* button = nullptr;
            switch (key->key()) {
            case Qt::Key_A: button = add_; break;
            case Qt::Key_C: button = copy_; break;
            case Qt::Key_E: button = edit_; break;
            case Qt::Key_F: button = find_; break;
            case Qt::Key_D: button = delete_; break;
            default: break;
            }
            // A letter acts only where its button is there and enabled.
            if (button != nullptr) {
                if (button->isEnabled() && !button->isHidden()) button->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zintu::managers
