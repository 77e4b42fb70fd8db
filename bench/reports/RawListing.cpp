/*
 * Turns a report definition into plain geometry and paints it to PDF from an SQLite file, so the
 * listing has a baseline with little between database and painter. The constructor copies four
 * bands into sheets measured in millimetres. The write method then fills one map from field name
 * to text, and each drawn cell looks its token up there. Whatever a band prints must therefore be
 * in the map before that band is drawn: company values before the first page, a record's columns
 * before its band, the count before the summary.
 */
#include "bench/reports/RawListing.h"

#include "reports/core/ReportDefinition.h"

#include <QDateTime>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <sqlite3.h>

#include <memory>

namespace bench {

namespace {

// Both px and the writer's resolution use this value; if they differed, the whole sheet would be
// scaled. At 1200 units an inch, 25.4 mm become 1200 units and 10 mm about 472.4.
constexpr double kDpi = 1200.0;

double px(double mm)
{
    return mm * kDpi / 25.4;
}

// The offset is the band's place on the paper, added in millimetres before scaling. It moves the
// rectangle and leaves its size alone.
QRectF pxRect(const QRectF& mm, double dx, double dy)
{
    return QRectF(px(mm.left() + dx), px(mm.top() + dy), px(mm.width()), px(mm.height()));
}

// Every text of the record with the name its field has in the listing.
constexpr const char* kRecords = R"(
SELECT CASE e.TIP_ECPR WHEN 'E' THEN 'Empresa' WHEN 'S' THEN 'Seccional' ELSE '' END AS gStTipEcpr,
       rtrim(e.COD_SECC) AS COD_SECC,
       CASE e.TIP_ECPR WHEN 'E' THEN g.NOM_EMPR ELSE s.NOM_SECC END AS DtfNmbSecc,
       c.CAM_RELA AS gStCamRela2,
       e.COD_CONT AS COD_CONT, c.NOM_CONT AS DtfNmbContab, e.COD_CCOS AS COD_CCOS,
       CASE c.CAM_RELA
         WHEN 'COD_TNOM' THEN (SELECT nom_tnom FROM nm_tnomi x WHERE x.cod_empr = e.COD_EMPR AND x.cod_tnom = e.COD_CCOS)
         WHEN 'COD_GAST' THEN (SELECT nom_gast FROM nm_gacon x WHERE x.cod_empr = e.COD_EMPR AND x.cod_gast = e.COD_CCOS)
         WHEN 'COD_CCOS' THEN (SELECT nom_ccos FROM gn_ccost x WHERE x.cod_empr = e.COD_EMPR AND x.cod_ccos = e.COD_CCOS)
         WHEN 'COD_GPRO' THEN (SELECT nom_gpro FROM nm_gprot x WHERE x.cod_empr = e.COD_EMPR AND x.cod_gpro = e.COD_CCOS)
       END AS DtfNmbCamRela,
       e.COD_ENTI AS COD_ENTI, e.NIT_ENTI AS NIT_ENTI, n.NOM_ENTI AS DtfNmbEnti,
       e.COD_CUEN AS COD_CUEN, e.TIP_CUEN AS DtfTipCuen, e.POS_CINS AS POS_CINS,
       e.CAR_GORD AS CAR_GORD, e.MED_PAGO AS DtfMedPago, e.NOM_EXDR AS NOM_EXDR,
       e.TIP_EXDR AS DtfNmbTxdr, CAST(e.COD_PILA AS INTEGER) AS COD_PILA,
       rtrim(t.NOM_TERC) || ' ' || rtrim(t.APE_TERC) AS DtfNmbPila
FROM NM_ECOPR e
JOIN GN_EMPRE g ON g.COD_EMPR = e.COD_EMPR
LEFT JOIN GN_INFSC s ON s.COD_EMPR = e.COD_EMPR AND s.COD_SECC = e.COD_SECC
LEFT JOIN NM_NCCON c ON c.COD_EMPR = e.COD_EMPR AND c.COD_CONT = e.COD_CONT
LEFT JOIN NM_ENTID n ON n.COD_EMPR = e.COD_EMPR AND n.COD_SUCU = 0 AND n.TIP_ENTI = e.TIP_ENTI AND n.COD_ENTI = e.COD_ENTI
LEFT JOIN GN_TERCE t ON t.COD_EMPR = e.COD_EMPR AND t.COD_TERC = e.COD_PILA
WHERE e.COD_EMPR = ?
ORDER BY e.COD_SECC, e.TIP_ECPR, e.COD_CONT, e.COD_CCOS, e.COD_ENTI, e.COD_CUEN)";

// Closes the handle on every return path. SQLite refuses to close a connection that still has
// unfinalized statements, so a Db must be declared before its Stmts and so be destroyed after
// them.
struct Db {
    sqlite3* db = nullptr;
    ~Db() { sqlite3_close(db); }
};
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

// The text is fetched before its length, because fetching may convert the value and the byte count
// must be that of the UTF-8 form. An SQL NULL gives a null string, which prints as nothing.
QString text(sqlite3_stmt* s, int column)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(s, column)) : QString();
}

