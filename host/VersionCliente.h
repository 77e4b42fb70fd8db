#pragma once
// The host's ninth load parameter: the client version and its date, joined by
// ";" ("8.1.0;09/01/2018").
#include <QString>
#include <QStringView>

namespace CNmECoPR {

struct VersionCliente {
    QString version;
    QString fecha;
};

// Splits at the first ";" into at most two parts, untrimmed; any further ";"
// stays in the date. Without ";" the whole text is the version and the date
// is empty.
VersionCliente SepararVersionCliente(QStringView pStTexto);

} // namespace CNmECoPR
