#pragma once
// The application server's date and time as BuscarFechaServidor answers it.
#include <QDateTime>
#include <QVariant>

namespace zorvik {
class Connection;
}

// Converts the answer of BuscarFechaServidor: a date-time, a date, an ISO
// text, or a date-time number (days since 30/12/1899, the fraction being the
// time of day). Anything else throws UserError.
QDateTime serverDateTimeFrom(const QVariant& answer);

// Calls BuscarFechaServidor (no arguments) through `connection`.
QDateTime BuscarFechaServidor(const zorvik::Connection* connection);
