/*
 * Wraps QFileDialog for opening and saving, turning "description|pattern" pairs into Qt name
 * filters and running the dialog modally through the dialog seam. ChooseFile is the plain path.
 * The PDF helpers add a title and accept-button text, an offered file, and their own replace
 * question, which is why the dialog itself is told not to confirm overwrites. ChoosePrintFile does
 * nothing when no file is set and otherwise changes the caller's name only on success.
 */
#include "zintu/shell/forms/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

#include "common/core/message_boxes.h"
#include "platform/qt_text/qt_text.h"
#include "platform/dialog_seam/dialog_seam.h"

namespace zintu::shell {

namespace {

// Qt separates a filter's patterns with blanks; "*.*" would miss every file
// without an extension.
QString qtPatterns(const QString& patterns)
{
    // Example: "*.txt; *.*" splits into "*.txt" and " *.*", which are trimmed and mapped to "*.txt
    // *"; empty parts from doubled semicolons are dropped.
    QStringList parts = patterns.split(';', Qt::SkipEmptyParts);
    for (QString& part : parts) {
        part = part.trimmed();
        if (part == "*.*") part = "*";
    }
    return parts.join(' ');
}

}  // namespace

QStringList NameFiltersOf(std::string_view filter)
{
    const QStringList parts = platform::toQt(filter).split('|');
    QStringList filters;
    // Pairs are read two at a time, and a trailing description without a pattern is dropped:
    // "Text|*.txt|All" gives only "Text (*.txt)", and text with no "|" gives no filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        // The dialog hides the parenthesised patterns it reads, so the
        // description shows exactly as written, whatever parentheses it has.
        filters << parts[i] + " (" + qtPatterns(parts[i + 1]) + ")";
    return filters;
}

namespace {

// A dialog's own title and accept button; Qt's where empty.
struct DialogTexts {
    QString title;
    QString accept;
};

// The dialog of ChooseFile, with the file `offered` chosen when not empty.
bool runFileDialog(FileDialogMode mode, std::string_view defaultExtension, std::string_view filter,
                   const DialogTexts& texts, std::string_view offered, std::string& fileName)
{
    QFileDialog dialog;
    if (!texts.title.isEmpty()) dialog.setWindowTitle(texts.title);
    dialog.setObjectName(mode == FileDialogMode::Save ? "SaveDialog1" : "OpenDialog1");
    // Qt's own dialog rather than the platform's, so the options and accept label set here take
    // effect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // The replace question belongs to the caller; choosePdfFile asks its own after the dialog
    // closes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (mode == FileDialogMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // After the mode, which names the button itself.
    if (!texts.accept.isEmpty()) dialog.setLabelText(QFileDialog::Accept, texts.accept);
    // In save mode Qt adds this suffix to a name typed without one.
    dialog.setDefaultSuffix(platform::toQt(defaultExtension));
    const QStringList filters = NameFiltersOf(filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
    // The offered path is split so that the dialog opens in its folder with its name already
    // filled in.
    if (!offered.empty()) {
        const QFileInfo file(platform::pathToQt(offered));
        dialog.setDirectory(file.absolutePath());
        dialog.selectFile(file.fileName());
    }
    if (platform::dialogs().runModal(dialog) != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    // An accept that yields no name counts as a cancel.
    if (chosen.isEmpty() || chosen.front().isEmpty()) return false;
    fileName = platform::pathFromQt(chosen.front());
    return true;
}

}  // namespace

bool ChooseFile(FileDialogMode mode, std::string_view defaultExtension, std::string_view filter,
                std::string& fileName)
{
    return runFileDialog(mode, defaultExtension, filter, {}, {}, fileName);
}

namespace {

bool choosePdfFile(const DialogTexts& texts, std::string_view offered, std::string& fileName)
{
    std::string file;
    // The replace question comes only after the dialog has closed, at screen position 100,100.
    // Answering No cancels the whole choice instead of reopening the dialog.
    if (!runFileDialog(FileDialogMode::Save, "pdf", "PDF Files (*.pdf)|*.pdf", texts, offered, file)) return false;
    const QString path = platform::pathToQt(file);
    if (QFileInfo::exists(path) &&
        !common::AskYesNoAt(100, 100, common::BoxText().name(file).add(" already exists.|Replace it?")))
        return false;
    fileName = file;
    return true;
}

}  // namespace

bool ChoosePdfFileToWrite(std::string& fileName) { return choosePdfFile({}, {}, fileName); }

bool ChoosePrintFile(std::string& pdfFile)
{
    // An empty name means printing goes to a printer, so there is nothing to ask and printing goes
    // ahead.
    if (pdfFile.empty()) return true;
    std::string chosen;
    // pdfFile changes only when the person accepts, so a cancel leaves the Print Setup file as it
    // was.
    if (!choosePdfFile({"Print to File", "Print"}, pdfFile, chosen)) return false;
    pdfFile = chosen;
    return true;
}

}  // namespace zintu::shell
