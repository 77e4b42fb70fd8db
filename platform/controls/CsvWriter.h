#pragma once
// Writes rows of text as CSV: ";" between values (the decimal comma of
// Spanish numbers stays unambiguous), CRLF between rows, a value quoted
// when it holds the separator, a quote, a line break or edge blanks.
#include "controls/ozorvikcontrols_export.h"

#include <QStringList>

class QIODevice;

namespace zorvik {

class OZORVIKCONTROLS_EXPORT CsvWriter {
public:
    explicit CsvWriter(QIODevice& device, QChar separator = QLatin1Char(';'));
    void writeRow(const QStringList& values); // throws UserError when the device fails
    QString quoted(const QString& value) const;

private:
    QIODevice& device_;
    QChar separator_;
};

} // namespace zorvik
