#pragma once
// The baseline of the listing: the same sheet (the objects of the listing's
// definition, where it places them, in its fonts) drawn by a bare loop that
// steps one joined sqlite3 statement and paints with QPainter on QPdfWriter.
// Only the geometry is taken from the definition, once, before any timing.
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

namespace zreport {
class ReportDefinition;
}

namespace bench {

class RawListing {
public:
    explicit RawListing(const zreport::ReportDefinition& definition);
    // Writes company `company` of the SQLite file `database` to `pdf`;
    // the number of pages, or -1 when it fails.
    int write(const QString& database, int company, const QString& pdf) const;

private:
    struct Cell {
        QRectF mm; // from the band's top left corner
        QFont font;
        int flags = 0;
        QString prefix, token, suffix; // prefix + value of [token] + suffix
    };
    struct Sheet {
        double heightMm = 0.0;
        std::vector<Cell> cells;
        std::vector<QRectF> linesMm;
        QRectF pictureMm;
    };

    QSizeF paperMm_;
    QRectF printableMm_;
    Sheet header_, data_, summary_, footer_;
};

} // namespace bench
