#pragma once
// The name a save dialog proposes for an export: what is exported, the
// company and the day, so that the files of several companies and days
// saved to one folder tell themselves apart ("Parametros SIIF2 - Empresa 1
// - 2027-01-02"); without a suffix, which the format adds.
#include "components/ozorvikopr_export.h"

#include <QDate>
#include <QString>

namespace zorvik {

OZORVIKOPR_EXPORT QString exportFileName(const QString& subject, int company, const QDate& day);

} // namespace zorvik
