#pragma once
// The widgets every pick dialog is made of, without their data: the form
// (its notebook of pages, its designed and stored bounds, F1 and F4) and a
// page's two panels (titles, search edit, location label, OK, Add and
// Cancel above; the list grid below). The behaviour that reads the table
// is in pick_frame.h.
#include <vector>

#include <QDialog>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace zintu::pickers {

class PickPanels;

// What a page's top panel shows, besides its grid.
struct PanelLayout {
    QString name;                      // the page's view, as "ProjViaCust"
    std::vector<QString> contextTitles;  // one title row per context key
    QString searchCaption;
    QString searchKeyName;             // the search field's name, for the control names
    std::vector<QString> contextKeyNames;
    QString addHint;
    int topPanelHeight = 0;  // 0: as tall as its title rows need
};

class TPickForm : public QDialog {
public:
    // Designed at 62, 69 and 525 x 385; stored bounds under formKey win.
    TPickForm(const QString& caption, QString formKey, QString helpTopic);
    // Writes the bounds.
    ~TPickForm() override;

    QStackedWidget* NB;
    const QString FormKey;
    const QString HelpTopic;
    QRect DesignBounds;

    // Window state normal and the designed bounds.
    void ResetWindow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The two panels of one page.
class PickPanels : public QWidget {
public:
    PickPanels(const PanelLayout& layout, QWidget* parent);

    QWidget* Panel1;
    QWidget* Panel2;
    std::vector<QLabel*> TitleLabels;
    std::vector<QLabel*> TitleData;
    QLabel* SearchLabel;
    QLineEdit* SearchEdit;
    QLabel* LocationLabel;
    QPushButton* OKButton;
    QPushButton* AddButton;
    QPushButton* CancelButton;

    // Shows or hides the search label and edit; without them the location
    // label stands at the panel's left edge.
    void setSearchShown(bool shown);
    // Places the grid 8 pixels inside the lower panel.
    void placeGrid(QWidget* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeButtons();
    QWidget* grid_ = nullptr;
    int editTop_;
};

}  // namespace zintu::pickers
