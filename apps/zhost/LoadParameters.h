#pragma once
// The texts of a module load, in the order ZOpLoadDllW takes them after the
// host window. Holds a password: never print or log an instance.
#include <QString>

namespace zhost {

struct LoadParameters {
    QString protocol;
    QString alias;
    QString server;
    QString user;
    QString password;
    QString company;
    QString extraParams;
    QString versionAndDate; // "version;dd/MM/yyyy"

    bool operator==(const LoadParameters&) const = default;
};

} // namespace zhost
