#pragma once
// The comma text of the suite's string lists: entries separated by commas,
// an entry holding blanks, commas or quotes written in double quotes with
// inner quotes doubled ("C:\Archivos de programa\x", "a ""b"" c").
#include "components/ozorvikopr_export.h"

#include <QString>
#include <QStringList>

namespace zorvik {

// Splits as a client does: commas separate, and so do blanks and control
// characters outside quotes; blanks around a comma are skipped; two commas in
// a row give an empty entry, and so does a comma at the very end.
OZORVIKOPR_EXPORT QStringList splitCommaText(const QString& text);

OZORVIKOPR_EXPORT QString joinCommaText(const QStringList& entries);

} // namespace zorvik
