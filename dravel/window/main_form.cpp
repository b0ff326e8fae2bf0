#include "dravel/window/main_form.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/core/event_guard.h"
#include "common/core/message_boxes.h"
#include "common/gui/pick_dir_form.h"
#include "platform/qt_text/qt_text.h"
#include "dravel/window/about_form.h"
#include "dravel/window/password_form.h"
#include "dravel/window/table_grid.h"
#include "pelk/text.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "platform/table/statement_watch.h"

namespace zintu::dravel {

namespace {

// Every box of this program stands at 100, 100, an error that escapes a
// handler too.
constexpr platform::ScreenPoint errorBoxAt{100, 100};

struct CommandText {
    const char* confirmation;  // nullptr: no question and no password
    const char* processName;
    const char* labelPrefix;
    const char* processWord;
};

const CommandText& textOf(Command command)
{
    static const CommandText texts[] = {
        {nullptr, "Index Rebuild process", "Rebuilding ", "Rebuild Process"},
        {"Create/Recreate the selected tables?", "Table Create process", "Creating ", "Table Creation Process"},
        {nullptr, "Data Export process", "Exporting ", "Data Export Process"},
        {nullptr, "Data Import process", "Importing ", "Data Import Process"},
        {"Restructure the selected tables?", "Table Create process", "Restructuring ", "Table Restructure Process"},
    };
    return texts[static_cast<int>(command)];
}

void processPendingMessages() { QCoreApplication::processEvents(); }

QString trimmedName(const TTableNode& node)
{
    std::string_view name = node.name.view();
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return platform::toQt(name);
}

// Small pictures for the speed buttons, drawn so no image file is needed.
QIcon folderIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 96, 0));
    painter.setBrush(QColor(240, 200, 80));
    painter.drawRect(1, 4, 13, 9);
    painter.drawRect(1, 2, 5, 2);
    return QIcon(pixmap);
}

QIcon markIcon(const QColor& fill)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (int row = 0; row < 3; ++row) {
        painter.setPen(Qt::white);
        painter.setBrush(fill);
        painter.drawRect(2, 1 + row * 5, 5, 4);
        painter.setPen(Qt::black);
        painter.drawLine(9, 3 + row * 5, 14, 3 + row * 5);
    }
    return QIcon(pixmap);
}

}  // namespace

TMainForm::TMainForm(common::Configuration& configuration, MaintenancePassword& password)
    : TMainForm(configuration, password, Options{})
{
}

TMainForm::TMainForm(common::Configuration& configuration, MaintenancePassword& password, Options options)
    : configuration_(configuration),
      password_(password),
      options_(options),
      operations_(configuration.ShareDir().view())
{
    setObjectName("MainForm");
    setWindowTitle("Table Recovery Program");
    setWindowIcon(QIcon(programIcon()));
    move(16, 33);
    resize(599, 300);

    createControls();
    createMenus();

    // FormCreate.
    operations_.YesToAll = false;
    ProcessName = "this process";
    SetIdle(true);
    FirstRow = 1;
    setColumnWidths();

    // The program's other forms, in the order the program makes them.
    PickDirForm = new common::TPickDirForm(this);
    AboutForm = new TAboutForm(configuration_, this);
    PasswordForm = new TPasswordForm(password_, this);
}

TMainForm::~TMainForm() = default;

