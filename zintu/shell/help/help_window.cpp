/*
 * Serves the program's help out of Qt resources. topics() reads the topic list, pageText loads a
 * topic's HTML, and plainPages keeps the plain text of every page for SearchHelp. HelpBrowser
 * sends every HTML request through loadResource, so stored pages, the generated Contents list,
 * search results and the page for a missing topic all go through one path and share the browser's
 * history. HelpWindow wires its buttons and search field to that browser. One window is kept for
 * the whole run in a QPointer: ProgramHelp makes it on first use, and ShowHelpTopic or
 * ShowHelpSearch bring it to the front.
 */
#include "zintu/shell/help/help_window.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <map>
#include <memory>
#include <vector>

#include "common/gui/qt_windows.h"
#include "common/gui/storable_text.h"

namespace zintu::shell {

namespace {

const QString pagesRoot = QStringLiteral("qrc:/help/pages/");
const QString searchUrl = QStringLiteral("qrc:/help/search.html");

struct Topic {
    QString name;
    QString title;
};

// The topic list: one line per topic, its name and title apart by a tab (a
// third column, the page's file, matters only to the build).
const std::vector<Topic>& topics()
{
    // A function-local static, built on the first call and kept for the run. If the resource
    // cannot be opened the list stays empty for good, and every topic then reads as missing.
    static const std::vector<Topic> list = [] {
        std::vector<Topic> out;
        QFile file(QStringLiteral(":/help/topics.txt"));
        if (!file.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty() || line.startsWith('#')) continue;
            const qsizetype tab = line.indexOf('\t');
            if (tab < 0) continue;
            // The title is the text between the first tab and the next one. For example
            // "Contents\tHelp Contents\tcontents.html" gives the name "Contents" and the title
            // "Help Contents". trimmed() also drops a trailing '\r' left by CRLF line ends.
            const QByteArray title = line.mid(tab + 1).split('\t').front();
            out.push_back({QString::fromUtf8(line.left(tab)), QString::fromUtf8(title).trimmed()});
        }
        return out;
    }();
    return list;
}

QString pageText(const QString& topic)
{
    QFile file(QStringLiteral(":/help/pages/") + topic + QStringLiteral(".html"));
    // A topic without a file gives an empty string, not an error.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The words of a page as a person reads them, for the search.
const std::map<QString, QString>& plainPages()
{
    // Built on the first search only. Each page is parsed by QTextDocument so that tags and markup
    // never match a search word. The title goes first, so words in the title are found as well.
    static const std::map<QString, QString> pages = [] {
        std::map<QString, QString> out;
        for (const Topic& topic : topics()) {
            QTextDocument document;
            document.setHtml(pageText(topic.name));
            out[topic.name] = topic.title + '\n' + document.toPlainText();
        }
        return out;
    }();
    return pages;
}

QString link(const Topic& topic)
{
    // Only the title is HTML-escaped; the name is placed into the href as it is.
    return QStringLiteral("<li><a href=\"%1%2.html\">%3</a></li>\n")
        .arg(pagesRoot, topic.name, topic.title.toHtmlEscaped());
}

// The contents list: windows first, then the fields.
QString contentsList()
{
    QString windows;
    QString fields;
    for (const Topic& topic : topics()) {
        // Contents is left out so the list does not link to itself. Names that begin with "Table_"
        // go under Fields, all others under Windows, each group in the order of topics().
        if (topic.name == QLatin1String("Contents")) continue;
        (topic.name.startsWith(QLatin1String("Table_")) ? fields : windows) += link(topic);
    }
    return QStringLiteral("<h2>Windows</h2>\n<ul>\n") + windows + QStringLiteral("</ul>\n<h2>Fields</h2>\n<ul>\n") + fields +
           QStringLiteral("</ul>\n");
}

QString resultsPage(const QString& words)
{
    QString page = QStringLiteral("<html><head><title>Search</title></head><body>\n<h1>Search</h1>\n");
    const QStringList found = SearchHelp(words);
    // Empty words are tested first, so a blank search shows the prompt rather than "No page
    // holds". SearchHelp returns an empty list for them anyway.
    if (words.trimmed().isEmpty())
        page += QStringLiteral("<p>Type words in the search field to find the pages that hold them.</p>\n");
    else if (found.isEmpty())
        page += QStringLiteral("<p>No page holds \"%1\".</p>\n").arg(words.toHtmlEscaped());
    else {
        page += QStringLiteral("<p>Pages that hold \"%1\":</p>\n<ul>\n").arg(words.toHtmlEscaped());
        for (const QString& name : found) page += link({name, HelpTopicTitle(name)});
        page += QStringLiteral("</ul>\n");
    }
    return page + QStringLiteral("<p><a href=\"%1Contents.html\">Contents</a></p>\n</body></html>\n").arg(pagesRoot);
}

QString missingPage(const QString& topic)
{
    return QStringLiteral("<html><head><title>No Help</title></head><body>\n<h1>No Help</h1>\n"
                          "<p>There is no help on \"%1\".</p>\n<p><a href=\"%2Contents.html\">Contents</a></p>\n"
                          "</body></html>\n")
        .arg(topic.toHtmlEscaped(), pagesRoot);
}

QString topicOfUrl(const QUrl& url)
{
    const QString path = url.path();
    if (!path.startsWith(QLatin1String("/help/pages/")) || !path.endsWith(QLatin1String(".html"))) return {};
    // 12 is the length of "/help/pages/" and 5 the length of ".html". For example
    // "/help/pages/Contents.html" gives "Contents". Any other path gives an empty string.
    return path.mid(12, path.size() - 12 - 5);
}

// Serves the pages from the resources, the contents with its list of
// topics, and the search results, so that links and Back work alike on all.
class HelpBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override
    {
        // Requests that are not HTML, such as images, are left to QTextBrowser's own loading.
        if (type != QTextDocument::HtmlResource) return QTextBrowser::loadResource(type, name);
        if (name.path() == QLatin1String("/help/search.html"))
            return resultsPage(QUrlQuery(name).queryItemValue(QStringLiteral("words"), QUrl::FullyDecoded));
        const QString topic = topicOfUrl(name);
        // An unknown topic or an unexpected URL gets the "No Help" page. It names the topic when
        // one could be read from the URL, and the whole URL otherwise.
        if (topic.isEmpty() || !HelpTopicExists(topic)) return missingPage(topic.isEmpty() ? name.toString() : topic);
        QString page = pageText(topic);
        // The Contents page holds a "<!-- topics -->" marker, which is replaced by the generated
        // lists on every load.
        if (topic == QLatin1String("Contents")) page.replace(QStringLiteral("<!-- topics -->"), contentsList());
        return page;
    }
};

// The name is percent-encoded so that spaces or '#' still make a valid path; topicOfUrl reads the
// decoded path back.
QUrl topicUrl(const QString& topic) { return QUrl(pagesRoot + QUrl::toPercentEncoding(topic) + QStringLiteral(".html")); }

}  // namespace

