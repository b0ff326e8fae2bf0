/*
 * Shows a finished page store in a dialog: a row of zoom, page, print and PDF controls above a
 * scroll area holding ReportPageView. The view paints the current page with inch rulers, reading
 * the zoom, page and store back from the form on each paint or resize. Zoom changes go through
 * SetZoom, which clamps the zoom, resizes the view and refreshes the zoom edit. Page changes go
 * through ShowPage, which rejects pages outside 1..PageCount. Keys reach FormKeyDown from
 * keyPressEvent or from the event filter on the two edits, and pressing Enter or leaving either
 * edit applies its text.
 */
#include "zintu/reports/windows/preview_form.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/core/event_guard.h"
#include "common/core/message_boxes.h"
#include "platform/qt_text/qt_text.h"
#include "pelk/ring.h"
#include "platform/dialog_seam/dialog_seam.h"
#include "platform/report_canvas/report_painter.h"
#include "zintu/reports/print/page_list.h"
#include "zintu/reports/print/report_printer.h"
#include "zintu/shell/forms/file_dialogs.h"
#include "zintu/shell/help/help_window.h"

namespace zintu::reports {

namespace {

// The preview leaves 5 % of the page's size around it, below the rulers.
constexpr double PageMargin = 0.05;
// The thickness of each ruler in pixels; the page and its margin start past it on both axes.
constexpr int RulerWidth = 18;

// The buttons never take focus, so a click leaves focus, and the key handling that depends on it,
// where it was. The caption defaults to the hint.
QToolButton* speedButton(QWidget* parent, const char* name, const QString& hint, const QString& caption = {})
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption.isEmpty() ? hint : caption);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// Stacks the label above the control in a new column added to the row, and returns the label so
// the caller can rename or hide it.
QLabel* labelOver(QWidget* parent, const QString& text, QWidget* control, QHBoxLayout* row)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    column->addWidget(label);
    column->addWidget(control);
    row->addLayout(column);
    return label;
}

// The modifiers held, the keypad flag aside.
Qt::KeyboardModifiers heldOf(Qt::KeyboardModifiers modifiers)
{
    // Masking drops the keypad flag and any other modifier bits, so keypad arrows compare equal to
    // the main arrows.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// "None, or Ctrl alone".
bool noneOrCtrl(Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held = heldOf(modifiers);
    return held == Qt::NoModifier || held == Qt::ControlModifier;
}

}  // namespace

// The page of the store being shown, drawn at the form's zoom with rulers in
// inches along the top and the left.
class ReportPageView : public QWidget {
public:
    // The grey background fills the area around the white page and under the rulers.
    explicit ReportPageView(TRPPreviewForm& form, QWidget* parent) : QWidget(parent), form_(form)
    {
        setObjectName("FilePreview1");
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(colours);
    }

