/*
 * Reads what the screen shows beside a parameter record's codes. openCompany comes first: it sets
 * the company that later reads bind and fills the lists the edits pick from. After that, namesOf
 * binds a record's codes to one joined statement, reads the row into a reused packet and picks the
 * names out by column position. The related code's name comes instead from a list that relatedName
 * reads on first need and keeps per kind.
 */
#include "apps/zload/LookupReader.h"

#include "components/FieldType.h"
#include "components/UserError.h"
#include "data/RelatedFieldKind.h"

namespace zload {

using zorvik::DataPacket;
using zorvik::FieldType;
using zorvik::ParamValue;

namespace {

// The providers the data module reads these through.
const QString kNamesProvider = QStringLiteral("DtsPNmEntid");
const QString kRelatedProvider = QStringLiteral("DtsPCamRela");

const QString kThirdParties = QStringLiteral("SELECT COD_TERC FROM GN_TERCE WHERE COD_EMPR = :P_COD_EMPR");
const QString kAccountingCodes = QStringLiteral("SELECT COD_CONT FROM NM_NCCON WHERE (COD_EMPR = :P_COD_EMPR) AND "
                                                "CAM_RELA IN('COD_TNOM','COD_GAST','COD_CCOS','COD_GPRO')");

ParamValue companyParam(const QString& name, int company)
{
    return {name, FieldType::SmallInt, company};
}

// A fixed-width value as the screen shows it: without its padding.
QString shownText(const QVariant& v)
{
    // A null value becomes an empty string here.
    QString s = v.toString();
    s.truncate(zorvik::withoutTrailingBlanks(s).size());
    return s;
}

} // namespace

// Meant for one call per reader: the lists are appended to, and the related lists are kept by kind
// alone, without the company.
void LookupReader::openCompany(int company)
{
    company_ = company;
    const DataPacket row =
        server_.fetch(QStringLiteral("DtsGnEmpre"), {}, {companyParam(QStringLiteral("PSM_COD_EMPR"), company)});
    if (row.rows.size() != 1)
        throw zorvik::UserError(QStringLiteral("La empresa %1 no está registrada.").arg(company));
    const DataPacket third = server_.fetch(QStringLiteral("DtsPGnTerce"), kThirdParties,
                                           {companyParam(QStringLiteral("P_COD_EMPR"), company)});
    // A double holds whole numbers exactly up to 2^53, well beyond the range of an int.
    for (const zorvik::Row& r : third.rows)
        thirdParties_ << r[0].toDouble();
    const DataPacket codes = server_.fetch(QStringLiteral("DtsPNmNccon"), kAccountingCodes,
                                           {companyParam(QStringLiteral("P_COD_EMPR"), company)});
    for (const zorvik::Row& r : codes.rows)
        accountingCodes_ << r[0].toInt();
}

QString LookupReader::nameText(RecordNameColumn column) const
{
    // The position is -1 when the packet came without the column.
    const int at = nameAt_[size_t(column)];
    return names_.rows.isEmpty() || at < 0 ? QString() : shownText(names_.rows.value(0, at));
}

// Only the names whose code is present are filled in; the others stay empty strings, so two
// results can be compared field by field.
DisplayNames LookupReader::namesOf(const RecordCodes& codes)
{
    const QVariant& entity = codes.entity;
    const QVariant& entityType = codes.entityType;
    const QVariant& pila = codes.pila;
    const QVariant& branch = codes.branch;
    const QVariant& code = codes.accounting;
    const QString level = shownText(codes.level);
    // A code left empty binds null: its join finds nothing, its name stays empty.
    const auto set = [this](RecordNameParam at, bool present, const QVariant& value) {
        nameParams_[at].value = present ? value : QVariant();
    };
    // An entity is identified by type and code together, so one without the other counts as no
    // entity.
    const bool hasEntity = !entity.isNull() && !entityType.isNull();
    set(PCodEmpr, true, company_);
    set(PTipEnti, hasEntity, shownText(entityType));
    set(PCodEnti, hasEntity, entity.toInt());
    set(PCodTerc, !pila.isNull(), pila.toDouble());
    set(PTipEcpr, !branch.isNull(), level);
    set(PCodSecc, !branch.isNull(), shownText(branch));
    set(PCodCont, !code.isNull(), code.toInt());
    server_.fetchInto(kNamesProvider, recordNamesStatement(), nameParams_, names_);
    // Positions are looked up again only when the columns change. The first packet that brings
    // columns differs from the empty list, so the initial zeros of nameAt_, which would all mean
    // the first column, are replaced before use.
    if (names_.columns != nameColumns_) {
        for (int c = 0; c < kRecordNameColumns; ++c)
            nameAt_[size_t(c)] = names_.columnIndex(recordNameColumn(RecordNameColumn(c)));
        nameColumns_ = names_.columns;
    }

    DisplayNames n;
    if (hasEntity)
        n.entity = nameText(NomEnti);
    // An operator code that finds no row gives a single blank here, not an empty string, because
    // the separator is added in any case.
    if (!pila.isNull())
        n.pila = nameText(NomTerc).trimmed() + QLatin1Char(' ') + nameText(ApeTerc).trimmed();
    // The level decides whose name is shown: "E" takes the company's and "S" the branch's, while
    // another level shows none.
    if (!branch.isNull())
        n.branch = level == QLatin1String("E")   ? nameText(NomEmpr)
                   : level == QLatin1String("S") ? nameText(NomSecc)
                                                 : QString();
    // Without an accounting code there is no kind to tell which list the related code belongs to,
    // so that code is not looked up either.
    if (code.isNull())
        return n;
    // An accounting code outside the four kinds comes without a kind, and
    // then neither its name nor its related code's is shown.
    const RelatedFieldKind* kind = findRelatedFieldKind(nameText(CamRela));
    if (!kind)
        return n;
    n.accounting = nameText(NomCont);
    if (!codes.related.isNull())
        n.related = relatedName(*kind, codes.related.toInt());
    return n;
}

// Costs one read per kind and company list, then only map searches. A list that came back empty or
// without its columns is kept too and not asked for again; a read that throws keeps nothing, so
// the next record tries again.
QString LookupReader::relatedName(const RelatedFieldKind& kind, int code)
{
    auto list = relatedLists_.find(kind.camRela);
    if (list == relatedLists_.end()) {
        const DataPacket p =
            server_.fetch(kRelatedProvider, kind.statement, {companyParam(QStringLiteral("codempr"), company_)});
        const int codeAt = p.columnIndex(kind.codeColumn);
        const int nameAt = p.columnIndex(kind.nameColumn);
        std::map<int, QString> names;
        for (int r = 0; r < p.rows.size() && codeAt >= 0 && nameAt >= 0; ++r)
            names.emplace(p.rows.value(r, codeAt).toInt(),
                          shownText(p.rows.value(r, nameAt))); // the first row names a code
        list = relatedLists_.emplace(kind.camRela, std::move(names)).first;
    }
    // A code absent from the list gives an empty name, not an error.
    const auto name = list->second.find(code);
    return name == list->second.end() ? QString() : name->second;
}

} // namespace zload
