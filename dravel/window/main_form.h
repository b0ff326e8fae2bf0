#pragma once
// The maintenance program's one window: the 23 tables of the data
// directory with their state, selection by Space, double click and the
// select buttons, and the five commands run over the selected tables with a
// gauge, the table being worked on, and an Abort button.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QMainWindow>

#include "common/core/configuration.h"
#include "common/core/other_user.h"
#include "dravel/operations/operations.h"
#include "dravel/operations/password.h"
#include "dravel/window/table_list.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace zintu::common {
class TPickDirForm;
}

namespace zintu::dravel {

class TAboutForm;
class TPasswordForm;
class TableGrid;
class TableListModel;

enum class Command { Rebuild, Create, Export, Import, Restructure };

class TMainForm : public QMainWindow, private WorkMonitor {
public:
    struct Options {
        // How long the splash stays at start, in hundredths of a second.
        int splashHundredths = 300;
    };

    TMainForm(common::Configuration& configuration, MaintenancePassword& password);
    TMainForm(common::Configuration& configuration, MaintenancePassword& password, Options options);
    ~TMainForm() override;

    // Controls.
    QWidget* Panel1;
    QToolButton* SelectPathSB;
    QToolButton* SelectAllSB;
    QToolButton* UnselectAllSB;
    QLabel* Label1;
    QLabel* CurPathLabel;
    QProgressBar* Gauge;
    QLabel* LocationLabel;
    QPushButton* RestructureButton;
    QPushButton* ImportButton;
    QPushButton* ExportButton;
    QPushButton* RebuildButton;
    QPushButton* CreateButton;
    QPushButton* CloseButton;
    QPushButton* AbortButton;
    TableGrid* DG;
    TableListModel* Model;

    // Menu commands.
    QAction* SelectPath1;
    QAction* ExportData1;
    QAction* ImportData1;
    QAction* Restructure1;
    QAction* RebuildIndexes1;
    QAction* CreateRecreateTables1;
    QAction* Exit1;
    QAction* SelectAll1;
    QAction* ClearSelections1;
    QAction* About1;

    // The other forms of the program, made with the window.
    TAboutForm* AboutForm;
    TPasswordForm* PasswordForm;
    common::TPickDirForm* PickDirForm;

    // State.
    TTableNode* TableRing() const { return tableRing_.anchor(); }
    bool Idle = false;
    std::string ProcessName;
    int FirstRow = 1;
    TableOperations& operations() { return operations_; }
    // True from the start of a run's work to its end box; a second run or a
    // close is refused meanwhile.
    bool running() const { return running_; }

    // Window methods.
    void SetIdle(bool idle);
    void ShowTablePosition();
    void CheckAllTables();
    void FormShow();

    // Event handlers.
    void DGClick();
    void DGDblClick();
    void DGKeyPressBlank();
    void SelectAllSBClick();
    void UnselectAllSBClick();
    void SelectPathSBClick();
    void RebuildButtonClick() { RunCommand(Command::Rebuild); }
    void CreateButtonClick() { RunCommand(Command::Create); }
    void ExportButtonClick() { RunCommand(Command::Export); }
    void ImportButtonClick() { RunCommand(Command::Import); }
    void RestructureButtonClick() { RunCommand(Command::Restructure); }
    void AbortButtonClick();
    void CloseButtonClick();
    void About1Click();

    void RunCommand(Command command);

    // The grid's current row as the position label counts it (1 = first table).
    int currentGridRow() const;

    // The data directory as the path label shows it, whole (the label itself
    // leaves out its middle when the window is too narrow).
    const QString& currentPath() const { return currentPath_; }

    // The gauge's steps for one table: it moves within a table as its work
    // goes on, and stands at a multiple of this after each table.
    static constexpr int GaugeStepsPerTable = 1000;
    // The least time between two runs of window events inside the work.
    static constexpr int EventIntervalMs = 40;

    // Shown in the position label while another user of the data directory
    // keeps a run waiting (the label is narrow: its hint says it whole).
    static constexpr const char* WaitingText = "Waiting for another user";
    static constexpr const char* WaitingHint = common::WaitingForOtherUser;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenus();
    void setColumnWidths();
    void FormResize();
    void applyControlStates();
    // False when the table's work stopped short by itself (see
    // TableOperations): nothing of it was done.
    bool runOperations(Command command, TTableNode& entry);
    // The state of a table whose work ended, read with no poll: an Abort
    // confirmed no longer stops it. A table it cannot read shows "???".
    void readStateAfterRun(TTableNode& entry);
    void setCurrentPath(const QString& path);
    void showCurrentPath();
    // The run's table work polls these (WorkMonitor): window events run at
    // short intervals, and an Abort confirmed meanwhile stops the work.
    bool keepGoing() override;
    bool keepWaiting() override;
    void progress(std::int64_t done, std::int64_t total) override;
    void letEventsRun(bool now);

    common::Configuration& configuration_;
    MaintenancePassword& password_;
    Options options_;
    dravel::TableRing tableRing_;
    TableOperations operations_;
    bool running_ = false;
    bool shown_ = false;
    QString currentPath_;
    QString workLabel_;         // the label of the table being worked on
    bool waitingShown_ = false;
    TTableNode* workingOn_ = nullptr;     // the table whose work runs now
    TTableNode* abortAskedIn_ = nullptr;  // the table whose work an Abort's Yes came in
    int tablesDone_ = 0;        // in the run going on
    std::int64_t lastEvents_ = 0;  // when window events last ran, in ms
};

}  // namespace zintu::dravel
