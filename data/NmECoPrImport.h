#pragma once
// The import of parameter records of one company from a spreadsheet or CSV
// file: every row checked with the rules the screen applies when a user
// types and posts a record (NmECoPrRules.h, the data module's field
// definitions and code lists), the key checked against the other rows of
// the file and against the table, and then written, all rows or none, in
// one transaction of the application server.
#include "components/DataPacket.h"
#include "xlsx/SheetTable.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class TDtmNmECoPr;
struct RelatedFieldKind;

namespace zorvik {
class DataSet;
class RemoteServer;
class Field;
} // namespace zorvik

namespace nmecopr {

enum class RowState { New, Changes, Unchanged, Refused };
// "nuevo", "cambia un registro", "sin cambios", "rechazado".
QString stateText(RowState state);

struct Issue {
    QString column; // the column's head in the file; empty for the whole row
    QString message;
    bool warning = false; // told, the row is not refused for it
};

struct ImportRow {
    int number = 0; // the row in the sheet, or the line in the CSV file
    RowState state = RowState::Refused;
    QList<Issue> issues;
    zorvik::Row values;  // the record to write, in the columns of ImportPlan
    int stored = -1;     // for a change: the stored record's row in ImportPlan::storedRows
    bool update = false; // for a change: the user chose "actualizar" ("omitir" by default)
};

struct ImportPlan {
    QString error;          // the file as a whole is refused (Spanish); no rows then
    bool cancelled = false; // the check was cancelled; no rows then
    QList<zorvik::ColumnDef> columns;
    QList<zorvik::Row> storedRows; // the company's records as read, for the changes
    QList<ImportRow> rows;
    int count(RowState state) const;
    // The changes the import writes: the new records and the changed ones
    // whose row is to be updated.
    QList<zorvik::RecordChange> changes() const;
    // Every row that changes a record is updated, or none.
    void updateAll(bool update);
};

// Fields of NM_ECOPR a user types, in the grid's order, and the heads the
// template gives them (the fields' labels).
QStringList typedFields();

class Importer {
public:
    // `dtm` gives the fields' definitions, the code lists and the related
    // codes; `server` the company's records and the lookups.
    Importer(TDtmNmECoPr& dtm, zorvik::RemoteServer& server, int company);

    // Checks every row of `table` (its first row holds the heads).
    // `progress(done, total)` is told as the rows go; false cancels (the
    // plan then says so in `cancelled`).
    ImportPlan check(const zxlsx::SheetTable& table, const std::function<bool(int, int)>& progress = {});
    // Writes the plan's changes in one transaction as batch `batch`; throws
    // UserError when the server refuses one of them, writing none. Returns
    // how many records were written.
    int write(const ImportPlan& plan, const QString& batch);

    // A new batch id.
    static QString newBatch();
    // Writes the import template to `path`: the heads of the typed fields,
    // one example row (`example`: the values of a record, in typedFields()
    // order, or none) and the code lists on a second sheet. Empty on
    // success, otherwise why it failed.
    static QString saveTemplate(TDtmNmECoPr& dtm, const QString& path, const QVariantList& example = {});

private:
    struct Column {
        int sheetColumn;
        QString head;
        const zorvik::Field* field; // null: a name column, only compared
        QString nameOf;             // for a name column: the code field it names
    };
    void loadLookups();
    std::optional<QString> mapHeads(const QStringList& heads);
    ImportRow checkRow(const zxlsx::SheetRow& row);
    QString keyOf(const zorvik::Row& values) const;
    // The data module's fixed list of `field`; null for a field without one.
    const zorvik::DataSet* codeListOf(const QString& field) const;
    QVariant codeListValue(const zorvik::DataSet& list, const QString& text, bool& known) const;

    TDtmNmECoPr& dtm_;
    zorvik::RemoteServer& server_;
    const int company_;
    QList<Column> columns_;
    QList<zorvik::ColumnDef> tableColumns_;
    QHash<QString, int> tableIndex_; // column name -> index in tableColumns_
    QList<int> keyIndexes_;
    QList<zorvik::Row> stored_;
    QHash<QString, int> storedByKey_;
    QHash<int, QPair<const RelatedFieldKind*, QString>> accountingCodes_; // code -> kind, name
    QHash<int, QPair<QVariant, QString>> banks_;                          // code -> NIT, name
    QHash<const RelatedFieldKind*, QHash<int, QString>> relatedCodes_;
};

} // namespace nmecopr