    // Screen dots per inch of the page at the zoom.
    double dotsPerInch() const { return logicalDpiX() * form_.Zoom() / 100.0; }
    // For example, a page 8.5 inches wide at 96 logical dpi and 100 % zoom is 816 pixels wide.
    QSizeF pageSize() const
    {
        const double dpi = dotsPerInch();
        return {form_.Store().pageWidth * dpi, form_.Store().pageHeight * dpi};
    }
    QPointF pageOrigin() const
    {
        const QSizeF page = pageSize();
        // For that 816-pixel page the origin x is 18 + 40.8 = 58.8.
        return {RulerWidth + page.width() * PageMargin, RulerWidth + page.height() * PageMargin};
    }
    void resizeToPage()
    {
        const QSizeF page = pageSize();
        // The view is the ruler plus the page with 5 % on each side, rounded up: 18 + 816 × 1.1 =
        // 915.6, which becomes 916.
        resize(static_cast<int>(std::ceil(RulerWidth + page.width() * (1 + 2 * PageMargin))),
               static_cast<int>(std::ceil(RulerWidth + page.height() * (1 + 2 * PageMargin))));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QSizeF page = pageSize();
        const QPointF origin = pageOrigin();
        const double dpi = dotsPerInch();
        painter.fillRect(QRectF(origin, page), Qt::white);
        // CurrentPage is 1-based. With an empty store, or an index out of range, only the blank
        // white page is painted.
        const int index = form_.CurrentPage() - 1;
        if (index >= 0 && index < form_.PageCount()) {
            // Drawn at the screen's own resolution and scaled by the zoom, so
            // the fonts (sized in points of the device) scale with the page.
            const double scale = form_.Zoom() / 100.0;
            // Saving and restoring keeps the clip, translation and scale from reaching the rulers,
            // which are drawn afterwards in plain pixels.
            painter.save();
            painter.setClipRect(QRectF(origin, page));
            painter.translate(origin);
            painter.scale(scale, scale);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            platform::DrawReportPage(painter, form_.Store().pages[static_cast<std::size_t>(index)], logicalDpiX(),
                                     logicalDpiY());
            painter.restore();
        }
        drawRulers(painter, origin, page, dpi);
    }

private:
    void drawRulers(QPainter& painter, const QPointF& origin, const QSizeF& page, double dpi)
    {
        const QColor face(240, 240, 224);
        painter.fillRect(QRectF(0, 0, width(), RulerWidth), face);
        painter.fillRect(QRectF(0, 0, RulerWidth, height()), face);
        painter.setPen(Qt::black);
        QFont small = font();
        small.setPointSize(7);
        painter.setFont(small);
        const auto marks = [&](double length, bool across) {
            // One mark per quarter inch, including 0: full length at whole inches, half at half
            // inches, a quarter otherwise. An 8.5-inch page gives quarters 0..34.
            for (int quarter = 0; quarter <= static_cast<int>(length * 4); ++quarter) {
                const double at = (across ? origin.x() : origin.y()) + quarter * dpi / 4;
                const double tick = quarter % 4 == 0   ? RulerWidth
                                    : quarter % 2 == 0 ? RulerWidth / 2.0
                                                       : RulerWidth / 4.0;
                if (across) painter.drawLine(QPointF(at, RulerWidth), QPointF(at, RulerWidth - tick));
                else painter.drawLine(QPointF(RulerWidth, at), QPointF(RulerWidth - tick, at));
                // Each whole inch except 0 gets its number.
                if (quarter % 4 == 0 && quarter > 0) {
                    const QString number = QString::number(quarter / 4);
                    if (across) painter.drawText(QPointF(at + 2, RulerWidth - 8), number);
                    else painter.drawText(QPointF(2, at - 2), number);
                }
            }
        };
        marks(page.width() / dpi, true);
        marks(page.height() / dpi, false);
        // These lines mark the inner edges of both rulers.
        painter.drawLine(QPointF(0, RulerWidth), QPointF(width(), RulerWidth));
        painter.drawLine(QPointF(RulerWidth, 0), QPointF(RulerWidth, height()));
    }

    TRPPreviewForm& form_;
};

