#include "zintu/managers/manager_frame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>

#include "common/message_boxes.h"
#include "common/qt_text.h"
#include "platform/dialog_seam.h"
#include "zintu/shell/help_window.h"
#include "zintu/shell/layouts.h"
#include "zintu/shell/pelk_env.h"
#include "zintu/operations/templates.h"

namespace zintu::managers {

namespace {

const QString registryApp = QStringLiteral("Zintu");

bool canWrite() { return shell::AppEnv == nullptr || shell::AppEnv->CanWrite; }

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

QPushButton* pushButton(QWidget* panel, const char* name, const QString& caption, QRect bounds)
{
    auto* button = new QPushButton(caption, panel);
    button->setObjectName(name);
    button->setGeometry(bounds);
    return button;
}

}  // namespace

ManagerFrame::ManagerFrame(const FormSpec& form, const std::vector<ControlSpec>& controls,
                           const std::vector<ForeignSpec>& foreign, QWidget* parent)
    : QDialog(parent), form_(form), controls_(controls), foreign_(foreign)
{
    setWindowTitle(form.caption);
    setObjectName(form.formKey);
    panel_ = new QWidget(this);
    panel_->setObjectName("DAPanel");
    panel_->setGeometry(QRect(QPoint(0, 0), form.panelSize));

    if (form.titleCaption != nullptr) {
        auto* caption = new QLabel(form.titleCaption, panel_);
        caption->move(8, 8);
        caption->adjustSize();
        titleData_ = new QLabel(panel_);
        titleData_->setObjectName("DAProjIDTitleData");
        titleData_->setGeometry(8 + caption->width() + 6, 8, form.panelSize.width() - caption->width() - 22,
                                caption->height());
    }
    for (const ControlSpec& spec : controls_) {
        auto* label = new QLabel(QString(spec.label), panel_);
        label->adjustSize();
        label->move(spec.bounds.left() - label->width() - 6,
                    spec.bounds.top() + (spec.bounds.height() - label->height()) / 2);
        auto* edit = new QLineEdit(panel_);
        edit->setObjectName(spec.name);
        edit->setToolTip(spec.label);
        edit->setMaxLength(spec.length);
        edit->setGeometry(spec.bounds);
        edit->installEventFilter(this);
        if (spec.upperCase)
            connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& typed) {
                const QString upper = typed.toUpper();
                if (upper != typed) {
                    const int at = edit->cursorPosition();
                    edit->setText(upper);
                    edit->setCursorPosition(at);
                }
            });
    }
    for (const ForeignSpec& spec : foreign_) {
        auto* button = new QToolButton(panel_);
        button->setObjectName(spec.pickerName);
        button->setToolTip(spec.pickerHint);
        button->setText("...");
        button->setGeometry(spec.pickerBounds);
        button->setFocusPolicy(Qt::NoFocus);
        const char* editName = spec.edit;
        connect(button, &QToolButton::clicked, this, [this, editName] {
            if (editable_) openPicker(editName);
        });
        auto* label = new QLabel(panel_);
        label->setObjectName(spec.labelName);
        label->setGeometry(spec.labelBounds);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
        label->setPalette(palette);
        QLineEdit* foreignEdit = edit(spec.edit);
        connect(foreignEdit, &QLineEdit::textChanged, this, [this, editName] {
            if (inShow_) return;
            ReadControls();
            ShowForeign(editName);
        });
    }
    prevButton_ = moveButton(panel_, form.prevName, form.prevHint, form.prevBounds, Qt::LeftArrow);
    nextButton_ = moveButton(panel_, form.nextName, form.nextHint, form.nextBounds, Qt::RightArrow);
    connect(prevButton_, &QToolButton::clicked, this, &ManagerFrame::movePrev);
    connect(nextButton_, &QToolButton::clicked, this, &ManagerFrame::moveNext);

    okButton_ = pushButton(panel_, "DAOKButton", "OK", form.okBounds);
    deleteButton_ = pushButton(panel_, "DADeleteButton", "&Delete", form.deleteBounds);
    cancelButton_ = pushButton(panel_, "DACancelButton", "Cancel", form.cancelBounds);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &ManagerFrame::DAOKButtonClick);
    connect(deleteButton_, &QPushButton::clicked, this, &ManagerFrame::DADeleteButtonClick);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumSize(shell::minimumWindowWidth, shell::minimumWindowHeight);
    resize(form.panelSize);
    designBounds_ = geometry();
    int left = 0, top = 0, width = 0, height = 0;
    if (shell::ReadWindowBounds(registryApp, registryApp, form.formKey, left, top, width, height))
        setGeometry(left, top, width, height);
}

