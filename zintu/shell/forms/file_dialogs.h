#pragma once
// The main window's open and save dialogs: Qt's own file dialog, run through
// the dialog seam, with a default extension and a filter written as pairs
// "description|pattern|description|pattern...".
#include <string>
#include <string_view>

#include <QStringList>

namespace zintu::shell {

enum class FileDialogMode { Open, Save };

// Qt's name filters for a filter text of pairs. Each description is shown as
// written; only its pattern (after the "|") decides which files are listed.
// "*.*" lists every file, as it does where the texts were written.
QStringList NameFiltersOf(std::string_view filter);

// Shows the open dialog (an existing file) or the save dialog (any name;
// replacing a file is the caller's question) with the given default
// extension and filter, the first filter chosen. True with the file's full
// name; false when the person cancelled.
bool ChooseFile(FileDialogMode mode, std::string_view defaultExtension, std::string_view filter,
                std::string& fileName);

// The save dialog for a PDF file and, when the file chosen exists, the
// question whether to replace it. True with the file's full name; false
// when the person cancelled or kept the file there.
bool ChoosePdfFileToWrite(std::string& fileName);

// Before a print: when prints go into a file (`pdfFile` not empty, the one
// chosen in Print Setup), the same dialog titled "Print to File", offering
// that file, and the same question, so that no print replaces another
// without the person's word; `pdfFile` becomes the file chosen. True when
// printing goes ahead (at once for a printer); false when the person
// cancelled.
bool ChoosePrintFile(std::string& pdfFile);

}  // namespace zintu::shell
