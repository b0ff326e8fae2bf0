/*
 * Builds and runs the main window: a stacked notebook of Actions, Projects and Customers pages
 * driven by a bottom tab bar, the menus, and a key filter for the whole window. Selecting a page
 * first takes that page's database uses through the operations layer. It then loads the page's
 * rows while the window is shown, and only then gives back the old page's uses. Hiding the window
 * gives back the current page's uses and forgets the tab. Menu items, tab changes and most keys
 * run through command, which drops the work while a LongOperation is counted and otherwise runs it
 * guarded. The first showing preloads the lookups behind the About window used as a splash, and it
 * records any failure for the start-up to report.
 */
#include "zintu/shell/main_window/main_form.h"

#include <exception>
#include <map>

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QCursor>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "common/core/event_guard.h"
#include "common/core/message_boxes.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/datetime.h"
#include "pelk/strings.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/identifiers.h"
#include "zintu/operations/lookups.h"
#include "zintu/shell/forms/about_form.h"
#include "zintu/shell/main_window/actions_page.h"
#include "zintu/shell/env/configuration.h"
#include "zintu/shell/main_window/customers_grid.h"
#include "zintu/shell/main_window/exchange_commands.h"
#include "zintu/shell/layouts/grid_state.h"
#include "zintu/shell/help/help_window.h"
#include "zintu/shell/launcher/launcher.h"
#include "zintu/shell/layouts/program_settings.h"
#include "zintu/shell/env/pelk_env.h"
#include "zintu/shell/grids/projects_grid.h"
#include "zintu/shell/main_window/record_pages.h"
#include "zintu/shell/window_bounds/window_bounds.h"

