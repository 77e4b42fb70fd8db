/*
 * Gives columns their spreadsheet names, for messages that point at a cell.
 */
#include "xlsx/SheetTable.h"

namespace zxlsx {

QString columnLetters(int column)
{
    QString letters;
    // Base 26 without a zero digit: column 27 gives c = 28 (B), then 1 (A), so "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

} // namespace zxlsx
