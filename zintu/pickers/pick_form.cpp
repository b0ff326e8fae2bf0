/*
 * Builds the shared widgets of a pick dialog: a resizable form holding a stack of pages, and one
 * page's fixed-height top panel over a stretching lower panel. The form applies its designed
 * bounds, then those stored under its form key, and writes them back when destroyed; F1 shows help
 * and F4 restores the designed bounds. The page places its controls by fixed pixels and follows
 * both panels' resizes.
 */
#include "zintu/pickers/pick_form.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "zintu/shell/help/help_window.h"
#include "zintu/shell/layouts/program_settings.h"
#include "zintu/shell/window_bounds/window_bounds.h"

namespace zintu::pickers {

namespace {
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
}  // namespace

TPickForm::TPickForm(const QString& caption, QString formKey, QString helpTopic)
    : FormKey(std::move(formKey)), HelpTopic(std::move(helpTopic))
{
    // Named as its form, so that a test and a reader of the window tree
    // tell the pickers apart.
    setObjectName(FormKey + "Form");
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(300, 200);
    setSizeGripEnabled(true);
    NB = new QStackedWidget(this);
    NB->setObjectName("NB");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(NB);
    // The designed bounds go on first, so that bounds stored under the form key, restored next,
    // win over them.
    DesignBounds = QRect(62, 69, 525, 385);
    shell::ApplyKeptBounds(*this, DesignBounds);
    shell::RestoreWindowBounds(*this, shell::settingsApp, shell::settingsApp, FormKey);
}

TPickForm::~TPickForm()
{
    // An exception leaving a destructor would end the program, so every failure of the write is
    // swallowed here.
    try {
        shell::StoreWindowBounds(*this, shell::settingsApp, shell::settingsApp, FormKey);
    } catch (...) {
        // Bounds that cannot be written are not worth losing the picks over.
    }
}

void TPickForm::ResetWindow()
{
    // Leaves the maximized or minimized state first, so that the designed bounds show on a normal
    // window.
    setWindowState(Qt::WindowNoState);
    shell::ApplyKeptBounds(*this, DesignBounds);
}

void TPickForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic(HelpTopic);
        return;
    }
    if (event->key() == Qt::Key_F4) {
        ResetWindow();
        return;
    }
    QDialog::keyPressEvent(event);
}