namespace zintu::shell {

namespace {

// The settings section under which the window's bounds and its last page are kept.
const QString kForm = "MainForm";
// Tab numbers, matching the order in which the pages are added to NB and the tabs to NBTS.
constexpr int actionsTab = 0;
constexpr int projectsTab = 1;
constexpr int customersTab = 2;

// The registered cursors by number, made on first use and kept for the rest of the run.
std::map<int, QCursor>& screenCursors()
{
    static std::map<int, QCursor> cursors;
    return cursors;
}

// The splash's gauge is the About window's.
class AboutSplash : public operations::SplashGauge {
public:
    explicit AboutSplash(TAboutForm& form) : form_(form) {}
    bool Showing() const override { return form_.isVisible(); }
    void Start(std::int32_t maxValue) override
    {
        form_.Gauge->setMaximum(maxValue);
        form_.Gauge->setValue(0);
    }
    void Advance(std::int32_t by) override
    {
        // Clamped at the maximum: with a maximum of 10, a value of 9 advanced by 3 shows 10.
        // processEvents lets the gauge repaint while the loading holds the event loop.
        form_.Gauge->setValue(std::min(form_.Gauge->maximum(), form_.Gauge->value() + by));
        QApplication::processEvents();
    }

private:
    TAboutForm& form_;
};

// True only when both widgets exist and the grid is an ancestor of the focus widget.
bool insideGrid(QWidget* focus, QWidget* grid) { return focus != nullptr && grid != nullptr && grid->isAncestorOf(focus); }

}  // namespace

std::string MainCaption(std::string_view configUserID, std::string_view defaultPersonID)
{
    // A configured user that is not only dots or spaces names the caption, with a limit of 27.
    // Otherwise the default person does, with a limit of 15.
    if (!pelk::AllDotsOrSpaces(configUserID)) return std::string(pelk::cutTo("Zintu: " + pelk::Short(configUserID), 27));
    return std::string(pelk::cutTo("Zintu: " + pelk::Short(defaultPersonID), 15));
}

void LoadCustomCursor()
{
    // The cursor is drawn only once: a second call finds cursor 1 already registered and returns.
    if (screenCursors().count(1) != 0) return;
    // A small crosshair with a ring, drawn once.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(16, 2, 16, 30);
    painter.drawLine(2, 16, 30, 16);
    painter.drawEllipse(QPoint(16, 16), 7, 7);
    painter.end();
    // The hot spot is the centre, where the two lines cross.
    screenCursors()[1] = QCursor(picture, 16, 16);
}

QCursor ScreenCursor(int number)
{
    const auto found = screenCursors().find(number);
    return found != screenCursors().end() ? found->second : QCursor(Qt::ArrowCursor);
}

TMainForm::TMainForm(MainFormParts parts, QWidget* parent) : QMainWindow(parent), parts_(parts)
{
    setObjectName("MainForm");
    setWindowTitle("Pelk Work Manager Program");
    resize(693, 460);
    setMinimumSize(minimumWindowWidth, minimumWindowHeight);

    NB = new QStackedWidget(this);
    NB->setObjectName("NB");
    Actions = new ActionsPage(parts_.operations, parts_.lookups, parts_.configuration, parts_.environment,
                              parts_.actionsState, NB);
    // The bool is copied now, so a later change to the window's PostChanges does not reach the
    // page.
    Actions->PostChanges = PostChanges;
    Actions->onEveryoneClick = [this] { RefreshCurrentPage(); };
    // A change stored whose reading back met another user's write: once the
    // person has waited, the page shows it.
    common::SetReadAgain([this] { RefreshCurrentPage(); });
    Actions->ActivityDG->onResetWindow = [this] { ResetWindow(); };
    // Printing goes through command, so a page's print button does nothing while a long operation
    // runs.
    Actions->onPrint = [this] { command([this] { Print1Click(); }); };
    Projects = new ProjectsPage(parts_.operations, parts_.projectsState, NB);
    ProjDG = Projects->ProjDG;
    ProjectsLocationLabel = Projects->LocationLabel;
    Projects->onPrint = [this] { command([this] { Print1Click(); }); };
    Customers = new CustomersPage(parts_.operations, parts_.customersState, NB);
    CustDG = Customers->CustDG;
    CustomersLocationLabel = Customers->LocationLabel;
    for (RecordPage* page : {static_cast<RecordPage*>(Projects), static_cast<RecordPage*>(Customers)}) {
        page->PostChanges = PostChanges;
        // CanDelete comes from the run's environment, or from the defaults when there is none.
        page->CanDelete = EnvironmentOrDefaults(parts_.environment).CanDelete;
    }
    CustDG->onResetWindow = [this] { ResetWindow(); };
    ProjDG->onResetWindow = [this] { ResetWindow(); };
    NB->addWidget(Actions);
    NB->addWidget(Projects);
    NB->addWidget(Customers);

    NBTS = new QTabBar(this);
    NBTS->setObjectName("NBTS");
    NBTS->setShape(QTabBar::RoundedSouth);
    NBTS->setExpanding(false);
    for (const char* name : {"Actions", "Projects", "Customers"}) NBTS->addTab(name);
    NBTS->setCurrentIndex(-1);
    // Connected only after the tabs are added, so building the bar selects no page. Every later
    // index change, whether from a click or from code, runs selectTab as a command.
    connect(NBTS, &QTabBar::currentChanged, this, [this](int index) { command([this, index] { selectTab(index); }); });

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(NB, 1);
    layout->addWidget(NBTS);
    setCentralWidget(central);
    buildMenus();

    Actions->CanDelete = EnvironmentOrDefaults(parts_.environment).CanDelete;
    // Taken before the stored bounds are applied, so ResetWindow returns to the built size of 693
    // by 460, not the stored one.
    DesignBounds = KeptBounds(*this);
    RestoreWindowBounds(*this, settingsApp, settingsApp, kForm);
    LoadCustomCursor();
    // The filter sees the events of every object in the application; eventFilter keeps only the
    // key events of this window.
    qApp->installEventFilter(this);
}

TMainForm::~TMainForm()
{
    // Cleared first, so the read-again hook no longer points at this window.
    common::SetReadAgain({});
    qApp->removeEventFilter(this);
    // Closing stops resize events from refreshing during teardown. A window that is still visible
    // gives back its page's uses and stores its page through FormHide.
    Closing = true;
    if (isVisible()) FormHide();
    StoreWindowBounds(*this, settingsApp, settingsApp, kForm);
    parts_.lookups.UnloadLookups();
}

void TMainForm::buildMenus()
{
    // Each item's handler runs through command, so it is dropped while a long operation runs.
    const auto item = [this](QMenu* menu, const char* text, void (TMainForm::*handler)()) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this,
                [this, handler] { command([this, handler] { (this->*handler)(); }); });
        return action;
    };
    QMenu* file = menuBar()->addMenu("&File");
    PrintSetup1 = item(file, "Print Se&tup", &TMainForm::PrintSetup1Click);
    Print1 = item(file, "&Print", &TMainForm::Print1Click);
    connect(file->addAction("E&xit"), &QAction::triggered, this, [this] {
        // Exit is ignored during a long operation. Otherwise Closing is set before close, so no
        // resize refresh runs.
        if (LongOperationRunning()) return;
        Closing = true;
        close();
    });
    QMenu* view = menuBar()->addMenu("&View");
    ViewActionsItem = view->addAction("Actions");
    ViewProjectsItem = view->addAction("Projects");
    ViewCustomersItem = view->addAction("Customers");
    int tab = 0;
    for (QAction* item : {ViewActionsItem, ViewProjectsItem, ViewCustomersItem}) {
        item->setCheckable(true);
        // tab is copied for each item (0, 1, 2). The item's own check toggle is undone at once: it
        // stays checked only if its page is already current, and NBTSClick checks it once the page
        // is really taken.
        connect(item, &QAction::triggered, this, [this, item, tab] {
            item->setChecked(tab == currentTab_);
            command([this, tab] { NBTS->setCurrentIndex(tab); });
        });
        ++tab;
    }
    QMenu* tools = menuBar()->addMenu("&Tools");
    ExportHours1 = item(tools, "Export Hours...", &TMainForm::ExportHours1Click);
    ImportHours1 = item(tools, "Import Hours...", &TMainForm::ImportHours1Click);
    ExportProject1 = item(tools, "Export Project...", &TMainForm::ExportProject1Click);
    ImportProjects1 = item(tools, "Import Projects...", &TMainForm::ImportProjects1Click);
    QMenu* help = menuBar()->addMenu("&Help");
    // The help items bypass command, so they open even during a long operation.
    connect(help->addAction("&Contents"), &QAction::triggered, this, [] { ShowHelpTopic("Contents"); });
    connect(help->addAction("&Topic Search"), &QAction::triggered, this, [] {
        ShowHelpTopic("Contents");
        ShowHelpSearch();
    });
    connect(help->addAction("&About"), &QAction::triggered, this, [this] {
        command([this] {
            // About shows the splash window modally, and only when one was set.
            if (splash_ != nullptr) platform::dialogs().runModal(*splash_);
        });
    });
}

