#pragma once
// The lookups a client of the screen makes, with the screen's own statements
// and providers: the display names of a parameter record (bank entity, PILA
// operator, branch or company, accounting code and its related code) and the
// lists an edit picks values from.
#include "components/RemoteServer.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>

namespace zload {

struct DisplayNames {
    QString entity;
    QString pila;
    QString branch;
    QString accounting;
    QString related;
};

class LookupReader {
public:
    explicit LookupReader(zorvik::RemoteServer& server)
        : server_(server)
    {}

    // Reads the company row and the lists the edits choose from.
    void openCompany(int company);

    // `column` gives the record's value of a column.
    DisplayNames namesOf(const std::function<QVariant(const QString&)>& column);

    const QList<double>& thirdParties() const { return thirdParties_; }
    const QList<int>& accountingCodes() const { return accountingCodes_; }

private:
    QString firstText(const zorvik::DataPacket& p, const QString& column) const;

    zorvik::RemoteServer& server_;
    int company_ = 0;
    QList<double> thirdParties_;
    QList<int> accountingCodes_;
    std::map<QString, zorvik::DataPacket> relatedLists_; // per kind (CAM_RELA), read once
};

} // namespace zload