ManagerFrame::~ManagerFrame()
{
    const QRect bounds = geometry();
    shell::WriteWindowBounds(registryApp, registryApp, form_.formKey, bounds.left(), bounds.top(), bounds.width(),
                             bounds.height());
}

QLineEdit* ManagerFrame::edit(const char* name) const { return panel_->findChild<QLineEdit*>(name); }

QLabel* ManagerFrame::foreignLabel(const char* editName) const
{
    for (const ForeignSpec& spec : foreign_)
        if (std::string_view(spec.edit) == editName) return panel_->findChild<QLabel*>(spec.labelName);
    return nullptr;
}

QToolButton* ManagerFrame::picker(const char* editName) const
{
    for (const ForeignSpec& spec : foreign_)
        if (std::string_view(spec.edit) == editName) return panel_->findChild<QToolButton*>(spec.pickerName);
    return nullptr;
}

std::string ManagerFrame::text(const char* editName) const { return common::fromQt(edit(editName)->text()); }

void ManagerFrame::setText(const char* editName, std::string_view value) { edit(editName)->setText(common::toQt(value)); }

bool ManagerFrame::canDelete() const { return shell::AppEnv == nullptr || shell::AppEnv->CanDelete; }

bool ManagerFrame::runDialog(int mode, bool post)
{
    busy_ = true;
    mode_ = mode;
    SetEditable(post);
    const int result = platform::dialogs().runModal(*this);
    busy_ = false;
    return result == QDialog::Accepted;
}

void ManagerFrame::colourEdit(QLineEdit* edit, bool writable)
{
    edit->setReadOnly(!writable);
    edit->setFocusPolicy(writable ? Qt::StrongFocus : Qt::ClickFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, writable ? QApplication::palette().color(QPalette::Base)
                                              : QApplication::palette().color(QPalette::Button));
    edit->setPalette(palette);
}

void ManagerFrame::SetEditable(bool post)
{
    editable_ = post && canWrite();
    deleteButton_->setEnabled(canDelete() && editable_);
    for (const ControlSpec& spec : controls_) colourEdit(edit(spec.name), editable_);
    for (const ForeignSpec& spec : foreign_) picker(spec.edit)->setVisible(editable_);
}

void ManagerFrame::UpdateControls()
{
    okButton_->setFocus();
    if (!editable_) return;
    QLineEdit* key = edit(form_.keyEdit);
    QToolButton* keyPicker = picker(form_.keyEdit);
    const bool exists = mode_ >= EditMode;
    colourEdit(key, !exists);
    if (keyPicker != nullptr) keyPicker->setVisible(!exists);
    prevButton_->setVisible(exists);
    nextButton_->setVisible(exists);
    deleteButton_->setEnabled(exists && canDelete());
    if (exists) {
        prevButton_->setEnabled(true);
        nextButton_->setEnabled(true);
        if (form_.editModeFocus != nullptr) edit(form_.editModeFocus)->setFocus();
    } else {
        key->setFocus();
    }
}

bool ManagerFrame::refuse(const char* editName)
{
    QLineEdit* failing = edit(editName);
    const ControlSpec* spec = specOf(failing);
    common::ErrorBoxAt(x() + failing->x() - 60, y() + failing->y() + 27,
                       std::string("Invalid value: ") + (spec != nullptr ? spec->label : ""));
    failing->setFocus();
    return false;
}