void TMainForm::command(const std::function<void()>& work)
{
    if (LongOperationRunning()) return;
    common::guarded(work);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Shown stays true across repeated show events, so a window that is already showing does
    // nothing more.
    if (Shown) return;
    if (ShownOnce) {
        // Later showings run as a command, like any user action.
        command([this] { FormShow(); });
        return;
    }
    // The first showing ends the start: what fails here is the start's
    // failure, which the program reports before it ends.
    try {
        FormShow();
    } catch (const std::exception& error) {
        startFailure_ = error.what();
    }
}

void TMainForm::FormShow()
{
    operations::Lookups::CheckVersion("1.0.0");
    {
        // Counted as a long operation, so commands and closing wait until the lookups are loaded.
        LongOperation running(*this);
        platform::dialogs().setBusyCursor(true);
        // Declared after running, so it is destroyed first. Its destructor hides the splash,
        // brings back its OK button and clears the busy cursor, whether the loading returns or
        // throws.
        struct Restore {
            TAboutForm* splash;
            ~Restore()
            {
                if (splash != nullptr) {
                    splash->hide();
                    splash->Gauge->hide();
                    splash->OKButton->show();
                }
                platform::dialogs().setBusyCursor(false);
            }
        } restore{splash_};
        if (splash_ != nullptr) {
            splash_->OKButton->hide();
            splash_->Gauge->show();
            splash_->show();
            // Lets the splash paint before the loading holds the event loop.
            QApplication::processEvents();
            AboutSplash gauge(*splash_);
            parts_.lookups.PreloadLookups(parts_.operations, &gauge);
        } else {
            parts_.lookups.PreloadLookups(parts_.operations);
        }
    }
    QApplication::processEvents();

    // The day stays what it was on a later showing.
    Actions->TitleRecord()->Rec.DateWorked = Actions->DayShown();
    // A day of only dots or spaces, or of all zeros, becomes today's date.
    if (pelk::AllDotsOrSpaces(Actions->DayShown()) || Actions->DayShown() == "00000000")
        Actions->TitleRecord()->Rec.DateWorked = pelk::DateStringYYYYMMDD();

    int page = 0;
    // A missing or out-of-range stored page falls back to Actions: a stored 5 gives 0.
    if (!ReadNotebookPage(settingsApp, settingsApp, kForm, page) || page < 0 || page > 2) page = 0;
    // Setting the index the bar already has emits no currentChanged, so that case calls selectTab
    // directly. Shown is still false here, so the page's uses are taken but its rows are not
    // loaded yet.
    if (NBTS->currentIndex() == page)
        selectTab(page);
    else
        NBTS->setCurrentIndex(page);

    for (TList_Env* state : {&parts_.customersState, &parts_.projectsState, &parts_.actionsState})
        state->ShownFlag = false;
    Shown = true;
    Actions->Shown = true;
    // Only a later showing refreshes at once; the first showing relies on the queued refresh
    // below.
    if (ShownOnce) RefreshCurrentPage();
    ShownOnce = true;

    // Without a system record the caption falls back on an empty person.
    const std::string_view defaultPerson = parts_.lookups.SystemRecord
                                               ? parts_.lookups.SystemRecord->Rec.DefaultPersonID.view()
                                               : std::string_view();
    setWindowTitle(platform::toQt(MainCaption(parts_.configuration.ConfigUserID().view(), defaultPerson)));
    // The platform may deliver no resize once the window is on the screen:
    // the first load is queued instead.
    QMetaObject::invokeMethod(this, [this] { command([this] { RefreshCurrentPage(); }); }, Qt::QueuedConnection);
}

