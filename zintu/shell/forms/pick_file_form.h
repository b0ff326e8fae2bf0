#pragma once
// The file pickers, built on the directory picker: "Pick File" chooses one
// file by name, "Pick File(s)" also gathers files of several directories
// into a list. OK leaves the directory joined with the name in FileSpec.
// The program creates them at start; no command opens them yet.
#include "common/gui/pick_dir_form.h"

class QLineEdit;

namespace zintu::shell {

class TPickFileForm : public common::TPickDirForm {
public:
    explicit TPickFileForm(QWidget* parent = nullptr);

    QComboBox* FilterCombo = nullptr;
    QListWidget* FileList = nullptr;
    QLineEdit* FileNameEdit = nullptr;

    // The directory and the name edit joined by "/", as OK gives them.
    QString joinedName() const;

protected:
    TPickFileForm(QWidget* parent, const QString& caption, const QStringList& filters);
    void directoryShown() override;
    void okClicked() override;

private:
    void applyFilter();
};

class TPickFilesForm : public TPickFileForm {
public:
    explicit TPickFilesForm(QWidget* parent = nullptr);

    QListWidget* SelectedList;
    QLabel* SelectedLabel;
    QPushButton* AddSelectedButton;
    QPushButton* ClearHighlightedButton;
    QPushButton* ClearAllButton;
    QPushButton* RefreshButton;

    // Adds each file highlighted in FileList, with its directory, unless the
    // list holds it already.
    void addSelectedFiles();

protected:
    void okClicked() override;

private:
    void showCount();
};

}  // namespace zintu::shell