// Field names are written [DataSet."FIELD"]; the value map knows them as FIELD.
QString tokenName(QString token)
{
    // The brackets are already off here. Data."COD_SECC" becomes COD_SECC, while a token with no
    // dot, such as PAGE# or COUNT(MasterData1), keeps its whole name.
    const qsizetype dot = token.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        token = token.mid(dot + 1);
    token.remove(QLatin1Char('"'));
    return token;
}

} // namespace

RawListing::RawListing(const zreport::ReportDefinition& definition)
    : paperMm_(definition.page.paperMm),
      printableMm_(definition.page.printableRectMm())
{
    const auto sheetOf = [&](zreport::BandKind kind) {
        Sheet sheet;
        const zreport::Band* band = definition.firstBand(kind);
        // A band the definition lacks stays an empty sheet of height 0: it draws nothing and takes
        // no room on the page.
        if (!band)
            return sheet;
        sheet.heightMm = band->heightMm;
        for (const zreport::ReportObject& o : band->objects) {
            switch (o.kind) {
            case zreport::ObjectKind::Line:
                sheet.linesMm.push_back(o.rectMm);
                break;
            case zreport::ObjectKind::Picture:
                // A sheet has room for one picture, so the last one in the band wins.
                sheet.pictureMm = o.rectMm;
                break;
            case zreport::ObjectKind::Text: {
                QFont font(QStringLiteral("Liberation Sans")); // the face installed for Arial
                font.setPointSizeF(o.font.pointSize);
                font.setBold(o.font.bold);
                font.setItalic(o.font.italic);
                // The prefix starts as the whole text, so a cell without a token is drawn from its
                // prefix alone.
                Cell cell{o.rectMm, font, int(o.alignment) | Qt::TextWordWrap, o.text, {}, {}};
                // Only the first bracket pair is a token. "Pag. [PAGE#]" has open 5 and close 11,
                // which gives the prefix "Pag. ", the token PAGE# and an empty suffix. Later
                // brackets stay in the suffix as plain text.
                const qsizetype open = o.text.indexOf(QLatin1Char('[')), close = o.text.indexOf(QLatin1Char(']'));
                if (open >= 0 && close > open) {
                    cell.prefix = o.text.left(open);
                    cell.token = tokenName(o.text.mid(open + 1, close - open - 1));
                    cell.suffix = o.text.mid(close + 1);
                }
                sheet.cells.push_back(std::move(cell));
                break;
            }
            }
        }
        return sheet;
    };
    header_ = sheetOf(zreport::BandKind::PageHeader);
    data_ = sheetOf(zreport::BandKind::MasterData);
    summary_ = sheetOf(zreport::BandKind::Summary);
    footer_ = sheetOf(zreport::BandKind::PageFooter);
}