TRPPreviewForm::TRPPreviewForm(const platform::PageStore& store, bool allowPrinting, QWidget* parent)
    : QDialog(parent), store_(store), allowPrinting_(allowPrinting)
{
    setObjectName("RPPreviewForm");
    setWindowTitle("Report Preview");
    resize(900, 700);

    TopPanel = new QWidget(this);
    auto* row = new QHBoxLayout(TopPanel);
    row->setContentsMargins(4, 2, 4, 2);
    SBZoomIn = speedButton(TopPanel, "SBZoomIn", "Zoom In");
    SBZoomOut = speedButton(TopPanel, "SBZoomOut", "Zoom Out");
    SBZoomPageWidth = speedButton(TopPanel, "SBZoomPageWidth", "Zoom Page Width", "Page Width");
    SBZoomPage = speedButton(TopPanel, "SBZoomPage", "Zoom Whole Page", "Whole Page");
    SBPrevPage = speedButton(TopPanel, "SBPrevPage", "Prev Page", "Prev");
    SBNextPage = speedButton(TopPanel, "SBNextPage", "Next Page", "Next");
    SBPrint = speedButton(TopPanel, "SBPrint", "Print");
    SBSavePdf = speedButton(TopPanel, "SBSavePdf", "Save as PDF", "Save PDF");
    for (QToolButton* button : {SBZoomIn, SBZoomOut, SBZoomPageWidth, SBZoomPage, SBPrevPage, SBNextPage, SBPrint,
                                SBSavePdf})
        row->addWidget(button);
    row->addSpacing(8);

    ZoomEdit = new QLineEdit(TopPanel);
    ZoomEdit->setObjectName("ZoomEdit");
    ZoomEdit->setMaxLength(10);
    ZoomEdit->setFixedWidth(56);
    ZoomLabel = labelOver(TopPanel, "Zoom %", ZoomEdit, row);
    PageEdit = new QLineEdit(TopPanel);
    PageEdit->setObjectName("PageEdit");
    PageEdit->setMaxLength(5);
    PageEdit->setFixedWidth(48);
    PageNumberLabel = labelOver(TopPanel, "Page #", PageEdit, row);
    row->addSpacing(8);

    AllPagesChkBx = new QCheckBox("Print All Pages", TopPanel);
    AllPagesChkBx->setObjectName("AllPagesChkBx");
    // All pages are chosen by default, so the page-list edit and its label start hidden.
    AllPagesChkBx->setChecked(true);
    row->addWidget(AllPagesChkBx);
    FirstPageEdit = new QLineEdit("1", TopPanel);
    FirstPageEdit->setObjectName("FirstPageEdit");
    FirstPageEdit->setToolTip("Pages.  Example: 1-9, 11, 15-17");
    FirstPageEdit->setMaxLength(255);
    FirstPageEdit->setFixedWidth(120);
    Label3 = labelOver(TopPanel, "Print Pages", FirstPageEdit, row);
    Label3->setObjectName("Label3");
    Label3->hide();
    FirstPageEdit->hide();
    row->addStretch(1);

    PageLabel = new QLabel("Page 1 of 1", TopPanel);
    PageLabel->setObjectName("PageLabel");
    PageLabel->setTextFormat(Qt::PlainText);
    row->addWidget(PageLabel);
    row->addSpacing(8);
    CloseButton = new QPushButton("Close", TopPanel);
    CloseButton->setObjectName("CloseButton");
    // Enter in the edits applies them; it must not close the preview.
    CloseButton->setAutoDefault(false);
    row->addWidget(CloseButton);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    ScrollBox1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // With widget resizing off, the view keeps its page-derived size, and the scroll area adds
    // scroll bars when the view is larger than the area.
    pageView_ = new ReportPageView(*this, ScrollBox1);
    FilePreview1 = pageView_;
    ScrollBox1->setWidget(FilePreview1);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopPanel);
    layout->addWidget(ScrollBox1, 1);

    connect(SBZoomIn, &QToolButton::clicked, this, common::guardedSlot(this, &TRPPreviewForm::SBZoomInClick));
    connect(SBZoomOut, &QToolButton::clicked, this, common::guardedSlot(this, &TRPPreviewForm::SBZoomOutClick));
    connect(SBZoomPageWidth, &QToolButton::clicked, this,
            common::guardedSlot(this, &TRPPreviewForm::SBZoomPageWidthClick));
    connect(SBZoomPage, &QToolButton::clicked, this, common::guardedSlot(this, &TRPPreviewForm::SBZoomPageClick));
    connect(SBPrevPage, &QToolButton::clicked, this, common::guardedSlot(this, &TRPPreviewForm::SBPrevPageClick));
    connect(SBNextPage, &QToolButton::clicked, this, common::guardedSlot(this, &TRPPreviewForm::SBNextPageClick));
    connect(SBPrint, &QToolButton::clicked, this, common::guardedSlot(this, &TRPPreviewForm::SBPrintClick));
    connect(SBSavePdf, &QToolButton::clicked, this, common::guardedSlot(this, &TRPPreviewForm::SBSavePdfClick));
    connect(AllPagesChkBx, &QCheckBox::clicked, this,
            common::guardedSlot(this, &TRPPreviewForm::AllPagesChkBxClick));
    // Close is the one button connected without guardedSlot.
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
    // The filters let Enter, other keys and focus loss in these two edits reach eventFilter before
    // the edits handle them.
    ZoomEdit->installEventFilter(this);
    PageEdit->installEventFilter(this);

    // The view is sized at the starting zoom here; FormShow switches to page width once the form
    // is shown.
    pageView_->resizeToPage();
    FilePreview1ZoomChange();
    FilePreview1PageChange();
}

TRPPreviewForm::~TRPPreviewForm() = default;

int TRPPreviewForm::PageCount() const { return static_cast<int>(store_.pages.size()); }

void TRPPreviewForm::FormShow()
{
    // Activating the layout after maximising gives ScrollBox1 its final width before the
    // page-width zoom measures it.
    setWindowState(windowState() | Qt::WindowMaximized);
    if (QLayout* own = layout()) own->activate();
    SBZoomPageWidthClick();
    // Focus passes through Close so that PageEdit ends up focused after the other focus moves made
    // while showing.
    CloseButton->setFocus();
    PageEdit->setFocus();
}

void TRPPreviewForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TRPPreviewForm::SetZoom(double zoom)
{
    // Any explicit zoom ends fit-to-width mode; SBZoomPageWidthClick turns it back on only after
    // calling this.
    fitWidth_ = false;
    zoom_ = std::clamp(zoom, MinimumZoom, MaximumZoom);
    pageView_->resizeToPage();
    FilePreview1ZoomChange();
}

void TRPPreviewForm::ShowPage(int page)
{
    // A page out of range is ignored, and page_ and the view stay as they were.
    if (page < 1 || page > PageCount()) return;
    page_ = page;
    FilePreview1->update();
    FilePreview1PageChange();
}

double TRPPreviewForm::PageWidthZoom() const
{
    // Room for the page beside the vertical scroll bar, less a pixel for
    // the rounding up of the page's size.
    const int scrollBar = ScrollBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // For example, a 900-pixel box with a 1-pixel frame and a 16-pixel scroll bar leaves 900 − 2 −
    // 16 − 18 − 4 = 860. An 8.5-inch page at 96 dpi needs 8.5 × 1.1 × 96 = 897.6 at 100 %, so the
    // zoom is about 95.8.
    const double room = ScrollBox1->width() - 2 * ScrollBox1->frameWidth() - scrollBar - RulerWidth - 4;
    return room / (store_.pageWidth * (1 + 2 * PageMargin) * FilePreview1->logicalDpiX()) * 100;
}

double TRPPreviewForm::WholePageZoom() const
{
    // Unlike PageWidthZoom, no scroll bar width is set aside. The smaller of the height fit and
    // the width fit wins, so the whole page fits both ways.
    const double room = ScrollBox1->height() - 2 * ScrollBox1->frameWidth() - RulerWidth - 2;
    const double byHeight = room / (store_.pageHeight * (1 + 2 * PageMargin) * FilePreview1->logicalDpiY()) * 100;
    const double roomAcross = ScrollBox1->width() - 2 * ScrollBox1->frameWidth() - RulerWidth - 2;
    const double byWidth = roomAcross / (store_.pageWidth * (1 + 2 * PageMargin) * FilePreview1->logicalDpiX()) * 100;
    return std::min(byHeight, byWidth);
}

void TRPPreviewForm::FilePreview1ZoomChange()
{
    // One decimal place, cut to the edit's ten-character limit.
    ZoomEdit->setText(QString::number(zoom_, 'f', 1).left(10));
    FilePreview1->update();
}

void TRPPreviewForm::FilePreview1PageChange()
{
    PageEdit->setText(QString::number(page_));
    // The count is shown as at least 1, so an empty store still reads "of 1".
    PageLabel->setText(QString("Page") + " " + QString::number(page_) + " " + "of" + " " +
                       QString::number(std::max(PageCount(), 1)));
}

// Zooming past either limit is stopped by the clamp in SetZoom.
void TRPPreviewForm::SBZoomInClick() { SetZoom(zoom_ + ZoomStep); }
void TRPPreviewForm::SBZoomOutClick() { SetZoom(zoom_ - ZoomStep); }
void TRPPreviewForm::SBZoomPageWidthClick()
{
    SetZoom(PageWidthZoom());
    fitWidth_ = true;
}

// Only fit-to-width mode follows resizes. The layout is activated so the scroll area has its new
// width before the zoom is measured.
void TRPPreviewForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!fitWidth_) return;
    if (QLayout* own = layout()) own->activate();
    SBZoomPageWidthClick();
}
void TRPPreviewForm::SBZoomPageClick() { SetZoom(WholePageZoom()); }
void TRPPreviewForm::SBPrevPageClick() { ShowPage(page_ - 1); }
void TRPPreviewForm::SBNextPageClick() { ShowPage(page_ + 1); }

void TRPPreviewForm::ZoomEditExit()
{
    bool read = false;
    const double zoom = ZoomEdit->text().trimmed().toDouble(&read);
    // Text that does not read as a number, or the same zoom, just rewrites the edit with the
    // current zoom. Any other number is clamped by SetZoom.
    if (read && zoom != zoom_) SetZoom(zoom);
    else FilePreview1ZoomChange();
}

void TRPPreviewForm::PageEditExit()
{
    bool read = false;
    const int page = PageEdit->text().trimmed().toInt(&read);
    if (read && page != page_) ShowPage(page);
    // A page the report does not have leaves the page shown.
    FilePreview1PageChange();
}

