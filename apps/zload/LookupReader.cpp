/*
 * Makes the reads a user's screen would make, so the load includes lookups as well as the records
 * themselves. openCompany comes first: it sets the company used by the later queries and fills the
 * lists that edits pick from. namesOf then resolves one record through up to five fetches,
 * skipping those whose code is null. The list of related codes is kept per kind after its first
 * read, so later records of that kind need at most four. The server is held by reference and must
 * outlive the reader.
 */
#include "apps/zload/LookupReader.h"

#include "components/UserError.h"
#include "data/RelatedFieldKind.h"

namespace zload {

using zorvik::DataPacket;
using zorvik::FieldType;
using zorvik::ParamValue;

namespace {

const QString kEntity =
    QStringLiteral("SELECT NIT_ENTI, NOM_ENTI FROM NM_ENTID WHERE (COD_EMPR = :P_COD_EMPR) AND (COD_SUCU = 0) AND "
                   "(TIP_ENTI = :P_TIP_ENTI) AND (COD_ENTI = :P_COD_ENTI)");
const QString kThirdParty = QStringLiteral(
    "SELECT COD_TERC, NOM_TERC, APE_TERC FROM GN_TERCE WHERE (COD_EMPR = :P_COD_EMPR) AND (COD_TERC = :P_COD_TERC)");
const QString kThirdParties = QStringLiteral("SELECT COD_TERC FROM GN_TERCE WHERE COD_EMPR = :P_COD_EMPR");
const QString kCompany = QStringLiteral("SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE WHERE (COD_EMPR = :P_COD_EMPR)");
const QString kBranch = QStringLiteral(
    "SELECT COD_SECC, NOM_SECC FROM GN_INFSC WHERE (COD_EMPR = :P_COD_EMPR) AND (COD_SECC = :P_COD_SECC)");
// The CAM_RELA filter is the same as in the list of codes below, so a code picked from that list
// is also found here.
const QString kAccounting =
    QStringLiteral("SELECT COD_CONT, NOM_CONT, CAM_RELA FROM NM_NCCON WHERE (COD_EMPR = :P_COD_EMPR) AND "
                   "CAM_RELA IN('COD_TNOM','COD_GAST','COD_CCOS','COD_GPRO') AND (COD_CONT = :P_COD_CONT)");
const QString kAccountingCodes = QStringLiteral("SELECT COD_CONT FROM NM_NCCON WHERE (COD_EMPR = :P_COD_EMPR) AND "
                                                "CAM_RELA IN('COD_TNOM','COD_GAST','COD_CCOS','COD_GPRO')");

ParamValue companyParam(const QString& name, int company)
{
    // The name is an argument because the statements and providers call the company parameter
    // differently: PSM_COD_EMPR, P_COD_EMPR or codempr.
    return {name, FieldType::SmallInt, company};
}

} // namespace

// Gives an empty text when there is no row or no such column, so a code without a match leaves its
// display name empty instead of failing.
QString LookupReader::firstText(const DataPacket& p, const QString& column) const
{
    const int i = p.columnIndex(column);
    if (p.rows.isEmpty() || i < 0)
        return {};
    return p.rows.front()[i].toString().trimmed();
}

void LookupReader::openCompany(int company)
{
    // The lists below are appended to and the related lists are keyed by kind alone, so a reader
    // serves a single company: call this once, before namesOf.
    company_ = company;
    const DataPacket row =
        server_.fetch(QStringLiteral("DtsGnEmpre"), {}, {companyParam(QStringLiteral("PSM_COD_EMPR"), company)});
    // Exactly one row must come back; otherwise the client stops here with a message and no list
    // is read.
    if (row.rows.size() != 1)
        throw zorvik::UserError(QStringLiteral("La empresa %1 no está registrada.").arg(company));
    const DataPacket third = server_.fetch(QStringLiteral("DtsPGnTerce"), kThirdParties,
                                           {companyParam(QStringLiteral("P_COD_EMPR"), company)});
    for (const zorvik::Row& r : third.rows)
        thirdParties_ << r[0].toDouble();
    const DataPacket codes = server_.fetch(QStringLiteral("DtsPNmNccon"), kAccountingCodes,
                                           {companyParam(QStringLiteral("P_COD_EMPR"), company)});
    for (const zorvik::Row& r : codes.rows)
        accountingCodes_ << r[0].toInt();
}

DisplayNames LookupReader::namesOf(const std::function<QVariant(const QString&)>& column)
{
    DisplayNames n;
    const ParamValue company = companyParam(QStringLiteral("P_COD_EMPR"), company_);
    const QVariant entity = column(QStringLiteral("COD_ENTI"));
    const QVariant entityType = column(QStringLiteral("TIP_ENTI"));
    // An entity code is looked up within its type, so both must be present.
    if (!entity.isNull() && !entityType.isNull())
        n.entity =
            firstText(server_.fetch(QStringLiteral("DtsPNmEntid"), kEntity,
                                    {company,
                                     {QStringLiteral("P_TIP_ENTI"), FieldType::Text, entityType.toString().trimmed()},
                                     {QStringLiteral("P_COD_ENTI"), FieldType::SmallInt, entity.toInt()}}),
                      QStringLiteral("NOM_ENTI"));

    if (const QVariant pila = column(QStringLiteral("COD_PILA")); !pila.isNull()) {
        const DataPacket p =
            server_.fetch(QStringLiteral("DtsPGnTerce"), kThirdParty,
                          {company, {QStringLiteral("P_COD_TERC"), FieldType::Double, pila.toDouble()}});
        // The outer trim removes the joining blank when either name is empty.
        n.pila =
            (firstText(p, QStringLiteral("NOM_TERC")) + QLatin1Char(' ') + firstText(p, QStringLiteral("APE_TERC")))
                .trimmed();
    }

    // The level decides where the branch name comes from: E reads the company's name, S the
    // section's, and any other level leaves it empty. Load rows use E (fixedKey), so they take the
    // first path.
    const QString level = column(QStringLiteral("TIP_ECPR")).toString().trimmed();
    if (level == QLatin1String("E"))
        n.branch =
            firstText(server_.fetch(QStringLiteral("DtsPGnEmpre"), kCompany, {company}), QStringLiteral("NOM_EMPR"));
    else if (level == QLatin1String("S"))
        n.branch = firstText(server_.fetch(QStringLiteral("DtsPGnInfsc"), kBranch,
                                           {company,
                                            {QStringLiteral("P_COD_SECC"), FieldType::Text,
                                             column(QStringLiteral("COD_SECC")).toString().trimmed()}}),
                             QStringLiteral("NOM_SECC"));

    const QVariant code = column(QStringLiteral("COD_CONT"));
    if (code.isNull())
        return n;
    // The accounting row gives two things: its own name and, in CAM_RELA, the kind of code that
    // the record's COD_CCOS holds.
    const DataPacket accounting =
        server_.fetch(QStringLiteral("DtsPNmNccon"), kAccounting,
                      {company, {QStringLiteral("P_COD_CONT"), FieldType::SmallInt, code.toInt()}});
    n.accounting = firstText(accounting, QStringLiteral("NOM_CONT"));
    const RelatedFieldKind* kind = findRelatedFieldKind(firstText(accounting, QStringLiteral("CAM_RELA")));
    const QVariant related = column(QStringLiteral("COD_CCOS"));
    // With an unknown kind or no related code, the names found so far are returned and no list is
    // fetched.
    if (!kind || related.isNull())
        return n;
    // The whole list is fetched on the first record of a kind and searched in memory from then on,
    // so changes made to it during the run are not seen.
    auto list = relatedLists_.find(kind->camRela);
    if (list == relatedLists_.end())
        list = relatedLists_
                   .emplace(kind->camRela, server_.fetch(QStringLiteral("DtsPCamRela"), kind->statement,
                                                         {companyParam(QStringLiteral("codempr"), company_)}))
                   .first;
    const int codeAt = list->second.columnIndex(kind->codeColumn);
    const int nameAt = list->second.columnIndex(kind->nameColumn);
    // Codes are compared as integers, whatever type each side arrived in. There is no early exit,
    // so the last of several matches gives the name; with no match it stays empty.
    for (const zorvik::Row& r : list->second.rows)
        if (codeAt >= 0 && nameAt >= 0 && r[codeAt].toInt() == related.toInt())
            n.related = r[nameAt].toString().trimmed();
    return n;
}

} // namespace zload
