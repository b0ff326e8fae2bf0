#pragma once
// Window and grid layouts kept per user: each window's bounds, the tabbed
// windows' selected page, the chosen printer and each list grid's column
// order and widths. They live in the user's settings (INI format,
// organisation "Pelk", application "Zintu"), one group per form below the
// application's group and one per grid below its form's.
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QSettings;

namespace zintu::shell {

// The program writes layouts only while this is true; the start-up switches
// it on and nothing switches it off.
inline bool SaveLayoutEnabled = false;

// The screens windows may be placed on. The real screens unless a test
// installs its own (nullptr restores the real ones).
class ScreenSet {
public:
    virtual ~ScreenSet();
    virtual std::vector<QRect> screens() const = 0;
};
void setScreenSet(const ScreenSet* screens);
std::vector<QRect> availableScreens();

// The smallest window the program makes, below which stored bounds are
// taken as damaged.
inline constexpr int minimumWindowWidth = 180;
inline constexpr int minimumWindowHeight = 100;

// Reads the stored bounds. True only when all four are stored as integers,
// the window is at least the minimum size and lies on a screen: callers then
// apply the four values, else they keep the designed bounds. A left or top
// edge within 20 pixels of the screens' right or bottom edge comes back as 10.
bool ReadWindowBounds(const QString& app, const QString& app2, const QString& formKey, int& Left, int& Top, int& Width,
                      int& Height);
void WriteWindowBounds(const QString& app, const QString& app2, const QString& formKey, int Left, int Top, int Width,
                       int Height);

bool ReadNotebookPage(const QString& app, const QString& app2, const QString& formKey, int& page);
void WriteNotebookPage(const QString& app, const QString& app2, const QString& formKey, int page);

// A text value of the application's own group ("Printer"). A missing value
// reads as empty and true; a missing group as false.
bool ReadRegistryText(const QString& app, const QString& app2, const QString& valueName, QString& text);
void WriteRegistryText(const QString& app, const QString& app2, const QString& valueName, const QString& text);

// The settings of application `app` (organisation "Pelk"), and the group of
// a form or grid below it: app2, form key and grid key joined by "/", each
// cut (20, 20 and 40 characters) so that layouts already kept are found.
std::unique_ptr<QSettings> layoutSettings(const QString& app);
QString layoutGroup(const QString& app2, const QString& formKey = {}, const QString& gridKey = {});
// Value names of a column's order and width: "Column Order0000" and so on.
QString columnOrderName(int position);
QString columnWidthName(int position);

}  // namespace zintu::shell
