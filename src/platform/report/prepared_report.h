#pragma once

#include "platform/report/barcode.h"
#include "platform/report/report_template.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace report {

// One object placed on a finished page, in millimetres from the paper's top left corner.
struct PreparedItem {
    const ReportObject* source = nullptr;  // style: font, alignment, frame, colours
    QRectF rect;
    QStringList lines;  // text objects: the text broken into lines as printed
    QImage image;
    std::shared_ptr<const BarcodeShape> barcode;
    QString text() const { return lines.join(QLatin1Char('\n')); }
};

struct PreparedPage {
    QSizeF size;  // millimetres
    std::vector<PreparedItem> items;
    // The texts of the page in reading order, one line each (barcodes give their digits).
    QString text() const;
};

// A report laid out into pages, ready to show, print or export.
struct PreparedReport {
    std::shared_ptr<const Template> tpl;  // owns the objects the items point at
    std::vector<PreparedPage> pages;
    bool landscape = false;
};

// The font of a text object; a family this machine lacks falls back to the system's CJK font.
QFont ResolveFont(const FontStyle& style);

// Paints one page onto a device whose coordinates are dotsPerMm pixels per millimetre.
void PaintPage(QPainter& p, const PreparedPage& page, double dotsPerMm);

// Paints an item alone (the designer draws objects with it).
void PaintItem(QPainter& p, const PreparedItem& item, double dotsPerMm);

// Paints every page onto a paged device (PDF writer or printer), copies times when asked.
bool PaintDocument(QPagedPaintDevice& device, const PreparedReport& report, int copies = 1);

}  // namespace report
