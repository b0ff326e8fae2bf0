#pragma once
// The one painter routine of the report layer: a page of the page store drawn
// to any paint device, and the three targets that use it (a printer, a PDF
// file, an image for the preview). Needs a QGuiApplication for its fonts.
#include <string>

#include <QFont>
#include <QImage>
#include <QString>

#include "platform/report_canvas.h"

class QPainter;
class QPrinter;

namespace zintu::platform {

// "Arial", "Courier New" and "Times New Roman" become their metric-compatible
// families, so the designed positions hold.
QFont ReportQFont(const ReportFont& font);

// Draws one page; dpiX and dpiY are the device's dots per inch.
void DrawReportPage(QPainter& painter, const ReportPage& page, double dpiX, double dpiY);

// Writes every page to a PDF file; returns false and an error text when the
// file cannot be written.
bool WritePageStorePdf(const PageStore& store, const QString& path, std::string* error = nullptr);

// Sends every page, copies times, to a printer already set up by the caller
// (its orientation is set from the store).
bool PrintPageStore(const PageStore& store, QPrinter& printer, std::string* error = nullptr);

// One page (counting from 0) as a white image at dpi dots per inch.
QImage RenderReportPage(const PageStore& store, int pageIndex, double dpi);

}  // namespace zintu::platform