void TRPPreviewForm::ZoomEditKeyPress()
{
    // Moving focus to Close and back makes the edit lose focus once, so the filter's FocusOut step
    // runs again on text that has already been applied.
    ZoomEditExit();
    CloseButton->setFocus();
    ZoomEdit->setFocus();
}

void TRPPreviewForm::PageEditKeyPress()
{
    PageEditExit();
    CloseButton->setFocus();
    PageEdit->setFocus();
}

void TRPPreviewForm::AllPagesChkBxClick()
{
    const bool unchecked = !AllPagesChkBx->isChecked();
    // Unchecking seeds the page list with the page number in PageEdit.
    if (unchecked) FirstPageEdit->setText(PageEdit->text());
    Label3->setVisible(unchecked);
    FirstPageEdit->setVisible(unchecked);
    if (unchecked) FirstPageEdit->setFocus();
}

void TRPPreviewForm::setControlsEnabled(bool enabled)
{
    // Every control is disabled while a print runs, so no second click, navigation or close can
    // start during it.
    for (QWidget* control : std::initializer_list<QWidget*>{SBPrint, SBSavePdf, CloseButton, SBZoomIn, SBZoomOut,
                                                            SBZoomPageWidth, SBZoomPage, SBPrevPage, SBNextPage,
                                                            PageEdit, ZoomEdit, AllPagesChkBx, FirstPageEdit})
        control->setEnabled(enabled);
}

void TRPPreviewForm::SBPrintClick()
{
    setControlsEnabled(false);
    // The destructor re-enables the controls on every way out, including the early return when the
    // file choice is cancelled and the return after an error box.
    struct Reenable {
        TRPPreviewForm& form;
        ~Reenable() { form.setControlsEnabled(true); }
    } reenable{*this};

    std::string error;
    bool printed = true;
    std::string printedInto;  // the file a print went into
    try {
        ReportPrinter& printer = reportPrinter();
        std::vector<int> pages;
        if (!AllPagesChkBx->isChecked()) {
            PageRing list = NewPageRing();
            // What was understood of the list is printed, also when part of it was not.
            ParsePageList(list, platform::fromQt(FirstPageEdit->text()));
            for (const TPageNode& page : pelk::members(list.anchor())) pages.push_back(page.payload);
            DisposePageRing(list);
        }
        // With a list, ListedPagesExist decides whether any listed page exists in the store.
        const bool anyPage = AllPagesChkBx->isChecked() ? PageCount() > 0 : ListedPagesExist(store_, pages);
        // When printing is not allowed or there is no page to print, nothing is printed, printed
        // stays true and printedInto stays empty, so the form simply accepts.
        if (allowPrinting_ && anyPage) {
            // A file is asked for before each print: none replaces another
            // without the person's word. Cancelled, the preview stays.
            if (!shell::ChoosePrintFile(store_.pdfFile)) return;
            if (AllPagesChkBx->isChecked())
                printed = PrintPageRange(printer, store_, 1, 9999, error);
            else
                printed = PrintPageList(printer, store_, pages, error);
            printedInto = store_.pdfFile;
        }
    } catch (const std::exception& failure) {
        printed = false;
        error = failure.what();
    }
    if (!printed) {
        // The pages stay on screen, so the person can try again or save them.
        if (error == printerNotStarted)
            error += "|Choose an output file in Print Setup, or use Save PDF in the preview.";
        common::ErrorBoxAt(100, 100, error.empty() ? "The report could not be printed." : error);
        return;
    }
    // A file is named, as Save PDF names its file.
    if (!printedInto.empty())
        common::InfoBoxAt(100, 100, common::BoxText("The report was printed into ").name(printedInto).add("."));
    // The preview closes only after a print that succeeded or was skipped.
    accept();
}

void TRPPreviewForm::SBSavePdfClick()
{
    std::string file;
    if (!shell::ChoosePdfFileToWrite(file)) return;
    std::string error;
    // A failed write shows the error and leaves the preview open.
    if (!platform::WritePageStorePdf(store_, platform::pathToQt(file), &error)) {
        common::ErrorBoxAt(100, 100, error);
        return;
    }
    common::InfoBoxAt(100, 100, common::BoxText("The report was saved as ").name(file).add("."));
}

void TRPPreviewForm::CloseButtonClick() { accept(); }

void TRPPreviewForm::scrollTo(bool vertical, int value)
{
    QScrollBar* bar = vertical ? ScrollBox1->verticalScrollBar() : ScrollBox1->horizontalScrollBar();
    // The max with 0 keeps the clamp's upper bound from dropping below its lower bound when the
    // bar's maximum is negative.
    bar->setValue(std::clamp(value, 0, std::max(bar->maximum(), 0)));
}

