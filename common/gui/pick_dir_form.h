#pragma once
// The directory picker: a list of mounted file systems (the "drives"), the
// directories of the current one, and OK / Cancel. OK leaves the chosen
// directory, ending with "/", in FileSpec. The picker keeps the directory it
// was left in and opens there next time.
#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace zintu::common {

class TPickDirForm : public QDialog {
public:
    explicit TPickDirForm(QWidget* parent = nullptr);

    // Makes path the current directory of the list (it must exist).
    void setDirectory(const QString& path);
    QString directory() const { return current_; }

    QComboBox* DriveCombo;
    QLabel* DirectoriesLabel;
    QListWidget* DirectoryList;
    QLabel* FileSpec;  // hidden: the result of OK
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    // The file pickers build on this one: they list the files of each
    // directory shown, and OK is theirs.
    virtual void directoryShown() {}
    virtual void okClicked();

private:
    void fillDrives();
    void openItem(QListWidgetItem* item);

    QString current_;
};

}  // namespace zintu::common
