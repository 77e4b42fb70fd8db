#pragma once
// The lookups a client of the screen makes, with the screen's own statements
// and providers: the display names of a parameter record (bank entity, PILA
// operator, branch or company, accounting code and its related code) and the
// lists an edit picks values from.
//
// A record's names come as the screen's data module reads them: one
// statement a record that joins all of them (data/RecordNamesStatement.h),
// read into a packet kept from record to record, and the related code's name
// from the list of its kind, read once per kind. So the load on the server is
// the screen's, statement for statement.
#include "components/RemoteServer.h"
#include "data/RecordNamesStatement.h"

#include <QList>
#include <QString>

#include <array>
#include <map>

struct RelatedFieldKind;

namespace zload {

struct DisplayNames {
    QString entity;
    QString pila;
    QString branch;
    QString accounting;
    QString related;
    bool operator==(const DisplayNames&) const = default;
};

// The codes of a parameter record that its names are found by, as the
// record holds them (null where it holds none).
struct RecordCodes {
    QVariant entityType; // TIP_ENTI
    QVariant entity;     // COD_ENTI
    QVariant pila;       // COD_PILA
    QVariant level;      // TIP_ECPR
    QVariant branch;     // COD_SECC
    QVariant accounting; // COD_CONT
    QVariant related;    // COD_CCOS
};

class LookupReader {
public:
    explicit LookupReader(zorvik::RemoteServer& server)
        : server_(server)
    {}

    // Reads the company row and the lists the edits choose from.
    void openCompany(int company);

    // The names the screen shows beside the record's codes. Throws
    // UserError when a read fails.
    DisplayNames namesOf(const RecordCodes& codes);

    const QList<double>& thirdParties() const { return thirdParties_; }
    const QList<int>& accountingCodes() const { return accountingCodes_; }

private:
    // The name in `column` of the record's names row, without its padding;
    // empty when the row or the column did not come.
    QString nameText(RecordNameColumn column) const;
    QString relatedName(const RelatedFieldKind& kind, int code);

    zorvik::RemoteServer& server_;
    int company_ = 0;
    QList<double> thirdParties_;
    QList<int> accountingCodes_;
    zorvik::ParamList nameParams_ = recordNameParams();
    zorvik::DataPacket names_;             // the last record's names row
    QList<zorvik::ColumnDef> nameColumns_; // the columns nameAt_ was found for
    std::array<int, kRecordNameColumns> nameAt_{};
    std::map<QString, std::map<int, QString>> relatedLists_; // per kind (CAM_RELA): code -> name, read once
};

} // namespace zload
