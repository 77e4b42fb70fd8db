#pragma once
// The texts of a prepared page as a reader reads them: rows from top to
// bottom (items whose tops lie within half a line of each other share a
// row), each row left to right. The base of the plain-text, HTML and CSV
// exports.
#include "reports/core/PreparedPage.h"

#include <vector>

namespace zreport {

struct TextCell {
    double leftMm = 0.0;
    QString text;
};

using TextRow = std::vector<TextCell>;

std::vector<TextRow> textRows(const PreparedPage& page);

} // namespace zreport