void TMainForm::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    // Minimizing does not count as hiding: the page and its uses are kept.
    if (Shown && !isMinimized()) FormHide();
}

void TMainForm::FormHide()
{
    Shown = false;
    Actions->Shown = false;
    // When there is no current tab, page 0 is stored.
    WriteNotebookPage(settingsApp, settingsApp, kForm, currentTab_ < 0 ? 0 : currentTab_);
    // Gives back the current page's uses. Setting currentTab_ to -1 then makes the next selectTab
    // of the same page do its work instead of returning early.
    NBTSChange(currentTab_);
    currentTab_ = -1;
    // Blocked so that resetting the bar does not call selectTab.
    const QSignalBlocker block(NBTS);
    NBTS->setCurrentIndex(-1);
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Each resize while the window is shown reloads the current page, except while it is closing.
    if (!Closing && Shown) command([this] { RefreshCurrentPage(); });
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A close request during a long operation is refused.
    if (LongOperationRunning()) {
        event->ignore();
        return;
    }
    event->accept();
    // The help window is a window of its own: left open, it would keep the
    // program running after its main window is gone.
    CloseProgramHelp();
}

void TMainForm::RefreshProjects() { Projects->RefreshProjects(); }

void TMainForm::RefreshCustomers() { Customers->RefreshCustomers(); }

void TMainForm::RefreshCurrentPage()
{
    if (Shown && currentTab_ == customersTab) RefreshCustomers();
    if (Shown && currentTab_ == projectsTab) RefreshProjects();
    // Restart is set on the Actions state whatever the page, so Actions starts over when it is
    // next loaded.
    parts_.actionsState.Restart = true;
    if (Shown && currentTab_ == actionsTab) Actions->RefreshActions();
}

void TMainForm::ResetWindow()
{
    // showNormal comes first, so a maximized or minimized window takes the built bounds.
    showNormal();
    ApplyKeptBounds(*this, DesignBounds);
}

void TMainForm::selectTab(int index)
{
    // Reselecting the current page does nothing.
    if (index == currentTab_) return;
    const int before = currentTab_;
    try {
        // The new page is taken up before the old one lets go: a page that
        // cannot be read (another user holds the database) leaves the page
        // shown and every use as it was, and the next try starts afresh.
        NBTSClick(index);
    } catch (...) {
        // On failure the bar and the stack go back to the old page with signals blocked, so no
        // second selectTab runs. The error then passes on to the caller.
        const QSignalBlocker block(NBTS);
        NBTS->setCurrentIndex(before);
        if (before >= 0) NB->setCurrentIndex(before);
        throw;
    }
    // The old page is given back only after the new page has succeeded. When before is -1, nothing
    // is released.
    NBTSChange(before);
    currentTab_ = index;
    // When selectTab was called directly rather than from the bar, the bar is brought in line
    // without signalling again.
    if (NBTS->currentIndex() != index) {
        const QSignalBlocker block(NBTS);
        NBTS->setCurrentIndex(index);
    }
}

