#pragma once
// The server's check of a report layout a company keeps (GN_DISRE.DIS_REPO):
// every print of the company reads it, so one too large to read is refused
// when it is written, whoever writes it.
#include <QString>
#include <QVariant>

namespace appsrv {

// Why `layout` (the layout's text) may not be kept; empty when it may.
QString storedLayoutRefusal(const QVariant& layout);

} // namespace appsrv
