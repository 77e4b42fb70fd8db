/*
 * writeRow sends each value through quoted, joins them and hands the device the whole row as one
 * block of UTF-8.
 */
#include "controls/CsvWriter.h"

#include "components/UserError.h"

#include <QIODevice>

namespace zorvik {

CsvWriter::CsvWriter(QIODevice& device, QChar separator)
    : device_(device),
      separator_(separator)
{}

QString CsvWriter::quoted(const QString& value) const
{
    // The test for empty comes first because front() and back() need at least one character.
    const bool needs = value.contains(separator_) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) ||
                       (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needs)
        return value;
    QString out = value;
    // Inner quotes are doubled before the outer ones are added, so a"b becomes "a""b".
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

void CsvWriter::writeRow(const QStringList& values)
{
    QStringList cells;
    cells.reserve(values.size());
    for (const QString& v : values)
        cells << quoted(v);
    const QByteArray line = (cells.join(separator_) + QStringLiteral("\r\n")).toUtf8();
    // A short write counts as a failure too.
    if (device_.write(line) != line.size())
        throw UserError(QStringLiteral("No se pudo escribir el archivo: %1").arg(device_.errorString()));
}

} // namespace zorvik