QAction* TMainForm::viewItem(int index) const
{
    switch (index) {
    case actionsTab:
        return ViewActionsItem;
    case projectsTab:
        return ViewProjectsItem;
    case customersTab:
        return ViewCustomersItem;
    default:
        return nullptr;
    }
}

void TMainForm::NBTSChange(int index)
{
    operations::Operations& ops = parts_.operations;
    // Released in the reverse order of NBTSClick's uses: the parents first, then the page's own
    // view.
    if (QAction* item = viewItem(index)) item->setChecked(false);
    switch (index) {
    case actionsTab:
        operations::ReleaseActionParents(ops);
        operations::ReleaseActionViaDateTime(ops);
        break;
    case projectsTab:
        operations::ReleaseProjParents(ops);
        operations::ReleaseProj(ops);
        break;
    case customersTab:
        operations::ReleaseCust(ops);
        break;
    default:
        break;
    }
}

void TMainForm::NBTSClick(int index)
{
    operations::Operations& ops = parts_.operations;
    if (index < 0) return;
    // All of the page's uses or none.
    const auto useWithParents = [&ops](void (*use)(operations::Operations&),
                                       void (*useParents)(operations::Operations&),
                                       void (*release)(operations::Operations&)) {
        use(ops);
        try {
            useParents(ops);
        } catch (...) {
            release(ops);
            throw;
        }
    };
    switch (index) {
    case actionsTab:
        useWithParents(operations::UseActionViaDateTime, operations::UseActionParents,
                       operations::ReleaseActionViaDateTime);
        break;
    case projectsTab:
        useWithParents(operations::UseProj, operations::UseProjParents, operations::ReleaseProj);
        break;
    case customersTab:
        // Customers has no parents to take.
        operations::UseCust(ops);
        break;
    default:
        return;
    }
    try {
        NB->setCurrentIndex(index);
        // index is 0 to 2 here, so viewItem returns a non-null item.
        viewItem(index)->setChecked(true);
        if (Shown && index == actionsTab) Actions->RefreshActions();
        if (Shown && index == projectsTab) RefreshProjects();
        if (Shown && index == customersTab) RefreshCustomers();
    } catch (...) {
        // A failed load gives back the uses just taken before the error passes on.
        NBTSChange(index);
        throw;
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys meant for this window, not for a dialog it opened.
    if (widget == nullptr || widget->window() != this) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The modifier flags follow every key press and release in the window; a release ends there.
    ShiftDown = key->modifiers().testFlag(Qt::ShiftModifier);
    AltDown = key->modifiers().testFlag(Qt::AltModifier);
    CtrlDown = key->modifiers().testFlag(Qt::ControlModifier);
    if (event->type() == QEvent::KeyRelease) return false;
    QWidget* focus = QApplication::focusWidget();
    // Without a focus widget, the widget the key was sent to takes its place.
    if (focus == nullptr) focus = widget;
    if (FormKeyDown(key->key(), key->modifiers(), focus)) return true;
    return FormKeyPress(key->text(), focus);
}

bool TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, QWidget*)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_F1:
        // F1 and F4 run outside command, so they work even during a long operation.
        ShowHelpTopic("Window_Main");
        return true;
    case Qt::Key_F4:
        ResetWindow();
        return true;
    case Qt::Key_F6:
    // Shift+Tab shares the F6 case but is passed on unhandled, so controls keep their backward
    // tab.
    case Qt::Key_Backtab:
        if (key == Qt::Key_Backtab) return false;
        command([this, shift] {
            const int count = NBTS->count();
            const int now = currentTab_ < 0 ? 0 : currentTab_;
            // No current tab counts as 0. With three tabs, on tab 2 F6 goes to (2+1)%3 = 0, and on
            // tab 0 Shift+F6 goes to (0+3-1)%3 = 2.
            NBTS->setCurrentIndex(shift ? (now + count - 1) % count : (now + 1) % count);
        });
        return true;
    case Qt::Key_F7:
        command([this, shift, ctrl] {
            // Ctrl+F7 picks a day, Shift+F7 goes to the previous day, and F7 alone goes to the
            // next day.
            if (ctrl)
                Actions->ActivityDGPickTitleDateWorkedSBClick();
            else if (shift)
                Actions->ActivityDGPrevTitleDateWorkedSBClick();
            else
                Actions->ActivityDGNextTitleDateWorkedSBClick();
        });
        return true;
    default:
        return false;
    }
}

