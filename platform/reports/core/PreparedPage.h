#pragma once
// The result of preparing a report: pages of positioned items, ready to be
// painted or exported. Positions in millimetres from the page's top left
// corner (margins included).
#include "reports/core/FontSpec.h"
#include "reports/core/Outline.h"
#include "reports/core/PageSetup.h"
#include "reports/core/ReportObject.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace zreport {

struct PreparedItem {
    ObjectKind kind = ObjectKind::Text;
    QString name; // the object it comes from
    QRectF rectMm;
    QString text;
    // The lines the text prints as, broken for the box's width.
    QStringList lines;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QImage image;
    double lineWidthPt = 1.0;
    QColor lineColor = Qt::black;
};

struct PreparedPage {
    PageSetup setup;
    std::vector<PreparedItem> items;
};

struct PreparedReport {
    std::vector<PreparedPage> pages;
    std::vector<OutlineEntry> outline;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.empty(); }
};

} // namespace zreport
