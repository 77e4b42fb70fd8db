/*
 * Builds a workbook through libxlsxwriter and writes it to disk only when save() closes it. The
 * constructor opens the workbook, its first sheet and the formats all sheets share; setHeader()
 * and addRow() then fill the current sheet from the top down, while fit() records the widest text
 * of each column. Those widths are applied when a sheet is left, by addSheet() or save(). After a
 * failed creation the writing calls do nothing and save() returns the reason, so callers need to
 * check only there.
 */
#include "xlsx/XlsxSheet.h"

#include <map>

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <xlsxwriter.h>

namespace zxlsx {

namespace {

// A workbook that was never closed is freed without writing anything.
struct WorkbookFree {
    void operator()(lxw_workbook* wb) const { lxw_workbook_free(wb); }
};

// Excel's rules for a sheet's name: at most 31 characters, none of []:*?/\.
QByteArray sheetName(QString name)
{
    // Forbidden characters are replaced before the cut, and blanks are trimmed last so that none
    // left by the cut remain: "Ventas [A]" becomes "Ventas _A_". A name of blanks alone gets the
    // fallback.
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    name = name.left(31).trimmed();
    return (name.isEmpty() ? QStringLiteral("Hoja1") : name).toUtf8();
}

// Milliseconds go into the seconds as a fraction: 5 s and 250 ms give 5.25.
lxw_datetime excelDateTime(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

constexpr int kMaxWidth = 60; // a long text wraps its column no wider than this

} // namespace

// Only the workbook is owned here; the sheet and the formats belong to it and go when it is freed,
// hence the plain pointers.
struct XlsxSheet::Book {
    std::unique_ptr<lxw_workbook, WorkbookFree> workbook;
    lxw_worksheet* sheet = nullptr;
    lxw_format* bold = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
};

XlsxSheet::XlsxSheet(const QString& path, const QString& name)
    : path_(path),
      book_(std::make_unique<Book>())
{
    book_->workbook.reset(workbook_new(QFile::encodeName(path).constData()));
    if (!book_->workbook) {
        error_ = QStringLiteral("No se pudo crear el archivo %1.").arg(path);
        return;
    }
    lxw_workbook* wb = book_->workbook.get();
    book_->sheet = workbook_add_worksheet(wb, sheetName(name).constData());
    book_->bold = workbook_add_format(wb);
    format_set_bold(book_->bold);
    book_->date = workbook_add_format(wb);
    format_set_num_format(book_->date, "dd/mm/yyyy");
    book_->dateTime = workbook_add_format(wb);
    format_set_num_format(book_->dateTime, "dd/mm/yyyy hh:mm:ss");
}

// Defined here, where Book is complete, since unique_ptr needs the full type to delete it.
XlsxSheet::~XlsxSheet() = default;

void XlsxSheet::fit(int column, int chars)
{
    // Columns not seen yet start at 0. A text of 80 characters counts as 60, and applyWidths()
    // then sets 62.
    if (column >= int(widths_.size()))
        widths_.resize(column + 1, 0);
    widths_[column] = std::max(widths_[column], std::min(chars, kMaxWidth));
}

void XlsxSheet::setHeader(const QStringList& titles)
{
    if (!book_->sheet)
        return;
    // A head another column already has is numbered: every column can be
    // told apart, and picked in a filter, by its head.
    std::map<QString, int> seen;
    for (int c = 0; c < titles.size(); ++c) {
        QString title = titles.at(c).trimmed();
        // Repeats are counted by trimmed title: three "Entidad" give "Entidad", "Entidad (2)" and
        // "Entidad (3)". Empty titles stay empty.
        if (const int n = ++seen[title]; n > 1 && !title.isEmpty())
            title = QStringLiteral("%1 (%2)").arg(title).arg(n);
        worksheet_write_string(book_->sheet, 0, lxw_col_t(c), title.toUtf8().constData(), book_->bold);
        fit(c, int(title.size()) + 1); // bold is a little wider
    }
    worksheet_freeze_panes(book_->sheet, 1, 0);
    // Keeps row 0 for the header; without one, the first addRow() starts there.
    nextRow_ = std::max(nextRow_, 1);
}

void XlsxSheet::addRow(const QVariantList& values)
{
    if (!book_->sheet)
        return;
    const auto row = lxw_row_t(nextRow_++);
    for (int c = 0; c < values.size(); ++c) {
        const QVariant& v = values.at(c);
        const auto col = lxw_col_t(c);
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            worksheet_write_number(book_->sheet, row, col, v.toDouble(), nullptr);
            fit(c, int(v.toString().size()));
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
            // A plain date becomes the start of its day, and the time picks the format: a
            // QDateTime at 00:00 also shows as a date alone.
            const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
            const bool withTime = dt.time() != QTime(0, 0);
            lxw_datetime x = excelDateTime(dt);
            worksheet_write_datetime(book_->sheet, row, col, &x, withTime ? book_->dateTime : book_->date);
            fit(c, withTime ? 19 : 10);
            break;
        }
        default: {
            // Blanks around a text (a padded name) only get in the way of
            // sorting, filtering and comparing.
            const QString s = v.toString().trimmed();
            if (!s.isEmpty())
                worksheet_write_string(book_->sheet, row, col, s.toUtf8().constData(), nullptr);
            fit(c, int(s.size()));
        }
        }
    }
}

void XlsxSheet::applyWidths()
{
    for (int c = 0; c < int(widths_.size()); ++c)
        worksheet_set_column(book_->sheet, lxw_col_t(c), lxw_col_t(c), widths_[c] + 2, nullptr);
    // Cleared so that the next sheet measures its own columns afresh.
    widths_.clear();
}

void XlsxSheet::addSheet(const QString& name)
{
    if (!book_->sheet)
        return;
    applyWidths();
    book_->sheet = workbook_add_worksheet(book_->workbook.get(), sheetName(name).constData());
    nextRow_ = 0;
}

QString XlsxSheet::save()
{
    if (!error_.isEmpty() || !book_->workbook)
        return error_;
    // The library gives no sheet for a name it refuses, such as one already in the workbook; the
    // file is then not written.
    if (!book_->sheet)
        return QStringLiteral("No se pudo crear la hoja del archivo %1.").arg(path_);
    applyWidths();
    // workbook_close writes the file and frees the workbook, written or not.
    const lxw_error rc = workbook_close(book_->workbook.release());
    if (rc != LXW_NO_ERROR)
        return QStringLiteral("No se pudo guardar el archivo %1: %2").arg(path_, QString::fromUtf8(lxw_strerror(rc)));
    return {};
}

} // namespace zxlsx
