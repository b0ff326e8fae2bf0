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

// The printer chosen in Print Setup: a printer by its name, or the print
// to a PDF file with the file's name (Qt's "Print to File (PDF)"). Both
// empty when none is kept: the system's default printer.
struct PrinterChoice {
    QString name;
    QString pdfFile;  // not empty: every print goes to this file
};

inline PrinterChoice StoredPrinterChoice()
{
    PrinterChoice choice;
    ReadRegistryText(settingsApp, settingsApp, QStringLiteral("Printer"), choice.name);
    ReadRegistryText(settingsApp, settingsApp, QStringLiteral("PrintToFile"), choice.pdfFile);
    return choice;
}
inline void StorePrinterChoice(const PrinterChoice& choice)
{
    WriteRegistryText(settingsApp, settingsApp, QStringLiteral("Printer"), choice.name);
    WriteRegistryText(settingsApp, settingsApp, QStringLiteral("PrintToFile"), choice.pdfFile);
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