void TMainForm::createControls()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(central);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(61);
    Panel1->installEventFilter(this);
    layout->addWidget(Panel1);

    auto speedButton = [this](const char* name, const char* hint, int left, int top, const QIcon& icon) {
        auto* button = new QToolButton(Panel1);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setIcon(icon);
        button->setAutoRaise(true);
        button->setGeometry(left, top, 25, 25);
        return button;
    };
    SelectPathSB = speedButton("SelectPathSB", "Select Path", 4, 4, folderIcon());
    SelectAllSB = speedButton("SelectAllSB", "Select All", 4, 32, markIcon(Qt::red));
    UnselectAllSB = speedButton("UnselectAllSB", "Clear Selections", 28, 32, markIcon(QColor(192, 192, 192)));

    Label1 = new QLabel("Current Path:", Panel1);
    Label1->setObjectName("Label1");
    Label1->move(32, 4);
    Label1->adjustSize();

    CurPathLabel = new QLabel(Panel1);
    CurPathLabel->setObjectName("CurPathLabel");
    CurPathLabel->setTextFormat(Qt::PlainText);
    QFont bold = CurPathLabel->font();
    bold.setBold(true);
    CurPathLabel->setFont(bold);
    QPalette navy = CurPathLabel->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    CurPathLabel->setPalette(navy);
    CurPathLabel->setGeometry(120, 4, 200, 16);

    Gauge = new QProgressBar(Panel1);
    Gauge->setObjectName("Gauge");
    Gauge->setGeometry(32, 20, 277, 9);
    Gauge->setTextVisible(false);
    Gauge->setStyleSheet("QProgressBar { border: 1px solid gray; background: white; }"
                         "QProgressBar::chunk { background: maroon; }");
    Gauge->hide();

    LocationLabel = new QLabel(Panel1);
    LocationLabel->setObjectName("LocationLabel");
    LocationLabel->setTextFormat(Qt::PlainText);
    QFont italic = LocationLabel->font();
    italic.setItalic(true);
    LocationLabel->setFont(italic);
    QPalette blue = LocationLabel->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    LocationLabel->setPalette(blue);
    LocationLabel->setGeometry(56, 44, 260, 16);

    auto button = [this](const char* name, const char* text, const char* hint, int top, int width) {
        auto* pushButton = new QPushButton(text, Panel1);
        pushButton->setObjectName(name);
        pushButton->setToolTip(hint);
        pushButton->setAutoDefault(false);
        pushButton->setGeometry(0, top, width, 25);
        return pushButton;
    };
    RestructureButton = button("RestructureButton", "Re&structure", "Restructure Existing Table", 32, 109);
    ImportButton = button("ImportButton", "&Import", "Import records from ASCII, comma delimited file", 32, 89);
    ExportButton = button("ExportButton", "&Export", "Export to ASCII comma delimted file", 4, 89);
    RebuildButton = button("RebuildButton", "&Rebuild", "Rebuild Indexes for selected tables", 4, 89);
    CreateButton = button("CreateButton", "Cre&ate", "Create/Recreate selected tables", 32, 89);
    CloseButton = button("CloseButton", "&Close", "Close (exit) this program.", 4, 89);
    AbortButton = button("AbortButton", "Abort", "Abort this process", 32, 89);
    AbortButton->hide();

    DG = new TableGrid(central);
    QFont gridFont = DG->font();
    gridFont.setPointSize(8);
    DG->setFont(gridFont);
    Model = new TableListModel(TableRing(), DG);
    DG->setModel(Model);
    layout->addWidget(DG, 1);
    setCentralWidget(central);

    const std::pair<QAbstractButton*, void (TMainForm::*)()> buttons[] = {
        {SelectPathSB, &TMainForm::SelectPathSBClick},
        {SelectAllSB, &TMainForm::SelectAllSBClick},
        {UnselectAllSB, &TMainForm::UnselectAllSBClick},
        {RebuildButton, &TMainForm::RebuildButtonClick},
        {CreateButton, &TMainForm::CreateButtonClick},
        {ExportButton, &TMainForm::ExportButtonClick},
        {ImportButton, &TMainForm::ImportButtonClick},
        {RestructureButton, &TMainForm::RestructureButtonClick},
        {AbortButton, &TMainForm::AbortButtonClick},
        {CloseButton, &TMainForm::CloseButtonClick},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QAbstractButton::clicked, this, common::guardedSlot(this, handler, errorBoxAt));
    connect(DG, &QTableView::clicked, this, common::guardedSlot(this, &TMainForm::DGClick, errorBoxAt));
    DG->onDoubleClick = common::guardedSlot(this, &TMainForm::DGDblClick, errorBoxAt);
    DG->onBlank = common::guardedSlot(this, &TMainForm::DGKeyPressBlank, errorBoxAt);
    DG->afterKey = [this] { ShowTablePosition(); };
}