int RawListing::write(const QString& database, int company, const QString& pdf) const
{
    Db db;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    QHash<QString, QString> values;
    QImage logo;
    {
        Stmt s;
        if (sqlite3_prepare_v2(db.db, "SELECT NOM_EMPR, NIT_EMPR, BMP_REPO FROM GN_EMPRE WHERE COD_EMPR = ?", -1, &s.s,
                               nullptr) != SQLITE_OK)
            return -1;
        sqlite3_bind_int(s.s, 1, company);
        // An unknown company ends here, before the PDF writer exists.
        if (sqlite3_step(s.s) != SQLITE_ROW)
            return -1;
        values.insert(QStringLiteral("NOM_EMPR"), text(s.s, 0));
        values.insert(QStringLiteral("NIT_EMPR"), QString::number(sqlite3_column_int64(s.s, 1)));
        // Decoded while the statement still stands on its row, as the blob's memory belongs to the
        // statement. A NULL blob gives a null image, which draw leaves out.
        logo = QImage::fromData(static_cast<const uchar*>(sqlite3_column_blob(s.s, 2)), sqlite3_column_bytes(s.s, 2));
    }
    const QDateTime now = QDateTime::currentDateTime();
    values.insert(QStringLiteral("DATE"), now.toString(QStringLiteral("dd/MM/yyyy")));
    values.insert(QStringLiteral("TIME"), now.toString(QStringLiteral("HH:mm:ss")));
    values.insert(QStringLiteral("gStNomProg"), QStringLiteral("ZNmEcopr"));
    values.insert(QStringLiteral("gStCodUsua"), QStringLiteral("ANA"));

    Stmt records;
    if (sqlite3_prepare_v2(db.db, kRecords, -1, &records.s, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_bind_int(records.s, 1, company);
    // The column aliases of kRecords become map keys, so each must equal the token name in the
    // definition. A token without a key prints as empty text, without an error.
    QStringList columns;
    for (int c = 0; c < sqlite3_column_count(records.s); ++c)
        columns << QString::fromUtf8(sqlite3_column_name(records.s, c));

    QPdfWriter writer(pdf);
    writer.setResolution(int(kDpi));
    writer.setPageLayout(
        QPageLayout(QPageSize(paperMm_, QPageSize::Millimeter), QPageLayout::Portrait, {}, QPageLayout::Millimeter));
    // No margins, so the painter's origin is the paper's corner. The printable rectangle already
    // carries the offset, and a margin here would shift everything twice.
    writer.setPageMargins({}, QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&writer))
        return -1;
    QPen line(Qt::black);
    // 1.5 points are 1.5 * 1200 / 72 = 25 units. The flat cap ends a line at its end point instead
    // of half a width beyond it.
    line.setWidthF(1.5 * kDpi / 72.0);
    line.setCapStyle(Qt::FlatCap);

    // Takes the band's top in millimetres from the paper's top edge. The pen is set again for the
    // texts, since the previous sheet may have left the line pen in place.
    const auto draw = [&](const Sheet& sheet, double top) {
        const double left = printableMm_.left();
        painter.setPen(Qt::black);
        for (const Cell& c : sheet.cells) {
            painter.setFont(c.font);
            const QString t = c.token.isEmpty() ? c.prefix : c.prefix + values.value(c.token) + c.suffix;
            painter.drawText(pxRect(c.mm, left, top), c.flags, t);
        }
        if (!sheet.linesMm.empty()) {
            painter.setPen(line);
            for (const QRectF& l : sheet.linesMm)
                painter.drawLine(pxRect(l, left, top).topLeft(), pxRect(l, left, top).topRight());
        }
        if (!sheet.pictureMm.isEmpty() && !logo.isNull())
            painter.drawImage(pxRect(sheet.pictureMm, left, top).topLeft(), logo);
    };
    const double footerTop = printableMm_.bottom() - footer_.heightMm;
    int pages = 0;
    double y = 0.0;
    // The old page's footer is drawn before PAGE# changes, so it carries its own number. The first
    // call skips footer and page break, as the writer already starts on a page.
    const auto newPage = [&] {
        if (pages > 0) {
            draw(footer_, footerTop);
            writer.newPage();
        }
        values.insert(QStringLiteral("PAGE#"), QString::number(++pages));
        draw(header_, printableMm_.top());
        y = printableMm_.top() + header_.heightMm;
    };
    newPage();
    int count = 0;
    for (bool first = true; sqlite3_step(records.s) == SQLITE_ROW; first = false) {
        // Every column is overwritten for each record, NULLs included, so no value of the previous
        // record shows through.
        for (int c = 0; c < columns.size(); ++c)
            values.insert(columns[c], text(records.s, c));
        // A record ending exactly at the footer still fits: with the footer at 270 mm and bands of
        // 80 mm from 30 mm on, three fit and the fourth starts a page. The first record skips the
        // test, so a band too tall for the page leaves no page with a header only.
        if (!first && y + data_.heightMm > footerTop)
            newPage();
        draw(data_, y);
        y += data_.heightMm;
        ++count;
    }
    values.insert(QStringLiteral("COUNT(MasterData1)"), QString::number(count));
    if (y + summary_.heightMm > footerTop)
        newPage();
    draw(summary_, y);
    // newPage draws the footer only of pages that another follows, so the last one gets its footer
    // here. With no records this still makes a page with header, summary and a count of 0.
    draw(footer_, footerTop);
    return painter.end() ? pages : -1;
}

} // namespace bench