bool TMainForm::FormKeyPress(const QString& text, QWidget* focus)
{
    // Only keys that give exactly one character count.
    if (text.size() != 1) return false;
    const QChar c = text.at(0);
    // Letters go to the grid that has the focus; there any other character
    // is taken and does nothing.
    const std::pair<const PageBar*, QWidget*> grids[] = {
        {Projects, ProjDG}, {Customers, CustDG}, {Actions, Actions->ActivityDG}};
    // The first grid that holds the focus takes the letter. The key is consumed even when command
    // drops the work.
    for (const auto& [bar, grid] : grids) {
        if (!insideGrid(focus, grid)) continue;
        command([bar, c] { bar->gridCommands.runLetter(c); });
        return true;
    }
    return false;
}

std::string TMainForm::CurrentUser() const
{
    return operations::CurrentPersonID(parts_.configuration.ConfigUserID().view(), parts_.lookups);
}

void TMainForm::runExport(const ExchangeCommand& which)
{
    // The export counts as a long operation until it returns.
    LongOperation running(*this);
    const operations::InterchangeEnv env{parts_.operations, std::string(parts_.configuration.ExeDir().view()),
                                         CurrentUser()};
    // The export is given the Projects grid's window key.
    RunExportCommand(which, env, ProjDG->WindowKey());
}

void TMainForm::runImport(const ExchangeCommand& which)
{
    LongOperation running(*this);
    const operations::InterchangeEnv env{parts_.operations, std::string(parts_.configuration.ExeDir().view()),
                                         CurrentUser()};
    // When RunImportCommand returns false, nothing is refreshed and the busy flag is left as it
    // is.
    if (!RunImportCommand(which, env)) return;
    RefreshCurrentPage();
    // Without an environment object there is no busy flag to clear.
    if (parts_.environment != nullptr) parts_.environment->SetBusy(false);
}

void TMainForm::ExportHours1Click() { runExport(ExportHoursCommand); }

void TMainForm::ExportProject1Click() { runExport(ExportProjectCommand); }

void TMainForm::ImportHours1Click() { runImport(ImportHoursCommand); }

void TMainForm::ImportProjects1Click() { runImport(ImportProjectsCommand); }

void TMainForm::PrintSetup1Click()
{
    // The printer is made once, from the stored choice; a stored PDF file wins over a stored
    // printer name.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>();
        const PrinterChoice stored = StoredPrinterChoice();
        if (!stored.pdfFile.isEmpty()) {
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setOutputFileName(stored.pdfFile);
        } else if (!stored.name.isEmpty()) {
            printer_->setPrinterName(stored.name);
        }
    }
    QPrintDialog dialog(printer_.get());
    dialog.setObjectName("PrinterSetupDialog");
    // A setup, not a print: nothing is printed on its OK.
    dialog.setWindowTitle("Print Setup");
    // The OK button is relabelled only when the dialog has a button box with one.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText("OK");
    // Whatever the answer, the printer now selected is the one kept.
    platform::dialogs().runModal(dialog);
    PrinterChoice chosen;
    // PDF output with a file name is kept as a file. Anything else is kept as the printer's name,
    // which may be empty.
    if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
        chosen.pdfFile = printer_->outputFileName();
    else
        chosen.name = printer_->printerName();
    StorePrinterChoice(chosen);
    if (!chosen.pdfFile.isEmpty())
        common::InfoBoxAt(100, 100,
                          common::BoxText("Now printing reports to the file ")
                              .name(platform::pathFromQt(chosen.pdfFile))
                              .add("."));
    else if (chosen.name.isEmpty())
        common::InfoBoxAt(100, 100, "No printer is chosen for reports.");
    else
        common::InfoBoxAt(100, 100,
                          common::BoxText("Now using printer ").name(chosen.name.toStdString()).add(" for reports."));
}

void TMainForm::Print1Click() { AppLauncher().ShowBoxRepMgrForm(); }

}  // namespace zintu::shell
