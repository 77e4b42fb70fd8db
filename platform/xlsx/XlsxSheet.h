#pragma once
// A workbook of one sheet (or a few) written to a file: a bold header row that stays
// in view (frozen) while the rows scroll, then rows of typed cells —
// numbers as numbers, dates and times as dates with a date format, the
// rest as text, trimmed — and every column as wide as its widest text.
// Heads that repeat are numbered ("Entidad", "Entidad (2)").
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

namespace zxlsx {

class XlsxSheet {
public:
    // Nothing is written until save().
    XlsxSheet(const QString& path, const QString& name);
    ~XlsxSheet();
    XlsxSheet(const XlsxSheet&) = delete;
    XlsxSheet& operator=(const XlsxSheet&) = delete;

    void setHeader(const QStringList& titles);
    // A null value leaves its cell empty; a QString, a QDate, a QDateTime
    // or a number is written as its type.
    void addRow(const QVariantList& values);
    // Starts another sheet named `name` after the ones written so far; the
    // header and the rows that follow go to it.
    void addSheet(const QString& name);
    // Writes the file. Empty on success, otherwise why it failed (Spanish).
    QString save();

private:
    struct Book;
    void fit(int column, int chars);
    void applyWidths();

    QString path_;
    std::unique_ptr<Book> book_;
    int nextRow_ = 0;
    std::vector<int> widths_; // in characters
    QString error_;
};

} // namespace zxlsx
