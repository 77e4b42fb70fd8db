#pragma once
// The floor of an open: a statement stepped with the sqlite3 C API into
// typed columns (numbers in one array, texts as UTF-8 in one buffer, a null
// flag per value), and the first page painted with a bare QPainter.
#include <sqlite3.h>

#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorvik::bench {

struct RawColumn {
    int type = SQLITE_NULL; // of the first value that is not null
    std::vector<double> numbers;
    std::string text;
    std::vector<std::uint32_t> ends;
    std::vector<bool> nulls;
    QString shown(size_t row) const
    {
        if (nulls[row])
            return {};
        if (type == SQLITE_TEXT) {
            const std::uint32_t begin = row ? ends[row - 1] : 0;
            return QString::fromUtf8(text.data() + begin, qsizetype(ends[row] - begin));
        }
        return QString::number(numbers[row], 'g', 15);
    }
};

struct RawTable {
    std::vector<RawColumn> columns;
    size_t rows = 0;
};

inline RawTable rawRead(sqlite3* db, const char* sql, int company)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_bind_int(st, 1, company);
    RawTable t;
    t.columns.resize(size_t(sqlite3_column_count(st)));
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < int(t.columns.size()); ++c) {
            RawColumn& col = t.columns[size_t(c)];
            const int type = sqlite3_column_type(st, c);
            if (col.type == SQLITE_NULL && type != SQLITE_NULL) {
                col.type = type == SQLITE_TEXT ? SQLITE_TEXT : SQLITE_FLOAT;
                col.numbers.resize(col.nulls.size());
                col.ends.resize(col.nulls.size());
            }
            col.nulls.push_back(type == SQLITE_NULL);
            if (col.type == SQLITE_TEXT) {
                if (type != SQLITE_NULL)
                    col.text.append(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                    size_t(sqlite3_column_bytes(st, c)));
                col.ends.push_back(std::uint32_t(col.text.size()));
            } else if (col.type != SQLITE_NULL) {
                col.numbers.push_back(type == SQLITE_NULL ? 0.0 : sqlite3_column_double(st, c));
            }
        }
        ++t.rows;
    }
    sqlite3_finalize(st);
    return t;
}

// Paints the rows that fit a `width` x `height` page, `rowHeight` apart,
// every column `columnWidth` wide.
inline QImage rawPaintFirstPage(const RawTable& t, int width, int height, int rowHeight, int columnWidth)
{
    QImage page(width, height, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter p(&page);
    for (size_t r = 0; r < t.rows && int(r + 1) * rowHeight < height; ++r)
        for (size_t c = 0; c < t.columns.size() && int(c) * columnWidth < width; ++c)
            p.drawText(QRect(int(c) * columnWidth, int(r + 1) * rowHeight, columnWidth, rowHeight), Qt::AlignLeft,
                       t.columns[c].shown(r));
    return page;
}

} // namespace zorvik::bench
