/*
 * Extends the directory picker with a name edit, a file list and a file-type combo. TPickFilesForm
 * adds a second list that gathers several files, filled by a button or by dragging from the file
 * list. Each constructor reopens the inherited vertical layout and inserts its widgets around what
 * is already there. directoryShown refills the file list for the current directory() and the
 * chosen pattern. OK in either form writes the directory joined with the edit's text into FileSpec
 * and accepts.
 */
#include "zintu/shell/forms/pick_file_form.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "common/gui/storable_text.h"

namespace zintu::shell {

namespace {

// Each entry keeps its pattern in its final parentheses, which patternOf cuts out. The first entry
// is the initial choice, and TPickFilesForm offers only the first four.
const QStringList kFileFilters = {"All Files (*.*)",          "Word Document (*.doc)", "Excel Spreadsheet (*.xls)",
                                  "Power Point (*.ppt)",      "Text (*.txt)",          "Exported Data (*.dat)"};

// The pattern of a filter's text: what its parentheses hold.
QString patternOf(const QString& filter)
{
    // Example: in "Text (*.txt)" the "(" is at 5 and the size is 12, so mid(6, 5) gives "*.txt".
    // The text is taken to end with ")".
    const qsizetype open = filter.lastIndexOf('(');
    return filter.mid(open + 1, filter.size() - open - 2);
}

// The chosen list takes the files dragged onto it from the file list.
class DropList : public QListWidget {
public:
    // dropped runs after each accepted drop; DropOnly lets the list receive drags but never start
    // one.
    DropList(QWidget* parent, std::function<void()> dropped) : QListWidget(parent), dropped_(std::move(dropped))
    {
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { acceptFromFiles(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { acceptFromFiles(event); }
    void dropEvent(QDropEvent* event) override
    {
        if (!fromFiles(event)) return;
        event->acceptProposedAction();
        dropped_();
    }

private:
    bool fromFiles(const QDropEvent* event) const
    {
        // Only drags from the widget named FileList count, which rules out drops from outside the
        // application (no source) and drags within this list.
        return event->source() && event->source() != this && event->source()->objectName() == "FileList";
    }
    void acceptFromFiles(QDragMoveEvent* event)
    {
        if (fromFiles(event))
            event->acceptProposedAction();
        else
            event->ignore();
    }

    std::function<void()> dropped_;
};

}  // namespace

TPickFileForm::TPickFileForm(QWidget* parent) : TPickFileForm(parent, "Pick File", kFileFilters) {}

TPickFileForm::TPickFileForm(QWidget* parent, const QString& caption, const QStringList& filters)
    : TPickDirForm(parent)
{
    // The object name follows the caption, so each variant has its own name.
    setObjectName(caption == "Pick File" ? "PickFileForm" : "PickFilesForm");
    setWindowTitle(caption);

    FileNameEdit = new QLineEdit("*.*", this);
    common::StorableTextGuard::markPathEdit(*FileNameEdit);
    FileNameEdit->setObjectName("FileNameEdit");
    FileList = new QListWidget(this);
    FileList->setObjectName("FileList");
    FilterCombo = new QComboBox(this);
    FilterCombo->setObjectName("FilterCombo");
    FilterCombo->addItems(filters);

    // The directories and the files side by side, the name above them and
    // the file type below.
    auto* frame = static_cast<QVBoxLayout*>(layout());
    // The base layout holds DirectoryList. It moves into a side-by-side pair with FileList, placed
    // where it stood.
    const int at = frame->indexOf(DirectoryList);
    frame->removeWidget(DirectoryList);
    auto* lists = new QHBoxLayout;
    lists->addWidget(DirectoryList, 1);
    lists->addWidget(FileList, 1);
    frame->insertWidget(0, FileNameEdit);
    // Inserting the name edit at 0 pushed everything down by one, so DirectoryList's old slot is
    // now at + 1 and the combo goes just after it.
    frame->insertLayout(at + 1, lists, 1);
    frame->insertWidget(at + 2, FilterCombo);
    resize(520, 380);

    connect(FilterCombo, &QComboBox::currentIndexChanged, this, &TPickFileForm::applyFilter);
    // Selecting a file copies its name into the edit. The empty text sent when the list is cleared
    // is ignored, so a typed name survives a refresh.
    connect(FileList, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        if (!name.isEmpty()) FileNameEdit->setText(name);
    });
    connect(FileList, &QListWidget::itemDoubleClicked, this, [this] { okClicked(); });
    connect(FileNameEdit, &QLineEdit::returnPressed, this, [this] { okClicked(); });
    // Fills the file list now, because the base's earlier call found FileList still null and
    // returned.
    directoryShown();
}

void TPickFileForm::applyFilter()
{
    // Picking a type puts its pattern in the name edit, and TPickFileForm's okClicked refuses it
    // until a file name replaces it.
    FileNameEdit->setText(patternOf(FilterCombo->currentText()));
    directoryShown();
}

void TPickFileForm::directoryShown()
{
    // The base shows its first directory before this part is built.
    if (!FileList) return;
    FileList->clear();
    const QString pattern = patternOf(FilterCombo->currentText());
    // "*.*" means every file, those without an extension too.
    const QStringList patterns = pattern == "*.*" ? QStringList() : QStringList(pattern);
    const QStringList names =
        QDir(directory()).entryList(patterns, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    FileList->addItems(names);
}

QString TPickFileForm::joinedName() const
{
    QString joined = directory();
    // Example: "/data" becomes "/data/" before the name is added; a directory already ending in
    // "/" gets no second slash.
    if (!joined.endsWith('/')) joined += '/';
    return joined + FileNameEdit->text();
}

void TPickFileForm::okClicked()
{
    // A name that is still a pattern names no file.
    if (FileNameEdit->text().startsWith('*')) return;
    FileSpec->setText(joinedName());
    accept();
}

// Offers only the first four types, from all files to presentations.
TPickFilesForm::TPickFilesForm(QWidget* parent) : TPickFileForm(parent, "Pick File(s)", kFileFilters.mid(0, 4))
{
    FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileList->setDragEnabled(true);
    FileList->setDragDropMode(QAbstractItemView::DragOnly);

    SelectedLabel = new QLabel(this);
    SelectedLabel->setObjectName("SelectedLabel");
    SelectedList = new DropList(this, [this] { addSelectedFiles(); });
    SelectedList->setObjectName("SelectedList");
    SelectedList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AddSelectedButton = new QPushButton("Add Selected Files to Selected List", this);
    AddSelectedButton->setObjectName("AddSelectedButton");
    ClearHighlightedButton = new QPushButton("Clear Highlighted Item", this);
    ClearHighlightedButton->setObjectName("ClearHighlightedButton");
    ClearAllButton = new QPushButton("Clear All Selected Files", this);
    ClearAllButton->setObjectName("ClearAllButton");
    RefreshButton = new QPushButton("Refresh Files", this);
    RefreshButton->setObjectName("RefreshButton");
    for (QPushButton* button : {AddSelectedButton, ClearHighlightedButton, ClearAllButton, RefreshButton})
        button->setAutoDefault(false);

    auto* chosen = new QVBoxLayout;
    chosen->addWidget(SelectedLabel);
    chosen->addWidget(SelectedList, 1);
    auto* commands = new QHBoxLayout;
    for (QPushButton* button : {AddSelectedButton, ClearHighlightedButton, ClearAllButton, RefreshButton})
        commands->addWidget(button);
    auto* frame = static_cast<QVBoxLayout*>(layout());
    // The chosen list and its command row go directly below the file-type combo.
    const int at = frame->indexOf(FilterCombo);
    frame->insertLayout(at + 1, chosen, 1);
    frame->insertLayout(at + 2, commands);
    resize(620, 520);

    connect(AddSelectedButton, &QPushButton::clicked, this, &TPickFilesForm::addSelectedFiles);
    connect(ClearHighlightedButton, &QPushButton::clicked, this, [this] {
        // Deleting an item also removes it from the list, so the count shown afterwards is already
        // smaller.
        qDeleteAll(SelectedList->selectedItems());
        showCount();
    });
    connect(ClearAllButton, &QPushButton::clicked, this, [this] {
        SelectedList->clear();
        showCount();
    });
    connect(RefreshButton, &QPushButton::clicked, this, [this] { directoryShown(); });
    showCount();
}

void TPickFilesForm::addSelectedFiles()
{
    QString folder = directory();
    if (!folder.endsWith('/')) folder += '/';
    for (const QListWidgetItem* item : FileList->selectedItems()) {
        const QString path = folder + item->text();
        // A path already in the list is skipped, so the same file is never listed twice; the
        // comparison is exact and case-sensitive.
        if (SelectedList->findItems(path, Qt::MatchExactly).isEmpty()) SelectedList->addItem(path);
    }
    showCount();
}

void TPickFilesForm::showCount()
{
    SelectedLabel->setText(QString("Selected Items (%1)").arg(SelectedList->count()));
}

void TPickFilesForm::okClicked()
{
    // Unlike TPickFileForm's okClicked, this accepts even a pattern in the name edit, because the
    // result of interest is what SelectedList holds.
    FileSpec->setText(joinedName());
    accept();
}

}  // namespace zintu::shell