PickPanels::PickPanels(const PanelLayout& layout, QWidget* parent) : QWidget(parent)
{
    const QString& page = layout.name;
    setObjectName(page);
    const int contexts = static_cast<int>(layout.contextTitles.size());
    // The edit stands below the title rows: with two context keys it is at 24 + 16 * 2 = 56, with
    // none at 24.
    editTop_ = 24 + 16 * contexts;

    Panel1 = new QWidget(this);
    Panel1->setObjectName(page + "Panel1");
    // Tall enough for OK above Cancel even without title rows.
    Panel1->setFixedHeight(layout.topPanelHeight > 0 ? layout.topPanelHeight : contexts >= 2 ? editTop_ + 28 : 69);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(page + "Panel2");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Panel1);
    column->addWidget(Panel2, 1);

    for (int i = 0; i < contexts; ++i) {
        const QString key = i < static_cast<int>(layout.contextKeyNames.size()) ? layout.contextKeyNames[i] : QString();
        auto* title = new QLabel(layout.contextTitles[i], Panel1);
        title->setObjectName(page + key + "TitleLabel");
        title->setGeometry(8, 8 + 16 * i, 80, 16);
        auto* data = new QLabel(Panel1);
        data->setObjectName(page + key + "TitleData");
        data->setGeometry(92, 8 + 16 * i, 260, 16);
        data->setStyleSheet("color: navy;");
        // Plain text, so that a description holding markup shows as typed.
        data->setTextFormat(Qt::PlainText);
        TitleLabels.push_back(title);
        TitleData.push_back(data);
    }
    SearchLabel = new QLabel(layout.searchCaption, Panel1);
    SearchLabel->setObjectName(page + layout.searchKeyName + "IDLabel");
    SearchLabel->setGeometry(8, editTop_ - 16, 120, 16);
    SearchEdit = new QLineEdit(Panel1);
    SearchEdit->setObjectName(page + layout.searchKeyName + "IDEdit");
    SearchEdit->setGeometry(8, editTop_, 121, 22);
    SearchEdit->setMaxLength(80);
    // Typed keys are upper-case and at most 14 characters; a longer key the
    // dialog itself puts in (the last key) is kept whole.
    connect(SearchEdit, &QLineEdit::textEdited, SearchEdit, [edit = SearchEdit](const QString& text) {
        // Typing "abc" gives "ABC"; a text already upper-case and within 14 characters returns at
        // once. textEdited fires only on user edits, so the setText below does not call this
        // again.
        const QString upper = text.toUpper().left(14);
        if (upper == text) return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
    LocationLabel = new QLabel(Panel1);
    LocationLabel->setObjectName(page + "LocationLabel");
    LocationLabel->setGeometry(140, editTop_ + 4, 220, 16);
    LocationLabel->setStyleSheet("color: blue; font-style: italic; font-size: 7pt;");

    OKButton = new QPushButton("OK", Panel1);
    OKButton->setObjectName(page + "OKButton");
    OKButton->setDefault(true);
    AddButton = new QPushButton("&Add", Panel1);
    AddButton->setObjectName(page + "AddButton");
    AddButton->setToolTip(layout.addHint);
    AddButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    CancelButton = new QPushButton("Cancel", Panel1);
    CancelButton->setObjectName(page + "CancelButton");
    for (QPushButton* button : {OKButton, AddButton, CancelButton}) {
        button->resize(kButtonWidth, kButtonHeight);
        // With no button auto-default, Enter goes to OK, the default, whichever button has focus.
        button->setAutoDefault(false);
    }
    // The filter lets resizes of either panel move the buttons and the grid; placeButtons runs
    // once now for the starting width.
    Panel1->installEventFilter(this);
    Panel2->installEventFilter(this);
    placeButtons();
}

void PickPanels::setSearchShown(bool shown)
{
    SearchLabel->setVisible(shown);
    SearchEdit->setVisible(shown);
    // 140 clears the edit, which ends at 8 + 121 = 129.
    LocationLabel->move(shown ? 140 : 8, LocationLabel->y());
}

void PickPanels::placeGrid(QWidget* grid)
{
    grid_ = grid;
    grid_->setParent(Panel2);
    // Inset 8 pixels on every side; max keeps the size from going negative in a panel under 16
    // pixels.
    grid_->setGeometry(8, 8, std::max(0, Panel2->width() - 16), std::max(0, Panel2->height() - 16));
}

void PickPanels::placeButtons()
{
    // For a panel 400 wide, right is 400 - 8 - 75 = 317; Cancel sits at y 8 + 25 + 6 = 39 and Add
    // at x 317 - 8 - 75 = 234.
    const int right = Panel1->width() - 8 - kButtonWidth;
    OKButton->move(right, 8);
    CancelButton->move(right, 8 + kButtonHeight + 6);
    // With title rows Add shares Cancel's row; without, OK's.
    if (TitleLabels.empty())
        AddButton->move(right - 8 - kButtonWidth, 8);
    else
        AddButton->move(right - 8 - kButtonWidth, CancelButton->y());
}

bool PickPanels::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == Panel1) placeButtons();
        if (watched == Panel2 && grid_)
            grid_->setGeometry(8, 8, std::max(0, Panel2->width() - 16), std::max(0, Panel2->height() - 16));
    }
    // The event is never consumed here, so the panels still get their own resize handling.
    return QWidget::eventFilter(watched, event);
}

}  // namespace zintu::pickers
