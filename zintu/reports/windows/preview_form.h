#pragma once
// The report preview: a generated report shown page by page in a scroll
// area, zoomed in and out, to the page width or the whole page, paged with
// buttons, edits and keys, and printed whole or as a typed list of pages
// (on a printer each listed page its own print run; into a file, the file
// asked for first, one file of them all), or saved as a PDF file.
#include <QDialog>
#include <QString>

#include "platform/report_canvas/report_canvas.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace zintu::reports {

class ReportPageView;

class TRPPreviewForm : public QDialog {
public:
    // allowPrinting: whether the report may be printed from the preview.
    explicit TRPPreviewForm(const platform::PageStore& store, bool allowPrinting = true, QWidget* parent = nullptr);
    ~TRPPreviewForm() override;

    // Zoom factors the preview takes, in percent, and the step of Zoom In
    // and Zoom Out.
    static constexpr double MinimumZoom = 10;
    static constexpr double MaximumZoom = 400;
    static constexpr double ZoomStep = 10;

    QWidget* TopPanel;
    QToolButton* SBZoomIn;
    QToolButton* SBZoomOut;
    QToolButton* SBZoomPageWidth;
    QToolButton* SBZoomPage;
    QToolButton* SBPrevPage;
    QToolButton* SBNextPage;
    QToolButton* SBPrint;
    QToolButton* SBSavePdf;
    QLabel* ZoomLabel;
    QLineEdit* ZoomEdit;
    QLabel* PageNumberLabel;
    QLineEdit* PageEdit;
    QCheckBox* AllPagesChkBx;
    QLabel* Label3;
    QLineEdit* FirstPageEdit;
    QLabel* PageLabel;
    QPushButton* CloseButton;
    QScrollArea* ScrollBox1;
    QWidget* FilePreview1;  // the page shown, drawn at the zoom

    const platform::PageStore& Store() const { return store_; }
    int PageCount() const;
    // 1-based.
    int CurrentPage() const { return page_; }
    double Zoom() const { return zoom_; }

    // The preview's own operations: a zoom is kept within MinimumZoom and
    // MaximumZoom; a page outside 1..PageCount is not shown.
    void SetZoom(double zoom);
    void ShowPage(int page);
    double PageWidthZoom() const;
    double WholePageZoom() const;

    void SBZoomInClick();
    void SBZoomOutClick();
    void SBZoomPageWidthClick();
    void SBZoomPageClick();
    void SBPrevPageClick();
    void SBNextPageClick();
    void SBPrintClick();
    void SBSavePdfClick();
    void AllPagesChkBxClick();
    void CloseButtonClick();
    void ZoomEditExit();
    void PageEditExit();
    // Enter in the edit: applied as on leaving it; the focus stays.
    void ZoomEditKeyPress();
    void PageEditKeyPress();

    // The form's keys (seen for the form, ZoomEdit and PageEdit), with the
    // control that has the focus; true when the key was acted on and consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, const QWidget* focus);
    // The help topic F1 opens with `focus` focused.
    QString HelpTopicFor(const QWidget* focus) const;

protected:
    void showEvent(QShowEvent* event) override;  // FormShow
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormShow();
    void FilePreview1ZoomChange();
    void FilePreview1PageChange();
    void setControlsEnabled(bool enabled);
    void scrollTo(bool vertical, int value);

    ReportPageView* pageView_;
    platform::PageStore store_;
    bool allowPrinting_;
    double zoom_ = 100;
    // The zoom follows the page width as the window's size changes, until
    // another zoom is chosen.
    bool fitWidth_ = false;
    int page_ = 1;
};

}  // namespace zintu::reports
