#pragma once
// The one painter routine of the report layer: a page of the page store drawn
// to any paint device: a PDF file, an image for the preview, or the pages
// the print layer sends to a printer. Needs a QGuiApplication for its fonts.
#include <string>

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QString>

#include "platform/report_canvas/report_canvas.h"

class QPainter;
class QPagedPaintDevice;

namespace zintu::platform {

// "Arial", "Courier New" and "Times New Roman" become their metric-compatible
// families, so the designed positions hold.
QFont ReportQFont(const ReportFont& font);

// Draws one page; dpiX and dpiY are the device's dots per inch.
void DrawReportPage(QPainter& painter, const ReportPage& page, double dpiX, double dpiY);

// Writes every page to a PDF file; returns false and an error text when the
// file cannot be written whole, leaving what was under its name as it was.
bool WritePageStorePdf(const PageStore& store, const QString& path, std::string* error = nullptr);

// The store's paper: Letter in its orientation, no margins, since positions
// are measured from the paper's edge.
QPageLayout ReportPageLayout(const PageStore& store);

// Draws every page, copies times, on a paged device the painter has begun on
// (a PDF writer, or a printer in the print layer).
void DrawPageStore(const PageStore& store, QPagedPaintDevice& device, QPainter& painter, int copies);

// One page (counting from 0) as a white image at dpi dots per inch.
QImage RenderReportPage(const PageStore& store, int pageIndex, double dpi);

}  // namespace zintu::platform