void TMainForm::createMenus()
{
    auto command = [this](QMenu* menu, const char* name, const char* text, std::function<void()> handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [handler] { common::guarded(handler, errorBoxAt); });
        return action;
    };
    QMenu* file = menuBar()->addMenu("&File");
    SelectPath1 = command(file, "SelectPath1", "&Select Path", [this] { SelectPathSBClick(); });
    ExportData1 = command(file, "ExportData1", "&Export Data", [this] { ExportButtonClick(); });
    ImportData1 = command(file, "ImportData1", "&Import Data", [this] { ImportButtonClick(); });
    Restructure1 = command(file, "Restructure1", "Re&structure", [this] { RestructureButtonClick(); });
    RebuildIndexes1 = command(file, "RebuildIndexes1", "&Rebuild Indexes", [this] { RebuildButtonClick(); });
    CreateRecreateTables1 =
        command(file, "CreateRecreateTables1", "&Create/Recreate Tables", [this] { CreateButtonClick(); });
    file->addSeparator();
    Exit1 = command(file, "Exit1", "E&xit", [this] { CloseButtonClick(); });
    QMenu* select = menuBar()->addMenu("&Select");
    SelectAll1 = command(select, "SelectAll1", "Select &All", [this] { SelectAllSBClick(); });
    ClearSelections1 = command(select, "ClearSelections1", "&Clear Selections", [this] { UnselectAllSBClick(); });
    QMenu* help = menuBar()->addMenu("&Help");
    About1 = command(help, "About1", "&About", [this] { About1Click(); });
}

void TMainForm::setColumnWidths()
{
    const QFontMetrics metrics(DG->font());
    auto widest = [&](const QString& a, const QString& b) {
        return std::max(metrics.horizontalAdvance(a), metrics.horizontalAdvance(b));
    };
    auto digits = [](int n) {
        QString text;
        for (int i = 0; i < n; ++i) text += QChar('0' + i % 10);
        return text;
    };
    QHeaderView* header = DG->horizontalHeader();
    header->resizeSection(0, 34);
    header->resizeSection(1, widest(digits(8), "Table Name  "));
    header->resizeSection(2, widest(digits(22), "Description  "));
    header->resizeSection(3, std::max(metrics.horizontalAdvance("Table  "), 20));
    header->resizeSection(4, std::max(metrics.horizontalAdvance("Index  "), 20));
    header->resizeSection(5, std::max(metrics.horizontalAdvance("Record Count "), 20));
    header->resizeSection(6, widest(digits(19), "Last Used  "));
}

void TMainForm::SetIdle(bool idle)
{
    if (idle == Idle) return;
    Idle = idle;
    applyControlStates();
}

void TMainForm::applyControlStates()
{
    // Controls stay off until a run's loop has ended, even after its Abort
    // was confirmed, so no second run starts inside the first.
    const bool enabled = Idle && !running_;
    for (QWidget* control : std::initializer_list<QWidget*>{SelectAllSB, UnselectAllSB, SelectPathSB, CreateButton,
                                                            RebuildButton, RestructureButton, ExportButton,
                                                            ImportButton, CloseButton, DG})
        control->setEnabled(enabled);
    for (QAction* action : {SelectPath1, ExportData1, ImportData1, Restructure1, RebuildIndexes1,
                            CreateRecreateTables1, Exit1, SelectAll1, ClearSelections1})
        action->setEnabled(enabled);
    AbortButton->setVisible(!Idle);
    AbortButton->raise();
}

int TMainForm::currentGridRow() const
{
    const QModelIndex current = DG->currentIndex();
    return current.isValid() ? current.row() + FirstRow : FirstRow;
}

void TMainForm::ShowTablePosition()
{
    LocationLabel->setText("Table " + withCommas(currentGridRow()) + " of " + withCommas(Model->rowCount()));
}

void TMainForm::CheckAllTables()
{
    // A table whose state cannot be read shows "???" and the others are
    // still read.
    std::string failure;
    for (TTableNode* node = TableRing()->next; node != TableRing(); node = node->next) {
        try {
            operations_.CheckTableStatus(*node);
        } catch (const std::exception& error) {
            node->recordCount = -1;
            if (failure.empty()) failure = error.what();
        }
    }
    Model->refresh();
    DG->viewport()->update();
    // One box for the whole list, naming the file, or a damaged file would
    // look like an empty directory.
    if (!failure.empty())
        common::ErrorBoxAt(100, 100,
                           common::BoxText("The tables in ")
                               .name(operations_.dataDirectory() + std::string(platform::Database::fileName))
                               .add(" cannot be read:|")
                               .addNaming(failure, operations_.dataDirectory()));
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    common::guarded([this] { FormShow(); }, errorBoxAt);
}

