#pragma once
// The main window: a notebook of three pages (Actions, Projects, Customers)
// above its tab set, the menus, the keys the window sees before its
// controls, the splash while the lookups load, and its bounds and page kept
// in the user's settings.
#include <memory>

#include <QMainWindow>
#include <QRect>

class QAction;
class QLabel;
class QPrinter;
class QStackedWidget;
class QTabBar;

namespace zintu::operations {
class Lookups;
class Operations;
}  // namespace zintu::operations

namespace zintu::shell {

class ActionsPage;
class CustomersGrid;
class CustomersPage;
struct ExchangeCommand;
class ProjectsGrid;
class ProjectsPage;
class TAboutForm;
class TList_Env;
class TPelk_Env;
class ZintuConfiguration;

// What the start-up makes before the main window, which the window uses
// for its whole life.
struct MainFormParts {
    const ZintuConfiguration& configuration;
    operations::Operations& operations;
    operations::Lookups& lookups;
    // The grid-state objects of the Customers, Projects and Actions grids.
    TList_Env& customersState;
    TList_Env& projectsState;
    TList_Env& actionsState;
    // The run's environment object; none: the defaults, and nothing to tell
    // of an import's end.
    TPelk_Env* environment = nullptr;
};

class TMainForm : public QMainWindow {
public:
    explicit TMainForm(MainFormParts parts, QWidget* parent = nullptr);  // FormCreate
    ~TMainForm() override;                                              // FormDestroy

    QStackedWidget* NB;
    QTabBar* NBTS;
    ActionsPage* Actions;
    ProjectsPage* Projects;
    CustomersPage* Customers;
    ProjectsGrid* ProjDG;
    CustomersGrid* CustDG;
    QLabel* ProjectsLocationLabel;
    QLabel* CustomersLocationLabel;
    QAction* ViewActionsItem;
    QAction* ViewProjectsItem;
    QAction* ViewCustomersItem;
    QAction* PrintSetup1;
    QAction* Print1;
    QAction* ExportHours1;
    QAction* ImportHours1;
    QAction* ExportProject1;
    QAction* ImportProjects1;

    bool Shown = false;
    bool ShownOnce = false;
    // Why the first showing failed (the lookups could not be read); empty
    // when it did not. The start then ends instead of running on with a
    // window that lacks its lookups.
    const std::string& StartFailure() const { return startFailure_; }
    bool Closing = false;
    bool ShiftDown = false;
    bool AltDown = false;
    bool CtrlDown = false;
    bool PostChanges = true;
    QRect DesignBounds;

    // The window shown while the lookups load (the About window).
    void setSplash(TAboutForm* splash) { splash_ = splash; }

    void RefreshCurrentPage();
    void RefreshProjects();
    void RefreshCustomers();
    void ResetWindow();
    void FormShow();
    void FormHide();

    // Selects a tab as the tab set does: the new page's views are taken and,
    // while shown, its rows loaded; then the old page's views are given back.
    // A page that fails leaves the window on the page it was on.
    void selectTab(int index);

    // While a long operation runs (the splash, exports, imports, reports),
    // the window neither closes nor starts another command.
    bool LongOperationRunning() const { return longOperations_ > 0; }
    class LongOperation {
    public:
        explicit LongOperation(TMainForm& form) : form_(form) { ++form_.longOperations_; }
        ~LongOperation() { --form_.longOperations_; }
        LongOperation(const LongOperation&) = delete;
        LongOperation& operator=(const LongOperation&) = delete;

    private:
        TMainForm& form_;
    };

    // The menu commands of the interchange files and of printing.
    void ExportHours1Click();
    void ImportHours1Click();
    void ExportProject1Click();
    void ImportProjects1Click();
    void PrintSetup1Click();
    void Print1Click();

    // The person whose hours the window counts and exports.
    std::string CurrentUser() const;

    // Handles one key as the window sees it before its controls: true when
    // it was the window's.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, QWidget* focus);
    bool FormKeyPress(const QString& text, QWidget* focus);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NBTSChange(int index);
    void NBTSClick(int index);
    // The View menu's item of a page; null for none.
    QAction* viewItem(int index) const;
    void buildMenus();
    void command(const std::function<void()>& work);
    void runExport(const ExchangeCommand& which);
    void runImport(const ExchangeCommand& which);

    MainFormParts parts_;
    TAboutForm* splash_ = nullptr;
    int currentTab_ = -1;
    int longOperations_ = 0;
    // The printer the reports use, as Print Setup left it; made on first use.
    std::unique_ptr<QPrinter> printer_;
    std::string startFailure_;
};

// Registers the program's own cursor "MAKEREL" as the screen's cursor 1.
void LoadCustomCursor();
// The cursor registered under a number; the arrow when none is.
QCursor ScreenCursor(int number);

// The main window's caption for the current user.
std::string MainCaption(std::string_view configUserID, std::string_view defaultPersonID);

}  // namespace zintu::shell

