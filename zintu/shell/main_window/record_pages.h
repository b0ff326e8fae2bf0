#pragma once
// The main window's Projects and Customers pages: a list grid under a bar of
// command buttons (Add, Copy, Edit, Find, Delete and, for projects, Print),
// the page's heading and its location label, with the same commands on the
// grid's popup menu. Each command reaches the table's manager or picker
// through the launcher.
#include <QWidget>

#include "zintu/shell/main_window/customers_grid.h"
#include "zintu/shell/grids/projects_grid.h"
#include "zintu/shell/main_window/page_bar.h"

namespace zintu::shell {

// The frame both pages share; the pages add their commands. Only the
// Projects page has the print button.
class RecordPage : public QWidget, public PageBar {
public:
    // thing: the word of the hints and menu items ("Project"); printButton:
    // whether the bar has the print button.
    RecordPage(ListGrid& grid, const QString& objectName, const QString& heading, const QString& thing,
               bool printButton, QWidget* parent = nullptr);

    // Set by the main window: whether managers may write and records be
    // deleted.
    bool PostChanges = true;
    bool CanDelete = true;

protected:
    virtual void addClick() = 0;
    virtual void copyClick() = 0;
    virtual void editClick() = 0;
    virtual void findClick() = 0;
    virtual void deleteClick() = 0;
};

class ProjectsPage : public RecordPage {
public:
    ProjectsPage(operations::Operations& operations, TList_Env& state, QWidget* parent = nullptr);

    ProjectsGrid* ProjDG;

    void RefreshProjects() { ProjDG->RefreshProjects(); }
    void ShowProjectPosition() { ProjDG->ShowProjectPosition(); }
    storage::TProjNode* ProjectRowRecord(int row) const { return ProjDG->ProjectRowRecord(row); }

    void ProjDGAddSBClick();
    void ProjDGCopySBClick();
    void ProjDGEditSBClick();
    void ProjDGFindSBClick();
    void ProjDGDeleteSBClick();
    void ProjDGDblClick() { ProjDGEditSBClick(); }

protected:
    ProjectsPage(operations::Operations& operations, ProjectsGrid* grid, QWidget* parent);
    void addClick() override { ProjDGAddSBClick(); }
    void copyClick() override { ProjDGCopySBClick(); }
    void editClick() override { ProjDGEditSBClick(); }
    void findClick() override { ProjDGFindSBClick(); }
    void deleteClick() override { ProjDGDeleteSBClick(); }

private:
    operations::Operations& operations_;
};

class CustomersPage : public RecordPage {
public:
    CustomersPage(operations::Operations& operations, TList_Env& state, QWidget* parent = nullptr);

    CustomersGrid* CustDG;

    void RefreshCustomers() { CustDG->RefreshCustomers(); }
    void ShowCustomerPosition() { CustDG->ShowCustomerPosition(); }
    storage::TCustNode* CustomerRowRecord(int row) const { return CustDG->CustomerRowRecord(row); }

    void CustDGAddSBClick();
    void CustDGCopySBClick();
    void CustDGEditSBClick();
    void CustDGFindSBClick();
    void CustDGDeleteSBClick();
    void CustDGDblClick() { CustDGEditSBClick(); }

protected:
    CustomersPage(operations::Operations& operations, CustomersGrid* grid, QWidget* parent);
    void addClick() override { CustDGAddSBClick(); }
    void copyClick() override { CustDGCopySBClick(); }
    void editClick() override { CustDGEditSBClick(); }
    void findClick() override { CustDGFindSBClick(); }
    void deleteClick() override { CustDGDeleteSBClick(); }

private:
    operations::Operations& operations_;
};

}  // namespace zintu::shell