void TMainForm::FormShow()
{
    QElapsedTimer started;
    started.start();

    AboutForm->OKButton->hide();
    AboutForm->Gauge->show();
    AboutForm->show();
    AboutForm->raise();
    processPendingMessages();
    AboutForm->repaint();

    struct HideSplash {
        TAboutForm* about;
        ~HideSplash()
        {
            about->hide();
            about->Gauge->hide();
            about->OKButton->show();
        }
    } hideSplash{AboutForm};

    setCurrentPath(platform::pathToQt(operations_.dataDirectory()));
    CheckAllTables();
    DG->setCurrentIndex(Model->index(0, 1));
    DG->setFocus();

    // The splash stays a moment even when the checks were quick; the wait
    // handles no messages, as the start-up is not finished.
    const qint64 remaining = qint64(options_.splashHundredths) * 10 - started.elapsed();
    if (remaining > 0) QThread::msleep(static_cast<unsigned long>(remaining));
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The panel gets its width from the layout after the window's resize.
    if (watched == Panel1 && event->type() == QEvent::Resize) FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::FormResize()
{
    const int panelWidth = Panel1->width();
    CloseButton->move(panelWidth - CloseButton->width() - 5, CloseButton->y());
    AbortButton->move(CloseButton->x(), AbortButton->y());
    RebuildButton->move(CloseButton->x() - RebuildButton->width() - 3, RebuildButton->y());
    CreateButton->move(RebuildButton->x(), CreateButton->y());
    ExportButton->move(RebuildButton->x() - ExportButton->width() - 3, ExportButton->y());
    ImportButton->move(ExportButton->x(), ImportButton->y());
    RestructureButton->move(ImportButton->x() - RestructureButton->width() - 3, RestructureButton->y());
    // The labels end where the buttons begin.
    CurPathLabel->resize(std::max(0, ExportButton->x() - CurPathLabel->x() - 4), CurPathLabel->height());
    LocationLabel->resize(std::max(0, RestructureButton->x() - LocationLabel->x() - 4), LocationLabel->height());
    showCurrentPath();
}

void TMainForm::setCurrentPath(const QString& path)
{
    currentPath_ = path;
    CurPathLabel->setToolTip(path);
    showCurrentPath();
}

void TMainForm::showCurrentPath()
{
    // The end of a path names the data directory: a narrow label leaves out
    // the middle rather than the end.
    CurPathLabel->setText(
        CurPathLabel->fontMetrics().elidedText(currentPath_, Qt::ElideMiddle, std::max(0, CurPathLabel->width())));
}

void TMainForm::letEventsRun(bool now)
{
    // Often enough to paint and to take the Abort button's click, seldom
    // enough to cost the work nothing.
    constexpr std::int64_t interval = EventIntervalMs;
    const std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
    if (!now && nowMs - lastEvents_ < interval) return;
    lastEvents_ = nowMs;
    processPendingMessages();
}

bool TMainForm::keepGoing()
{
    if (waitingShown_) {
        waitingShown_ = false;
        LocationLabel->setText(workLabel_);
        LocationLabel->setToolTip({});
    }
    letEventsRun(false);
    return !Idle;
}

bool TMainForm::keepWaiting()
{
    if (!waitingShown_) {
        waitingShown_ = true;
        workLabel_ = LocationLabel->text();
        LocationLabel->setText(WaitingText);
        LocationLabel->setToolTip(WaitingHint);
        letEventsRun(true);
    }
    letEventsRun(false);
    return !Idle;
}

void TMainForm::progress(std::int64_t done, std::int64_t total)
{
    if (total <= 0) return;
    const std::int64_t within = std::clamp<std::int64_t>(done * GaugeStepsPerTable / total, 0, GaugeStepsPerTable);
    Gauge->setValue(tablesDone_ * GaugeStepsPerTable + static_cast<int>(within));
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Closing under a running loop would free the window it works in.
    if (running_) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TMainForm::DGClick() { ShowTablePosition(); }

void TMainForm::DGDblClick()
{
    const QModelIndex current = DG->currentIndex();
    if (current.isValid()) {
        if (TTableNode* node = Model->nodeAt(current.row())) {
            node->selected = !node->selected;
            Model->refreshRow(current.row());
        }
    }
    ShowTablePosition();
}

void TMainForm::DGKeyPressBlank()
{
    const QModelIndex current = DG->currentIndex();
    TTableNode* node = current.isValid() ? Model->nodeAt(current.row()) : nullptr;
    if (!node) return;
    node->selected = !node->selected;
    Model->refreshRow(current.row());
    if (current.row() + 1 < Model->rowCount()) DG->setCurrentIndex(Model->index(current.row() + 1, current.column()));
}

void TMainForm::SelectAllSBClick()
{
    for (TTableNode* node = TableRing()->next; node != TableRing(); node = node->next) node->selected = true;
    Model->refresh();
}

void TMainForm::UnselectAllSBClick()
{
    for (TTableNode* node = TableRing()->next; node != TableRing(); node = node->next) node->selected = false;
    Model->refresh();
}

void TMainForm::SelectPathSBClick()
{
    if (running_) return;
    if (platform::dialogs().runModal(*PickDirForm) != QDialog::Accepted) return;
    const std::string picked = platform::pathFromQt(PickDirForm->FileSpec->text());
    // Refused as on the command line, before anything is made there: a
    // Create would build an office that neither program opens.
    if (common::Configuration::directoryTooLong(picked)) {
        common::ErrorBoxAt(100, 100, common::Configuration::tooLongDirectoryText(picked));
        return;
    }
    configuration_.setShareDir(picked);
    operations_.setDataDirectory(configuration_.ShareDir().view());
    setCurrentPath(PickDirForm->DirectoriesLabel->text());
    CheckAllTables();
}

void TMainForm::About1Click() { platform::dialogs().runModal(*AboutForm); }

void TMainForm::CloseButtonClick()
{
    if (running_) return;
    close();
}

void TMainForm::AbortButtonClick()
{
    if (Idle) return;
    // Asked at once, in the work's poll, with the work standing where it is:
    // No goes on from there, Yes stops it and its table is rolled back. A
    // table's change keeps others out for its length anyway; one that waits
    // for another user holds nothing between its tries.
    platform::StatementWatch::holdHelperThisPoll();
    const bool abort = common::AskYesNoAt(300, 100, "Abort " + ProcessName + "?");
    // A Yes as the table's work commits comes too late to stop it: the run
    // then tells that the table holds the whole work.
    if (abort && workingOn_) abortAskedIn_ = workingOn_;
    SetIdle(abort);
}

bool TMainForm::runOperations(Command command, TTableNode& entry)
{
    // An Abort confirmed in the work stops it (OperationAborted). One
    // confirmed as the work ended (its commit under way) finds nothing left
    // to stop: the work returns whole.
    switch (command) {
    case Command::Rebuild:
        operations_.RebuildIndexes(entry);
        return true;
    case Command::Create:
        return operations_.CreateOrRecreateTable(entry, true);
    case Command::Export:
        return operations_.ExportTable(entry);
    case Command::Import:
        return operations_.ImportTable(entry, true);
    case Command::Restructure:
        return operations_.RestructureTable(entry);
    }
    return true;
}

void TMainForm::readStateAfterRun(TTableNode& entry)
{
    operations_.setMonitor(nullptr);
    try {
        operations_.CheckTableStatus(entry);
    } catch (const std::exception&) {
        // The run's own box says why it ended; the list shows the table as
        // unreadable rather than as it was before.
        entry.recordCount = -1;
    }
}

void TMainForm::RunCommand(Command command)
{
    if (running_) return;
    const CommandText& text = textOf(command);

    operations_.YesToAll = false;
    if (text.confirmation) {
        if (!common::AskYesNoAt(300, 120, text.confirmation)) return;
        const bool granted = PasswordGate(password_, [this] {
            return platform::dialogs().runModal(*PasswordForm) == QDialog::Accepted;
        });
        if (!granted) return;
    }

    ProcessName = text.processName;
    running_ = true;
    SetIdle(false);
    processPendingMessages();
    platform::DialogSeam& seam = platform::dialogs();
    seam.setBusyCursor(true);

    std::string failure;
    std::string stoppedNote;
    // The table whose work began last, whether that work ended whole, whether
    // it was done (not stopped short by itself, as a recreate answered No),
    // and whether its state was read since.
    TTableNode* last = nullptr;
    bool lastWhole = false;
    bool lastDone = false;
    bool lastRead = false;
    abortAskedIn_ = nullptr;
    // Only a run's work is watched: the status checks outside a run stop for
    // no Abort.
    struct Watching {
        TableOperations& operations;
        ~Watching() { operations.setMonitor(nullptr); }
    } watching{operations_};
    operations_.setMonitor(this);
    try {
        const int selected = CountSelectedTables(TableRing());
        Gauge->setRange(0, std::max(selected, 1) * GaugeStepsPerTable);
        if (selected == 0) common::InfoBoxAt(300, 200, "No Tables Selected!");
        Gauge->setValue(0);
        Gauge->show();
        tablesDone_ = 0;
        for (TTableNode* node = TableRing()->next; node != TableRing() && !Idle; node = node->next) {
            if (!node->selected) continue;
            LocationLabel->setText(text.labelPrefix + trimmedName(*node));
            workLabel_ = LocationLabel->text();
            waitingShown_ = false;
            letEventsRun(true);
            last = node;
            lastWhole = false;
            lastDone = false;
            lastRead = false;
            workingOn_ = node;
            lastDone = runOperations(command, *node);
            workingOn_ = nullptr;
            lastWhole = true;
            // An export leaves the table as it was: nothing to read again.
            if (command == Command::Export || !Idle) {
                if (command != Command::Export) operations_.CheckTableStatus(*node);
                lastRead = true;
            }
            ++tablesDone_;
            Gauge->setValue(tablesDone_ * GaugeStepsPerTable);
            Model->refresh();
            processPendingMessages();
        }
    } catch (const OperationAborted& stopped) {
        SetIdle(true);
        // Stopped in the read of a state after the work: the work stands whole.
        if (!lastWhole) stoppedNote = stopped.what();
    } catch (const std::exception& error) {
        SetIdle(true);
        failure = error.what();
        if (failure.empty()) failure = "Unknown error";
    } catch (...) {
        SetIdle(true);
        failure = "Unknown error";
    }
    workingOn_ = nullptr;
    // Every table whose work ended shows its state as it now is, however
    // the run ended.
    if (last && !lastRead && command != Command::Export) readStateAfterRun(*last);
    seam.setBusyCursor(false);
    Gauge->hide();
    Model->refresh();
    // The label no longer names the work or a wait: the run has ended.
    waitingShown_ = false;
    LocationLabel->setToolTip({});
    ShowTablePosition();

    const std::string word = text.processWord;
    // An Abort confirmed after the last selected table's work had ended
    // whole (in its commit, or after it) stopped nothing. A table whose work
    // was not done holds none of it: the run was aborted.
    bool tablesLeft = last == nullptr;
    for (TTableNode* node = last ? last->next : TableRing(); node && node != TableRing(); node = node->next)
        if (node->selected) tablesLeft = true;
    const bool completedAnyway = Idle && failure.empty() && lastWhole && lastDone && !tablesLeft;
    const std::string& directory = operations_.dataDirectory();
    if (completedAnyway) {
        common::BoxText told(word + " was completed before it could be aborted.|");
        if (command == Command::Export)
            told.add("The export file ")
                .name(operations_.exportFilePath(last->tableNumber))
                .add(" holds the whole table.");
        else
            told.add("Table " + trimmedName(*last).toStdString() + " holds the whole work.");
        common::InfoBoxAt(300, 100, told);
    } else if (Idle) {
        // The person learns why the run stopped, then that it stopped.
        // Their words may name a file in the data directory: named as it is.
        if (!failure.empty()) common::ErrorBoxAt(100, 100, common::BoxText().addNaming(failure, directory));
        // Stopped inside a table: the box says that table was left as it
        // was; a Yes that came as a table's work ended says it was done.
        if (stoppedNote.empty() && failure.empty() && lastWhole && lastDone && abortAskedIn_ == last)
            stoppedNote = "Table " + trimmedName(*last).toStdString() + " was completed before it could be aborted.";
        common::InfoBoxAt(300, 100,
                          common::BoxText(word + " was Aborted!" + (stoppedNote.empty() ? "" : "|"))
                              .addNaming(stoppedNote, directory));
    } else {
        common::InfoBoxAt(100, 100, word + " Complete.");
    }
    running_ = false;
    SetIdle(true);
    applyControlStates();
    // The next Space selects a table rather than pressing a button.
    DG->setFocus();
}

}  // namespace zintu::dravel
