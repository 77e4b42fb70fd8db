/*
 * Turns a spreadsheet of parameter rows into a plan of inserts and updates, and sends that plan to
 * the server as a separate step. check maps the heads of the first row to fields, loads the
 * company's stored records and code lists into memory, and has checkRow convert and validate each
 * further row. Rows without a refusal are matched by key against earlier rows of the file and
 * against the stored records, which settles their state. write then sends just what
 * ImportPlan::changes selects. loadLookups has to run before checkRow or keyOf, since both rely on
 * the column indexes it builds.
 */
#include "data/NmECoPrImport.h"

#include "components/FieldType.h"
#include "components/RemoteServer.h"
#include "components/TextWidth.h"
#include "components/UserError.h"
#include "data/DNmECoPr.h"
#include "data/NmECoPrRules.h"
#include "data/RelatedFieldKind.h"
#include "xlsx/XlsxSheet.h"

#include <QRegularExpression>
#include <QUuid>

namespace nmecopr {

using zorvik::FieldType;

namespace {

// The stored records are fetched and the changes applied under this one name.
const QString kTable = QStringLiteral("DtsPNmECoPr");

// A head as the user may have written it: without blanks around, the
// number a spreadsheet adds to a repeated head ("Entidad (2)") or letter case.
QString headKey(const QString& head)
{
    static const QRegularExpression repeated(QStringLiteral("\\s*\\(\\d+\\)$"));
    // Trimmed first, because the pattern is anchored at the end and a trailing blank would hide
    // the number. " Entidad (2) " becomes "entidad". Known labels pass through here too, so both
    // sides of a comparison lose the same things.
    return head.trimmed().remove(repeated).toCaseFolded();
}

// The one form in which keys, codes and names are compared. Null and blank text come out equal,
// the number 30 equals the text "30", and letter case does not count.
QString comparable(const QVariant& v)
{
    if (v.isNull())
        return {};
    return v.toString().trimmed().toCaseFolded();
}

// A code list of the data module: code -> name, in the list's order.
QList<QPair<QVariant, QString>> listOf(const zorvik::DataSet& list)
{
    QList<QPair<QVariant, QString>> out;
    // The list's first field is taken as the code and its second as the name, so a list used here
    // needs at least two fields in that order.
    const QList<zorvik::Field*>& f = list.fields();
    for (int r = 0; r < list.rowCount(); ++r)
        out.append({list.valueAt(r, *f[0]), list.valueAt(r, *f[1]).toString().trimmed()});
    return out;
}

} // namespace

QString stateText(RowState state)
{
    // There is no default branch, so a compiler can warn when a state is added without its text.
    // Refused leaves the switch for the return below it.
    switch (state) {
    case RowState::New:
        return QStringLiteral("nuevo");
    case RowState::Changes:
        return QStringLiteral("cambia un registro");
    case RowState::Unchanged:
        return QStringLiteral("sin cambios");
    case RowState::Refused:
        break;
    }
    return QStringLiteral("rechazado");
}

// The fields a file may give, in the template's column order. COD_EMPR is left out on purpose:
// checkRow sets it to the importer's own company. mapHeads and saveTemplate use findField's result
// without a test, so each name must be a field of QryNmECoPr.
QStringList typedFields()
{
    return {
        QStringLiteral("TIP_ECPR"), QStringLiteral("COD_SECC"), QStringLiteral("COD_CONT"), QStringLiteral("COD_CCOS"),
        QStringLiteral("TIP_ENTI"), QStringLiteral("COD_ENTI"), QStringLiteral("NIT_ENTI"), QStringLiteral("COD_CUEN"),
        QStringLiteral("TIP_CUEN"), QStringLiteral("POS_CINS"), QStringLiteral("CAR_GORD"), QStringLiteral("MED_PAGO"),
        QStringLiteral("NOM_EXDR"), QStringLiteral("TIP_EXDR"), QStringLiteral("CAR_GXDR"), QStringLiteral("COD_PILA")};
}

int ImportPlan::count(RowState state) const
{
    return int(std::count_if(rows.begin(), rows.end(), [state](const ImportRow& r) { return r.state == state; }));
}

void ImportPlan::updateAll(bool update)
{
    // Only a row that changes a stored record can be marked; the others are set to false whatever
    // was asked for.
    for (ImportRow& r : rows)
        r.update = update && r.state == RowState::Changes;
}

// New rows go in without being marked, changed ones only when marked for update, and unchanged or
// refused ones not at all. With three new rows and two changed ones, one of them marked, the
// result has four changes. An update also carries the stored row it was compared with.
QList<zorvik::RecordChange> ImportPlan::changes() const
{
    QList<zorvik::RecordChange> out;
    for (const ImportRow& r : rows) {
        if (r.state == RowState::New)
            out.append({zorvik::RecordChange::Kind::Insert, columns, {}, r.values});
        else if (r.state == RowState::Changes && r.update)
            out.append({zorvik::RecordChange::Kind::Update, columns, storedRows.at(r.stored), r.values});
    }
    return out;
}

// Keeps references to the data module and the server, so both must outlive the importer.
Importer::Importer(TDtmNmECoPr& dtm, zorvik::RemoteServer& server, int company)
    : dtm_(dtm),
      server_(server),
      company_(company)
{}

QString Importer::newBatch()
{
    // A fresh random identifier of 36 characters, hyphens included. write hands its batch argument
    // to the server together with the changes.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Reads in one go what the rows are checked against, so that checking many rows does not mean a
// server query for each code. Every container is emptied before it is filled, so the importer can
// check another file.
void Importer::loadLookups()
{
    const zorvik::ParamValue company{QStringLiteral("COD_EMPR"), FieldType::SmallInt, company_};
    zorvik::DataPacket records = server_.fetch(kTable, QString(), {company});
    tableColumns_ = records.columns;
    stored_.clear();
    stored_.reserve(records.rows.size());
    for (qsizetype r = 0; r < records.rows.size(); ++r)
        stored_.append(records.rows.row(r));
    tableIndex_.clear();
    keyIndexes_.clear();
    // The key is made of the table columns whose field in the data module is marked as key. These
    // positions must be complete before the loop further down calls keyOf for the stored rows.
    for (int i = 0; i < tableColumns_.size(); ++i) {
        tableIndex_.insert(tableColumns_[i].name.toUpper(), i);
        if (const zorvik::Field* f = dtm_.QryNmECoPr->findField(tableColumns_[i].name); f && f->isKey())
            keyIndexes_.append(i);
    }
    storedByKey_.clear();
    for (int r = 0; r < stored_.size(); ++r)
        storedByKey_.insert(keyOf(stored_[r]), r);

    zorvik::ParamValue empr{QStringLiteral("P_COD_EMPR"), FieldType::SmallInt, company_};
    const zorvik::DataPacket codes = server_.fetch(
        QStringLiteral("DtsPNmNccon"),
        QStringLiteral("SELECT COD_CONT, NOM_CONT, CAM_RELA FROM NM_NCCON WHERE (COD_EMPR = :P_COD_EMPR) AND "
                       "CAM_RELA IN('COD_TNOM','COD_GAST','COD_CCOS','COD_GPRO')"),
        {empr});
    accountingCodes_.clear();
    for (qsizetype i = 0; i < codes.rows.size(); ++i) {
        const zorvik::Row r = codes.rows.row(i);
        // Codes whose kind is not recognised are left out, so absence from this map means either
        // an unknown code or one of another kind. checkRow refuses both alike.
        if (const RelatedFieldKind* kind = findRelatedFieldKind(r.value(2).toString().trimmed()))
            accountingCodes_.insert(r.value(0).toInt(), {kind, r.value(1).toString().trimmed()});
    }

    // Only entities of type BAN with COD_SUCU 0 are read, so any other entity code in the file is
    // refused. Each code keeps its tax number and its name.
    const zorvik::DataPacket banks = server_.fetch(
        QStringLiteral("DtsPNmEntid"),
        QStringLiteral("SELECT COD_ENTI, NIT_ENTI, NOM_ENTI FROM NM_ENTID WHERE (COD_EMPR = :P_COD_EMPR) AND "
                       "(COD_SUCU = 0) AND (TIP_ENTI = :P_TIP_ENTI)"),
        {empr, {QStringLiteral("P_TIP_ENTI"), FieldType::Text, QStringLiteral("BAN")}});
    banks_.clear();
    for (qsizetype i = 0; i < banks.rows.size(); ++i) {
        const zorvik::Row r = banks.rows.row(i);
        banks_.insert(r.value(0).toInt(), {r.value(1), r.value(2).toString().trimmed()});
    }

    relatedCodes_.clear();
    // The names are filed under the address of the kind. checkRow looks them up with the pointer
    // that findRelatedFieldKind gave for the accounting code, so that function has to return the
    // same objects as relatedFieldKinds().
    for (const RelatedFieldKind* kind : relatedFieldKinds())
        relatedCodes_.insert(kind, dtm_.readRelatedCodeNames(company_, *kind));
}

std::optional<QString> Importer::mapHeads(const QStringList& heads)
{
    // A column is recognised by the field's label or by its bare name, so both "COD_CUEN" and the
    // label shown on the grid lead to the same field.
    QHash<QString, const zorvik::Field*> byHead;
    for (const QString& name : typedFields()) {
        const zorvik::Field* f = dtm_.QryNmECoPr->findField(name);
        byHead.insert(headKey(f->displayLabel()), f);
        byHead.insert(headKey(name), f);
    }
    const zorvik::Field* related = dtm_.QryNmECoPr->findField(QStringLiteral("COD_CCOS"));
    for (const RelatedFieldKind* kind : relatedFieldKinds())
        byHead.insert(headKey(kind->caption), related); // the grid heads it with the kind in force
    // The names the grid's export writes beside their codes, compared with
    // the codes' own. (The names of the fixed lists share their codes'
    // heads, and a name typed there is taken as its code.)
    const QHash<QString, QString> names{{QStringLiteral("DtfNmbContab"), QStringLiteral("COD_CONT")},
                                        {QStringLiteral("DtfNmbCamRela"), QStringLiteral("COD_CCOS")},
                                        {QStringLiteral("DtfNmbEnti"), QStringLiteral("COD_ENTI")}};
    QHash<QString, QString> nameByHead;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        nameByHead.insert(headKey(dtm_.QryNmECoPr->findField(it.key())->displayLabel()), it.value());

    // Starts afresh for each file, since the positions kept here belong to the heads just read.
    columns_.clear();
    QSet<const zorvik::Field*> seen;
    for (int c = 0; c < heads.size(); ++c) {
        const QString key = headKey(heads[c]);
        if (key.isEmpty())
            continue;
        // The first column that matches a field supplies its value. A repeat goes on to the second
        // test and is taken as a name column if a name field's label reduces to the same key;
        // failing that it is ignored, as an unknown head is.
        if (const zorvik::Field* f = byHead.value(key); f && !seen.contains(f)) {
            seen.insert(f);
            columns_.append({c, heads[c].trimmed(), f, {}});
        } else if (const QString code = nameByHead.value(key); !code.isEmpty()) {
            columns_.append({c, heads[c].trimmed(), nullptr, code});
        }
    }
    // Name columns do not count: a file that has only those gives no value to import and is
    // refused.
    if (seen.isEmpty())
        return QStringLiteral("La primera fila del archivo no tiene los títulos de las columnas de los parámetros; "
                              "use la plantilla de importación e intente de nuevo.");
    return std::nullopt;
}

// Expects values in the table's column order, which holds for stored rows and for those checkRow
// builds.
QString Importer::keyOf(const zorvik::Row& values) const
{
    QStringList parts;
    for (int k : keyIndexes_)
        parts << comparable(values.value(k));
    // The separator keeps neighbouring parts apart: without it the values 1 and 23 would give the
    // same key as 12 and 3.
    return parts.join(QChar(u'\x1f'));
}

// The code of a fixed list that `text` gives: the code itself, "CODE - name"
// as the grid's pick lists write it, or the name.
const zorvik::DataSet* Importer::codeListOf(const QString& field) const
{
    if (field == u"TIP_CUEN")
        return dtm_.CdsTipCuen;
    if (field == u"MED_PAGO")
        return dtm_.CdsMedioPago;
    if (field == u"TIP_EXDR")
        return dtm_.CdsTipExpe;
    // Null tells checkRow that the field has no fixed list, and its text goes through the width
    // check and the field's own conversion.
    return nullptr;
}

QVariant Importer::codeListValue(const zorvik::DataSet& list, const QString& text, bool& known) const
{
    const QString typed = comparable(text);
    // Without " - " in the text, section() returns the whole of it, so a bare code works as well.
    // If the list has the code AHR, then "ahr" and "AHR - " followed by any name both find it.
    const QString code = comparable(text.section(QStringLiteral(" - "), 0, 0));
    for (const auto& [c, name] : listOf(list))
        if (comparable(c) == typed || comparable(c) == code || comparable(name) == typed) {
            // The list's own code is returned rather than the text typed, so the stored value has
            // the list's spelling.
            known = true;
            return c;
        }
    known = false;
    return text;
}

// Works in two passes: the cells are converted one by one, then the rules that involve several
// fields are applied to the result. Problems are collected in the row instead of thrown, so the
// user can see several at once. The state is left for check to settle.
ImportRow Importer::checkRow(const zxlsx::SheetRow& sheetRow)
{
    ImportRow row;
    row.number = sheetRow.number;
    // Every value starts as null, and a blank cell leaves it so.
    zorvik::Row values(tableColumns_.size());
    // Gives -1 for a column the table lacks. The cell loop tests for that before it stores; the
    // names written out further down must be columns of the table.
    const auto at = [this](const QString& name) { return tableIndex_.value(name, -1); };
    const auto value = [&](const QString& name) -> QVariant& { return values[at(name)]; };
    QHash<QString, QString> headOf; // field -> its column's head
    QHash<QString, QString> typedNames;
    const auto refuse = [&row](const QString& column, const QString& message) {
        row.issues.append({column, message, false});
    };

    for (const Column& c : columns_) {
        // A row shorter than the heads yields empty text for its missing cells.
        const QString text = sheetRow.cells.value(c.sheetColumn).trimmed();
        if (!c.field) {
            // A name is set aside under its code's field. It is never stored; it serves to warn
            // when it disagrees with the code.
            if (!text.isEmpty())
                typedNames.insert(c.nameOf, text);
            continue;
        }
        const QString name = c.field->fieldName();
        headOf.insert(name, c.head);
        if (text.isEmpty() || at(name) < 0)
            continue;
        // A text wider than its field is refused, not cut as a typed one
        // would be: the user sees what would be lost.
        const zorvik::DataSet* list = codeListOf(name);
        // Fixed lists and TIP_ECPR are exempt because their cells may hold more than the code,
        // such as "S - Seccional", and only the code is stored.
        if (!list && name != u"TIP_ECPR" && zorvik::isTextType(c.field->dataType()) && c.field->size() > 0)
            if (const qsizetype chars = zorvik::characterCount(text); chars > c.field->size()) {
                refuse(c.head, zorvik::tooWideRefusal(c.field->displayLabel(), chars, c.field->size()));
                continue;
            }
        // A value the field does not accept becomes a refusal of this cell, and the loop goes on
        // with the next one.
        try {
            QVariant v;
            if (list) {
                bool known = false;
                v = codeListValue(*list, text, known);
                if (!known) {
                    QStringList choices;
                    for (const auto& [code, codeName] : listOf(*list))
                        choices << code.toString() + QStringLiteral(" - ") + codeName;
                    refuse(c.head, QStringLiteral("«%1» no es un código de la lista %2 (%3); escriba uno de ellos e "
                                                  "intente de nuevo.")
                                       .arg(text, c.field->displayLabel(), choices.join(QStringLiteral(", "))));
                    continue;
                }
            } else if (name == u"TIP_ECPR") {
                // The code, the grid's pick-list text or the level's name.
                static const QHash<QString, QString> levels{{QStringLiteral("e"), QStringLiteral("E")},
                                                            {QStringLiteral("s"), QStringLiteral("S")},
                                                            {QStringLiteral("e - empresa"), QStringLiteral("E")},
                                                            {QStringLiteral("s - seccional"), QStringLiteral("S")},
                                                            {QStringLiteral("empresa"), QStringLiteral("E")},
                                                            {QStringLiteral("seccional"), QStringLiteral("S")}};
                // Text that is not in the table gives an empty value, which the next test turns
                // into a refusal.
                v = levels.value(comparable(text));
                if (v.toString().isEmpty()) {
                    refuse(c.head, QStringLiteral("«%1» no es un tipo de encabezado: escriba E (Empresa) o S "
                                                  "(Seccional) e intente de nuevo.")
                                       .arg(text));
                    continue;
                }
            } else {
                v = c.field->convert(text); // the field's own check of a number typed
            }
            value(name) = v;
        } catch (const zorvik::UserError& e) {
            refuse(c.head, e.message());
        }
    }

    // What the screen does as the values arrive, in its order.
    value(QStringLiteral("COD_EMPR")) = company_;
    // A company-level row gets the branch set aside for that level, whatever branch the file
    // gives. This happens before check builds the row's key.
    if (value(QStringLiteral("TIP_ECPR")).toString() == u"E")
        value(QStringLiteral("COD_SECC")) = companyLevelBranch(company_);
    // An entity cell refused in the loop above is still null here, so it does not get a second
    // refusal.
    if (const QVariant enti = value(QStringLiteral("COD_ENTI")); !enti.isNull()) {
        const auto bank = banks_.constFind(enti.toInt());
        if (bank == banks_.cend()) {
            refuse(headOf.value(QStringLiteral("COD_ENTI")), bankEntityRefusal());
        } else {
            // The bank's tax number is filled in only when the file gives neither type nor tax
            // number; a tax number from the file is kept.
            if (value(QStringLiteral("TIP_ENTI")).isNull() && value(QStringLiteral("NIT_ENTI")).isNull()) {
                value(QStringLiteral("NIT_ENTI")) = bank->first;
                value(QStringLiteral("TIP_ENTI")) = QStringLiteral("BAN");
            } else if (value(QStringLiteral("TIP_ENTI")).isNull()) {
                // A file without the entity type (the grid's export) names
                // the bank as the entity lookup does: its type is a bank's.
                value(QStringLiteral("TIP_ENTI")) = QStringLiteral("BAN");
            }
            // A name that disagrees is only a warning: the code decides and the row can still be
            // written.
            if (const QString typed = typedNames.value(QStringLiteral("COD_ENTI"));
                !typed.isEmpty() && comparable(typed) != comparable(bank->second))
                row.issues.append({QString(),
                                   QStringLiteral("El nombre «%1» no es el de la entidad %2 (%3); se toma el código.")
                                       .arg(typed, enti.toString(), bank->second),
                                   true});
        }
    }
    // Starts with the caption of the kind in force and changes to that of the row's own accounting
    // code once this is known, so the message about a missing related code names the right kind.
    QString relatedCaption = dtm_.relatedFieldCaption();
    const QVariant cont = value(QStringLiteral("COD_CONT"));
    const RelatedFieldKind* kind = nullptr;
    if (!cont.isNull()) {
        const auto code = accountingCodes_.constFind(cont.toInt());
        if (code == accountingCodes_.cend()) {
            refuse(headOf.value(QStringLiteral("COD_CONT")), accountingCodeRefusal(cont));
        } else {
            kind = code->first;
            relatedCaption = kind->caption;
            if (const QString typed = typedNames.value(QStringLiteral("COD_CONT"));
                !typed.isEmpty() && comparable(typed) != comparable(code->second))
                row.issues.append(
                    {QString(),
                     QStringLiteral("El nombre «%1» no es el de la contabilización %2 (%3); se toma el código.")
                         .arg(typed, cont.toString(), code->second),
                     true});
        }
    }
    // The related code can be judged only under a known kind. When the accounting code was
    // refused, that refusal stands alone.
    if (const QVariant related = value(QStringLiteral("COD_CCOS")); kind && !related.isNull()) {
        const QHash<int, QString>& names = relatedCodes_.value(kind);
        if (!names.contains(related.toInt()))
            refuse(headOf.value(QStringLiteral("COD_CCOS")), relatedCodeRefusal(kind->caption, related));
        else if (const QString typed = typedNames.value(QStringLiteral("COD_CCOS"));
                 !typed.isEmpty() && comparable(typed) != comparable(names.value(related.toInt())))
            row.issues.append({QString(),
                               QStringLiteral("El nombre «%1» no es el de %2 %3 (%4); se toma el código.")
                                   .arg(typed, kind->caption, related.toString(), names.value(related.toInt())),
                               true});
    }
    // Runs only when nothing has been refused yet; otherwise a cell refused above, whose value is
    // still null, would also be reported as missing. Warnings do not hold it back.
    if (row.issues.isEmpty() ||
        std::all_of(row.issues.begin(), row.issues.end(), [](const Issue& i) { return i.warning; })) {
        for (const RequiredField& r : requiredFields(relatedCaption))
            if (value(r.field).isNull()) {
                refuse(headOf.value(r.field), r.message);
                // Only the first missing field is reported, just as QryNmECoPrBeforePost stops at
                // the first one in the same list.
                break;
            }
    }
    row.values = std::move(values);
    return row;
}

ImportPlan Importer::check(const zxlsx::SheetTable& table, const std::function<bool(int, int)>& progress)
{
    ImportPlan plan;
    if (!table.ok()) {
        plan.error = table.error;
        return plan;
    }
    if (table.rows.isEmpty()) {
        plan.error = QStringLiteral("El archivo no tiene filas; llene la plantilla de importación e intente de nuevo.");
        return plan;
    }
    // The heads are checked before loadLookups, so a file that does not fit is refused without
    // reading the lists from the server.
    if (const std::optional<QString> refused = mapHeads(table.rows.first().cells)) {
        plan.error = *refused;
        return plan;
    }
    loadLookups();
    plan.columns = tableColumns_;
    // The plan keeps its own list of stored rows because changes() finds the old values by their
    // position in it.
    plan.storedRows = stored_;
    QList<int> fileColumns; // the table's columns the file gives values for
    for (const Column& c : columns_)
        if (c.field && tableIndex_.contains(c.field->fieldName()))
            fileColumns.append(tableIndex_.value(c.field->fieldName()));
    QHash<QString, int> fileKeys; // key -> the first row of the file with it
    // The heads are not counted. A file of 601 rows has a total of 600.
    const int total = int(table.rows.size()) - 1;
    plan.rows.reserve(total);
    for (int i = 1; i < table.rows.size(); ++i) {
        // Asked every 256 rows, with the number already checked: for 600 rows it reports 255 and
        // 511, and the call after the loop reports 600. A false answer cancels.
        if (progress && (i % 256 == 0) && !progress(i - 1, total)) {
            // The rows checked so far are dropped, so a cancelled plan has no changes to write.
            plan.rows.clear();
            plan.cancelled = true;
            return plan;
        }
        ImportRow row = checkRow(table.rows[i]);
        // Warnings alone leave the row importable.
        const bool refused =
            std::any_of(row.issues.begin(), row.issues.end(), [](const Issue& x) { return !x.warning; });
        if (refused) {
            // A refused row does not claim its key, so a later correct row with the same key is
            // not turned away as a repeat.
            row.state = RowState::Refused;
        } else {
            const QString key = keyOf(row.values);
            // The first row with a key stands and each later one is refused, with a message that
            // names the first row's number.
            if (const auto first = fileKeys.constFind(key); first != fileKeys.cend()) {
                row.state = RowState::Refused;
                row.issues.append({QString(),
                                   QStringLiteral("La fila repite la llave de la fila %1 (Empresa, Seccional, Tipo "
                                                  "Encabezado, Campo Relacionado, Entidad, Cuenta y Tipo de Cuenta); "
                                                  "deje una de las dos e intente de nuevo.")
                                       .arg(*first),
                                   false});
            } else {
                fileKeys.insert(key, row.number);
                const auto stored = storedByKey_.constFind(key);
                if (stored == storedByKey_.cend()) {
                    row.state = RowState::New;
                } else {
                    // The stored record as edited with the file's columns:
                    // what the file does not hold keeps what is stored.
                    row.stored = *stored;
                    // From here the stored record is the base, so values checkRow filled in for
                    // columns the file lacks are not carried over to it.
                    const zorvik::Row& old = stored_[*stored];
                    zorvik::Row edited = old.mid(0, tableColumns_.size());
                    bool same = true;
                    // The comparison and the copy cover only the file's columns. A file with
                    // COD_CUEN and MED_PAGO can change those two; a blank MED_PAGO cell clears the
                    // stored value, while a column left out of the file keeps it.
                    for (const int c : fileColumns) {
                        same = same && comparable(old.value(c)) == comparable(row.values.value(c));
                        // Assigned for every file column even after a difference is found, because
                        // the finished row is what an update sends.
                        edited[c] = row.values.value(c);
                    }
                    // Through comparable(), a difference in letter case or outer blanks alone
                    // leaves the record unchanged.
                    row.state = same ? RowState::Unchanged : RowState::Changes;
                    row.values = std::move(edited);
                }
            }
        }
        plan.rows.append(std::move(row));
    }
    // Reports the end even for a short file that never reached a multiple of 256. Its answer is
    // not looked at, as there is nothing left to cancel.
    if (progress)
        progress(total, total);
    return plan;
}

// All changes go in a single call. A plan with none makes no call and returns 0; otherwise the
// result is the number of changes sent.
int Importer::write(const ImportPlan& plan, const QString& batch)
{
    const QList<zorvik::RecordChange> changes = plan.changes();
    if (!changes.isEmpty())
        server_.applyChanges(kTable, changes, batch);
    return int(changes.size());
}

QString Importer::saveTemplate(TDtmNmECoPr& dtm, const QString& path, const QVariantList& example)
{
    zxlsx::XlsxSheet sheet(path, QStringLiteral("Parámetros"));
    QStringList heads;
    // The heads are the same labels that mapHeads recognises, so a filled template can be read
    // back without renaming its columns.
    for (const QString& name : typedFields())
        heads << dtm.QryNmECoPr->findField(name)->displayLabel();
    sheet.setHeader(heads);
    // The example needs one value for each name in typedFields, in that order. The built-in one
    // has sixteen, with an empty QVariant where a cell stays blank.
    sheet.addRow(example.isEmpty()
                     ? QVariantList{QStringLiteral("S"), QStringLiteral("01"), 30, 100, QStringLiteral("BAN"), 7,
                                    QVariant(), QStringLiteral("0570-0012-3456"), QStringLiteral("AHR"), QVariant(),
                                    QVariant(), QStringLiteral("TT"), QVariant(), 1, QVariant(), QVariant()}
                     : example);
    // The rows added from here on go to a second sheet, which shows the user the codes that may be
    // typed.
    sheet.addSheet(QStringLiteral("Listas"));
    sheet.setHeader({QStringLiteral("Lista"), QStringLiteral("Código"), QStringLiteral("Nombre")});
    // The two levels are written by hand, as they come from no data set. They must agree with the
    // texts checkRow accepts for TIP_ECPR.
    sheet.addRow({dtm.QryNmECoPrTIP_ECPR->displayLabel(), QStringLiteral("E"), QStringLiteral("Empresa")});
    sheet.addRow({dtm.QryNmECoPrTIP_ECPR->displayLabel(), QStringLiteral("S"), QStringLiteral("Seccional")});
    // The same three lists as in codeListOf, each with the field whose label names it. A new fixed
    // list has to be added in both places.
    const QList<QPair<const zorvik::Field*, const zorvik::DataSet*>> lists{{dtm.QryNmECoPrTIP_CUEN, dtm.CdsTipCuen},
                                                                           {dtm.QryNmECoPrMED_PAGO, dtm.CdsMedioPago},
                                                                           {dtm.QryNmECoPrTIP_EXDR, dtm.CdsTipExpe}};
    for (const auto& [field, list] : lists)
        for (const auto& [code, name] : listOf(*list))
            sheet.addRow({field->displayLabel(), code, name});
    return sheet.save();
}

} // namespace nmecopr