// Returns true when the key was handled here; false lets the caller pass it on to the dialog or
// the edit.
bool TRPPreviewForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, const QWidget* focus)
{
    QScrollBar* down = ScrollBox1->verticalScrollBar();
    QScrollBar* across = ScrollBox1->horizontalScrollBar();
    const Qt::KeyboardModifiers held = heldOf(modifiers);
    const bool ctrlAlone = held == Qt::ControlModifier;
    const bool ctrlShift = held == (Qt::ControlModifier | Qt::ShiftModifier);
    switch (key) {
    // Page Up and Page Down turn pages whatever modifiers are held.
    case Qt::Key_PageUp: SBPrevPageClick(); return true;
    case Qt::Key_PageDown: SBNextPageClick(); return true;
    case Qt::Key_End:
        // End, Home, Up and Down scroll only with no modifier or with Ctrl alone; other
        // combinations are passed on.
        if (!noneOrCtrl(modifiers)) return false;
        scrollTo(true, down->maximum());
        return true;
    case Qt::Key_Home:
        if (!noneOrCtrl(modifiers)) return false;
        scrollTo(true, 0);
        return true;
    case Qt::Key_Up:
        if (!noneOrCtrl(modifiers)) return false;
        scrollTo(true, down->value() - down->singleStep());
        return true;
    case Qt::Key_Down:
        if (!noneOrCtrl(modifiers)) return false;
        scrollTo(true, down->value() + down->singleStep());
        return true;
    case Qt::Key_Left:
        // Plain Left and Right are passed on, so they still move the caret in the edits. Ctrl
        // scrolls by one step and Ctrl+Shift by the visible width.
        if (ctrlAlone) scrollTo(false, across->value() - across->singleStep());
        else if (ctrlShift) scrollTo(false, across->value() - ScrollBox1->width());
        else return false;
        return true;
    case Qt::Key_Right:
        if (ctrlAlone) scrollTo(false, across->value() + across->singleStep());
        else if (ctrlShift) scrollTo(false, across->value() + ScrollBox1->width());
        else return false;
        return true;
    // The help topic follows the focused control, so F1 from an edit opens that edit's topic.
    case Qt::Key_F1: shell::ShowHelpTopic(HelpTopicFor(focus)); return true;
    default: return false;
    }
}

QString TRPPreviewForm::HelpTopicFor(const QWidget* focus) const
{
    if (focus == ZoomEdit) return "Window_Bx_PrtPv_ZoomEdit";
    if (focus == PageEdit) return "Window_Bx_PrtPv_PageEdit";
    if (focus == AllPagesChkBx) return "Window_Bx_PrtPv_AllPagesChkBx";
    if (focus == FirstPageEdit) return "Window_Bx_PrtPv_FirstPageEdit";
    return "Window_Bx_PrtPv";
}

void TRPPreviewForm::keyPressEvent(QKeyEvent* event)
{
    // The check box and the page list keep their keys to themselves.
    QWidget* focus = focusWidget();
    // Navigation keys such as Home and End therefore edit the page list instead of scrolling the
    // preview.
    if (focus != AllPagesChkBx && focus != FirstPageEdit) {
        bool consumed = false;
        common::guarded([&] { consumed = FormKeyDown(event->key(), event->modifiers(), focus); });
        if (consumed) {
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

bool TRPPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    // Events for any other object go straight to the base filter.
    if (watched != ZoomEdit && watched != PageEdit) return QDialog::eventFilter(watched, event);
    const bool zoom = watched == ZoomEdit;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool consumed = false;
        common::guarded([&] {
            // Enter is always consumed here, so it applies the edit's text and never reaches the
            // dialog.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (zoom) ZoomEditKeyPress();
                else PageEditKeyPress();
                consumed = true;
            } else {
                // Other keys go to FormKeyDown; keys it does not take reach the edit as usual.
                consumed = FormKeyDown(key->key(), key->modifiers(), zoom ? ZoomEdit : PageEdit);
            }
        });
        return consumed;
    }
    // Leaving an edit applies its text, and the focus event still goes on to the base filter.
    if (event->type() == QEvent::FocusOut) common::guarded([&] { zoom ? ZoomEditExit() : PageEditExit(); });
    return QDialog::eventFilter(watched, event);
}

}  // namespace zintu::reports
