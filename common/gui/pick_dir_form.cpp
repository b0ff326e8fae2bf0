/*
 * Builds a directory picker dialog with a combo of mount roots, a list of the current directory's
 * subdirectories and OK/Cancel buttons. setDirectory is the one place that changes the current
 * directory: it refreshes the label and the list, selects the matching root in the combo, then
 * calls the directoryShown hook. Picking a root in the combo or activating a list entry leads back
 * to setDirectory. OK writes the current directory, ending in "/", to the hidden FileSpec label
 * and accepts.
 */
#include "common/gui/pick_dir_form.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace zintu::common {

namespace {

// The entry for going up one level; openItem compares the item's text with it.
constexpr const char* kParentEntry = "..";

}  // namespace

TPickDirForm::TPickDirForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("PickDirForm");
    setWindowTitle("Pick Directory");

    DriveCombo = new QComboBox(this);
    DriveCombo->setObjectName("DriveCombo");
    DirectoriesLabel = new QLabel(this);
    DirectoriesLabel->setObjectName("DirectoriesLabel");
    DirectoriesLabel->setTextFormat(Qt::PlainText);
    DirectoriesLabel->setWordWrap(true);
    DirectoryList = new QListWidget(this);
    DirectoryList->setObjectName("DirectoryList");
    FileSpec = new QLabel(this);
    FileSpec->setObjectName("FileSpec");
    FileSpec->setTextFormat(Qt::PlainText);
    FileSpec->hide();
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    // With no default button, Enter in the list does not also press OK.
    OKButton->setDefault(false);
    OKButton->setAutoDefault(false);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DriveCombo);
    layout->addWidget(DirectoriesLabel);
    layout->addWidget(DirectoryList, 1);
    layout->addWidget(FileSpec);
    layout->addLayout(buttons);
    resize(360, 360);

    // fillDrives must run first, because setDirectory picks the combo entry from the roots it has
    // added.
    fillDrives();
    setDirectory(QDir::currentPath());

    // activated fires only on a user's choice, so setCurrentIndex inside setDirectory does not
    // call setDirectory again.
    connect(DriveCombo, &QComboBox::activated, this,
            [this](int index) { setDirectory(DriveCombo->itemData(index).toString()); });
    connect(DirectoryList, &QListWidget::itemActivated, this, &TPickDirForm::openItem);
    connect(OKButton, &QPushButton::clicked, this, &TPickDirForm::okClicked);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TPickDirForm::fillDrives()
{
    DriveCombo->clear();
    // "/" comes first and contains every absolute path, so it is the fallback at index 0.
    DriveCombo->addItem("/", QString("/"));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isRoot()) continue;
        const QString root = volume.rootPath();
        // Kernel and pseudo file systems are not places for data.
        if (root.startsWith("/proc") || root.startsWith("/sys") || root.startsWith("/dev") || root.startsWith("/run"))
            continue;
        // A root that is already listed, such as a volume mounted twice, is added only once.
        if (DriveCombo->findData(root) < 0) DriveCombo->addItem(root, root);
    }
    const QString home = QDir::homePath();
    if (DriveCombo->findData(home) < 0) DriveCombo->addItem(home, home);
}

void TPickDirForm::setDirectory(const QString& path)
{
    QDir dir(path);
    // A missing path leaves the list, the combo and the hook untouched.
    if (!dir.exists()) return;
    current_ = dir.absolutePath();
    DirectoriesLabel->setText(current_);

    DirectoryList->clear();
    // At a root there is no ".." entry; NoDotAndDotDot keeps the system's own "." and ".." out of
    // the list.
    if (!dir.isRoot()) DirectoryList->addItem(kParentEntry);
    const QStringList names =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) DirectoryList->addItem(name);
    if (DirectoryList->count() > 0) DirectoryList->setCurrentRow(0);

    // The drive shown is the longest mount root that holds the directory.
    int best = 0;
    qsizetype bestLength = 0;
    for (int i = 0; i < DriveCombo->count(); ++i) {
        QString root = DriveCombo->itemData(i).toString();
        // The trailing "/" stops "/mnt/database" from matching the root "/mnt/data". For
        // "/mnt/data/x", "/" has length 1 and "/mnt/data" length 9, so "/mnt/data" wins.
        const QString prefix = root.endsWith('/') ? root : root + '/';
        if ((current_ == root || current_.startsWith(prefix)) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    DriveCombo->setCurrentIndex(best);
    // The hook runs last, once the list and the combo match current_.
    directoryShown();
}

void TPickDirForm::openItem(QListWidgetItem* item)
{
    if (!item) return;
    QDir dir(current_);
    if (item->text() == kParentEntry)
        dir.cdUp();
    else if (!dir.cd(item->text()))
        return;
    setDirectory(dir.absolutePath());
}

void TPickDirForm::okClicked()
{
    // Linux names may end in blanks, so nothing is trimmed here.
    QString chosen = current_;
    // "/" stays "/" and "/tmp" becomes "/tmp/".
    if (!chosen.endsWith('/')) chosen += '/';
    FileSpec->setText(chosen);
    accept();
}

}  // namespace zintu::common