QStringList HelpTopics()
{
    QStringList out;
    for (const Topic& topic : topics()) out << topic.name;
    return out;
}

bool HelpTopicExists(const QString& topic) { return !HelpTopicTitle(topic).isEmpty(); }

QString HelpTopicTitle(const QString& topic)
{
    for (const Topic& entry : topics())
        if (entry.name == topic) return entry.title;
    return {};
}

QStringList SearchHelp(const QString& words)
{
    // Words are split on runs of whitespace, and a page matches only if it holds every word as a
    // substring. For example "rate bill" matches a page containing "Billing Rate".
    const QStringList wanted = words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList out;
    if (wanted.isEmpty()) return out;
    for (const Topic& topic : topics()) {
        // at() always finds the key, because plainPages was built from the same topics() list.
        const QString& text = plainPages().at(topic.name);
        bool all = true;
        for (const QString& word : wanted) all = all && text.contains(word, Qt::CaseInsensitive);
        if (all) out << topic.name;
    }
    return out;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Zintu Help"));
    browser_ = new HelpBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Links are followed inside the browser, so they come back through loadResource; external
    // links are not handed on to other programs.
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    searchEdit_ = new QLineEdit(this);
    searchEdit_->setObjectName(QStringLiteral("SearchEdit"));
    searchEdit_->setPlaceholderText(QStringLiteral("Words to search for"));
    common::StorableTextGuard::markSearchEdit(*searchEdit_);

    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto* back = new QPushButton(QStringLiteral("&Back"), this);
    auto* forward = new QPushButton(QStringLiteral("&Forward"), this);
    auto* find = new QPushButton(QStringLiteral("&Search"), this);
    find->setObjectName(QStringLiteral("SearchButton"));
    // Back and Forward start disabled; backwardAvailable and forwardAvailable enable them once
    // there is history.
    back->setEnabled(false);
    forward->setEnabled(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(contents);
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addSpacing(12);
    bar->addWidget(searchEdit_, 1);
    bar->addWidget(find);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(browser_, 1);
    resize(640, 480);

    connect(contents, &QPushButton::clicked, this, [this] { showTopic(QStringLiteral("Contents")); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    // The title follows each loaded page's own <title>, for example "Zintu Help - Search".
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(QStringLiteral("Zintu Help - ") + browser_->documentTitle()); });
    connect(find, &QPushButton::clicked, this, [this] { search(searchEdit_->text()); });
    connect(searchEdit_, &QLineEdit::returnPressed, this, [this] { search(searchEdit_->text()); });
    // A window of its own has no dialog's Escape: it is given one.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    // Loading Contents here makes it the first entry in the history.
    showTopic(QStringLiteral("Contents"));
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::showTopic(const QString& topic) { browser_->setSource(topicUrl(topic)); }

void HelpWindow::startSearch()
{
    showTopic(QStringLiteral("Contents"));
    searchEdit_->setFocus();
    searchEdit_->selectAll();
}

void HelpWindow::search(const QString& words)
{
    // The words travel as the query of the search URL, so each search becomes a history entry that
    // Back can return to.
    QUrl url(searchUrl);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("words"), QString::fromUtf8(QUrl::toPercentEncoding(words)));
    url.setQuery(query);
    browser_->setSource(url);
}

QString HelpWindow::currentTopic() const
{
    const QUrl source = browser_->source();
    // A results page is named "Search", because topicOfUrl gives an empty name for the search
    // path.
    if (source.path() == QLatin1String("/help/search.html")) return QStringLiteral("Search");
    return topicOfUrl(source);
}

namespace {
QPointer<HelpWindow> programHelpWindow;
}

HelpWindow& ProgramHelp()
{
    QPointer<HelpWindow>& window = programHelpWindow;
    // The QPointer becomes null once the window is deleted, so a call after CloseProgramHelp
    // builds a new one.
    if (!window) {
        window = new HelpWindow;
        // Closing the window only hides it, so its history and search text survive until it is
        // next shown.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Gone with the application, not before.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    return *window;
}

// When no window exists, data() is null and the delete does nothing.
void CloseProgramHelp() { delete programHelpWindow.data(); }

namespace {

// F1 in a modal dialog gives a help window one can read and close.
void bringForward(HelpWindow& window)
{
    common::keepReachableUnderModal(window);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

void ShowHelpTopic(const QString& topic)
{
    HelpWindow& window = ProgramHelp();
    // The topic is loaded before the window is shown, so the page that was there before never
    // appears.
    window.showTopic(topic);
    bringForward(window);
}

void ShowHelpSearch()
{
    HelpWindow& window = ProgramHelp();
    bringForward(window);
    // The window is brought forward first, so the focus and selection that startSearch sets land
    // in a visible, active window.
    window.startSearch();
}

}  // namespace zintu::shell
