/*
 * Reads and writes per-user layout values in an INI file chosen by application name, grouped by
 * app2, form key and grid key. It also decides whether stored window bounds are fit to use. Reads
 * fall back to defaults or to the given values when a group or value is missing, and each write
 * does nothing until SaveLayoutEnabled is set. Bounds are checked against an installed ScreenSet,
 * or against the real screens when none is installed.
 */
#include "zintu/shell/layouts/layouts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <memory>

namespace zintu::shell {

namespace {

const ScreenSet* installedScreens = nullptr;

bool groupExists(QSettings& settings, const QString& group)
{
    settings.beginGroup(group);
    // A group counts as present only when it holds at least one key.
    const bool exists = !settings.allKeys().isEmpty();
    settings.endGroup();
    return exists;
}

bool readInteger(QSettings& settings, const QString& name, int& value)
{
    // Names are cut to 20 characters, as WriteRegistryText cuts them when storing. A missing or
    // non-integer value returns false and leaves value unchanged.
    const QVariant stored = settings.value(name.left(20));
    if (!stored.isValid()) return false;
    bool ok = false;
    const int read = stored.toString().trimmed().toInt(&ok);
    if (ok) value = read;
    return ok;
}

// Enough of the window on some screen to take hold of it: a corner of at
// least 20 by 20 pixels, with the top edge inside that screen.
bool onSomeScreen(const QRect& window, const std::vector<QRect>& screens)
{
    for (const QRect& screen : screens) {
        // Example: a window at (-500, 100) sized 600 by 400, on a screen at (0, 0) sized 1920 by
        // 1080, overlaps it by 100 by 400. Its top of 100 lies between 0 and 1059, so it counts as
        // on a screen.
        const QRect overlap = window & screen;
        if (overlap.width() >= 20 && overlap.height() >= 20 && window.top() >= screen.top() &&
            window.top() <= screen.bottom() - 20)
            return true;
    }
    return false;
}

}  // namespace

ScreenSet::~ScreenSet() = default;

void setScreenSet(const ScreenSet* screens) { installedScreens = screens; }

std::vector<QRect> availableScreens()
{
    if (installedScreens) return installedScreens->screens();
    std::vector<QRect> out;
    // Without a QGuiApplication the list stays empty, and ReadWindowBounds then skips its screen
    // checks.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* screen : QGuiApplication::screens()) out.push_back(screen->geometry());
    return out;
}

std::unique_ptr<QSettings> layoutSettings(const QString& app)
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pelk"), app.left(20));
}

QString layoutGroup(const QString& app2, const QString& formKey, const QString& gridKey)
{
    QString group = app2.left(20);
    if (!formKey.isEmpty()) group += '/' + formKey.left(20);
    if (!gridKey.isEmpty()) group += '/' + gridKey.left(40);
    return group;
}

QString columnOrderName(int position) { return QStringLiteral("Column Order%1").arg(position, 4, 10, QChar('0')); }
QString columnWidthName(int position) { return QStringLiteral("Column Width%1").arg(position, 4, 10, QChar('0')); }

bool ReadWindowBounds(const QString& app, const QString& app2, const QString& formKey, int& Left, int& Top, int& Width,
                      int& Height)
{
    // The caller's values are kept so that a group with a missing or non-integer value hands them
    // back unchanged. A missing group instead leaves 10, 10 and 200 by 200.
    const int given[4] = {Left, Top, Width, Height};
    Left = 10;
    Top = 10;
    Width = 200;
    Height = 200;
    bool result = false;

    auto settings = layoutSettings(app);
    const QString group = layoutGroup(app2, formKey, {});
    if (groupExists(*settings, group)) {
        settings->beginGroup(group);
        int* targets[4] = {&Left, &Top, &Width, &Height};
        const char* names[4] = {"Left", "Top", "Width", "Height"};
        bool complete = true;
        // The loop stops at the first value that fails to read. Targets already overwritten are
        // then restored from given below.
        for (int i = 0; i < 4 && complete; ++i) complete = readInteger(*settings, names[i], *targets[i]);
        settings->endGroup();
        if (complete) {
            // A width and height both zero count as no usable bounds.
            result = Width > 0 || Height > 0;
        } else {
            Left = given[0];
            Top = given[1];
            Width = given[2];
            Height = given[3];
        }
    }

    const std::vector<QRect> screens = availableScreens();
    QRect desktop;
    for (const QRect& screen : screens) desktop |= screen;
    if (!screens.empty()) {
        // desktop is the bounding rectangle of all screens. With one screen 1920 wide starting at
        // 0, a Left of 1900 or more becomes 10.
        if (Left >= desktop.left() + desktop.width() - 20) Left = 10;
        if (Top >= desktop.top() + desktop.height() - 20) Top = 10;
    }

    // Damaged bounds leave the designed ones in place: a window too small to
    // see or one that no screen shows would hide every box it owns.
    if (result && (Width < minimumWindowWidth || Height < minimumWindowHeight)) result = false;
    // This check uses Left and Top after the pull-back above.
    if (result && !screens.empty() && !onSomeScreen(QRect(Left, Top, Width, Height), screens)) result = false;
    return result;
}

void WriteWindowBounds(const QString& app, const QString& app2, const QString& formKey, int Left, int Top, int Width,
                       int Height)
{
    if (!SaveLayoutEnabled) return;
    auto settings = layoutSettings(app);
    settings->beginGroup(layoutGroup(app2, formKey, {}));
    settings->setValue("Left", Left);
    settings->setValue("Top", Top);
    settings->setValue("Width", Width);
    settings->setValue("Height", Height);
    settings->endGroup();
}

bool ReadNotebookPage(const QString& app, const QString& app2, const QString& formKey, int& page)
{
    page = 0;
    auto settings = layoutSettings(app);
    const QString group = layoutGroup(app2, formKey, {});
    if (!groupExists(*settings, group)) return false;
    settings->beginGroup(group);
    // A missing or non-integer page reads as 0, with false returned.
    const bool read = readInteger(*settings, "NoteBook Page", page);
    settings->endGroup();
    if (!read) page = 0;
    return read;
}

void WriteNotebookPage(const QString& app, const QString& app2, const QString& formKey, int page)
{
    if (!SaveLayoutEnabled) return;
    auto settings = layoutSettings(app);
    settings->beginGroup(layoutGroup(app2, formKey, {}));
    settings->setValue("NoteBook Page", page);
    settings->endGroup();
}

bool ReadRegistryText(const QString& app, const QString& app2, const QString& valueName, QString& text)
{
    text.clear();
    auto settings = layoutSettings(app);
    const QString group = layoutGroup(app2, {}, {});
    if (!groupExists(*settings, group)) return false;
    settings->beginGroup(group);
    const QVariant stored = settings->value(valueName.left(20));
    settings->endGroup();
    // A missing value in an existing group reads as empty text and returns true. Stored text
    // longer than 255 characters is cut.
    if (!stored.isValid()) return true;
    if (!stored.canConvert<QString>()) return false;
    text = stored.toString().left(255);
    return true;
}

void WriteRegistryText(const QString& app, const QString& app2, const QString& valueName, const QString& text)
{
    if (!SaveLayoutEnabled) return;
    auto settings = layoutSettings(app);
    settings->beginGroup(layoutGroup(app2, {}, {}));
    settings->setValue(valueName.left(20), text);
    settings->endGroup();
}

}  // namespace zintu::shell
