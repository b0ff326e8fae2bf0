#pragma once
// The main program's own settings: the application whose INI file holds
// every window's and grid's layout (organisation "Pelk", application
// "Zintu"), and the typed values of its own group [Zintu]. One spelling
// here, so that a window cannot keep its layout where the others do not
// look for it.
#include <QString>

#include "zintu/shell/layouts/layouts.h"

namespace zintu::shell {

// The application and top group passed as app and app2 to the layout calls.
inline const QString settingsApp = QStringLiteral("Zintu");

// The printer last chosen in Printer Setup; empty when none is kept.
inline QString StoredPrinterName()
{
    QString name;
    ReadRegistryText(settingsApp, settingsApp, QStringLiteral("Printer"), name);
    return name;
}
inline void StorePrinterName(const QString& name)
{
    WriteRegistryText(settingsApp, settingsApp, QStringLiteral("Printer"), name);
}

// A text value of the program's group (the remit-to lines); empty when
// missing.
inline QString ProgramSettingText(const QString& valueName)
{
    QString text;
    ReadRegistryText(settingsApp, settingsApp, valueName, text);
    return text;
}

}  // namespace zintu::shell
