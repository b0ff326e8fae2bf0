#pragma once
// The program's help: one page per topic that the windows name ("Contents",
// "Window_" + a window, "Table_" + table + "_" + field), shipped inside the
// program, shown in one help window that opens a topic by its name and
// searches the pages.
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QTextBrowser;

namespace zintu::shell {

// Every topic that has a page, in the order of the contents.
QStringList HelpTopics();
bool HelpTopicExists(const QString& topic);
// The page's title; empty for a topic without a page.
QString HelpTopicTitle(const QString& topic);
// The topics whose page holds every word of `words` (case ignored), in the
// order of the contents.
QStringList SearchHelp(const QString& words);

class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    // Shows the topic's page; a topic without one shows a page that says so,
    // with the way to the contents.
    void showTopic(const QString& topic);
    // The contents, with the search field ready for words ("Search ()").
    void startSearch();
    // Lists the pages that hold the words.
    void search(const QString& words);

    // The topic shown, or "Search" for a list of results.
    QString currentTopic() const;
    QTextBrowser* browser() const { return browser_; }
    QLineEdit* searchEdit() const { return searchEdit_; }

private:
    QTextBrowser* browser_;
    QLineEdit* searchEdit_;
};

// The one help window of the run, made on first use and shown in front,
// usable also while a modal dialog is up.
HelpWindow& ProgramHelp();
// Closes and frees it (at the end of the run; it goes with the application
// when the message loop ends anyway).
void CloseProgramHelp();
void ShowHelpTopic(const QString& topic);
// "Contents", then the search.
void ShowHelpSearch();

}  // namespace zintu::shell