bool ManagerFrame::refuseDuplicate()
{
    common::ErrorBoxAt(100, 100, "Duplicate ID");
    QLineEdit* key = edit(form_.keyEdit);
    if (key->isVisible() && !key->isReadOnly()) key->setFocus();
    return false;
}

void ManagerFrame::DAOKButtonClick()
{
    ReadControls();
    if (!ValidateKey()) return;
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
    if (!deleteButton_->isEnabled() || !editable_ || !canDelete()) return;
    ReadControls();
    const std::string question = std::string("Delete this ") + form_.thing + "?";
    if (!common::AskYesNoAt(deleteButton_->x() + x() - 80, deleteButton_->y() + y() - 18, question)) return;
    if (!eraseWorking()) return;
    mode_ = DeletedMode;
    accept();
}

bool ManagerFrame::SaveBeforeDetail()
{
    if (mode_ >= EditMode) return true;
    if (!editable_) return false;
    ReadControls();
    if (!ValidateKey()) return false;
    if (workingExists()) return refuseDuplicate();
    if (!storeWorking()) return false;
    workingToDisplay();
    mode_ = EditMode;
    UpdateControls();
    return true;
}

void ManagerFrame::move(int n)
{
    prevButton_->setEnabled(true);
    nextButton_->setEnabled(true);
    ReadControls();
    if (editable_) {
        if (mode_ < EditMode) {
            if (!SaveBeforeDetail()) return;
        } else if (!ValidateKey() || !storeWorking()) {
            return;
        }
    }
    const std::uint8_t status = stepWorking(n);
    ShowRecord();
    workingToDisplay();
    UpdateControls();
    const bool atEnd = n < 0 ? status == operations::startReached : status == operations::endReached;
    if (atEnd) {
        if (shown_) QApplication::beep();
        (n < 0 ? prevButton_ : nextButton_)->setEnabled(false);
    }
}

void ManagerFrame::ResetWindow()
{
    showNormal();
    setGeometry(designBounds_);
}

const ControlSpec* ManagerFrame::specOf(const QWidget* widget) const
{
    if (widget == nullptr) return nullptr;
    for (const ControlSpec& spec : controls_)
        if (widget->objectName() == spec.name) return &spec;
    return nullptr;
}

QString ManagerFrame::helpTopic() const
{
    const bool ctrl = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    if (const ControlSpec* spec = specOf(focusWidget()); spec != nullptr && !ctrl)
        return QString("Table_%1_%2").arg(form_.table, spec->field);
    return form_.windowTopic;
}

void ManagerFrame::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    useViews();
    ShowRecord();
    shown_ = true;
    UpdateControls();
}

void ManagerFrame::hideEvent(QHideEvent* event)
{
    if (shown_) {
        shown_ = false;
        releaseViews();
    }
    QDialog::hideEvent(event);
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
    case Qt::Key_F7:
        // Ctrl+F7 would open the manager's picker; managers without one do nothing.
        if (modifiers.testFlag(Qt::ShiftModifier))
            move(-1);
        else if (!modifiers.testFlag(Qt::ControlModifier))
            move(1);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool ManagerFrame::eventFilter(QObject* watched, QEvent* event)
{
    auto* watchedEdit = qobject_cast<QLineEdit*>(watched);
    if (watchedEdit != nullptr && editable_) {
        for (const ForeignSpec& spec : foreign_) {
            if (watchedEdit->objectName() != spec.edit || watchedEdit->isReadOnly()) continue;
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
                openPicker(spec.edit);
                return true;
            }
            // Queued: a modal picker must not start inside the focus change.
            if (event->type() == QEvent::FocusIn && watchedEdit->text().trimmed().isEmpty() && shown_ && !inShow_) {
                const char* editName = spec.edit;
                QMetaObject::invokeMethod(
                    this,
                    [this, editName] {
                        QLineEdit* target = edit(editName);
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
