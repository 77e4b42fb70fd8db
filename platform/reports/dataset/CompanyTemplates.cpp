/*
 * Keeps layouts as dataset rows found by company and report name. read(), write() and remove()
 * each call open() for a fresh dataset, and layouts pass through the template format's encode and
 * decode on the way. Nothing is cached between calls.
 */
#include "reports/dataset/CompanyTemplates.h"

#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "components/UserError.h"
#include "reports/core/TemplateFile.h"

#include <QDateTime>
#include <memory>

namespace zreport {

namespace {

const QString kProvider = QStringLiteral("DtsPGnDisre");
// These names serve both as parameters of the query and as fields of the row.
const QString kCompany = QStringLiteral("COD_EMPR");
const QString kReport = QStringLiteral("NOM_REPO");
const QString kLayout = QStringLiteral("DIS_REPO");

} // namespace

CompanyTemplates::CompanyTemplates(zorvik::Connection* connection)
    : connection_(connection)
{}

namespace {

// The company's row for `report`, open (empty when it keeps none).
std::unique_ptr<zorvik::ClientDataSet> open(zorvik::Connection* connection, int company, const QString& report)
{
    // Only write() and remove() can end here; read() returns before when there is no connection.
    if (!connection)
        throw zorvik::UserError(
            QStringLiteral("Los diseños de reporte no tienen un servidor de aplicaciones asignado."));
    auto ds = std::make_unique<zorvik::ClientDataSet>(nullptr, QStringLiteral("CdsDisenos"));
    ds->setRemoteServer(connection);
    ds->setProviderName(kProvider);
    // The parameters choose the row, so they are set before the dataset is opened.
    ds->params().add(kCompany, zorvik::FieldType::SmallInt).setValue(company);
    ds->params().add(kReport, zorvik::FieldType::Text).setValue(report);
    ds->open();
    return ds;
}

} // namespace

std::optional<ReportTemplate> CompanyTemplates::read(int company, const QString& report) const
{
    if (!connection_)
        return std::nullopt;
    const auto ds = open(connection_, company, report);
    if (ds->isEmpty())
        return std::nullopt;
    templatefile::Decoded decoded = templatefile::decode(ds->fieldByName(kLayout).asString().toUtf8(),
                                                         QStringLiteral("de la empresa %1").arg(company));
    // A row that exists but cannot be decoded is an error, never reported as "no layout".
    if (!decoded.layout)
        throw zorvik::UserError(decoded.error);
    return std::move(decoded.layout);
}

void CompanyTemplates::write(int company, const ReportTemplate& layout) const
{
    const QByteArray encoded = templatefile::encode(layout);
    // The server refuses it too; here before anything is sent.
    if (const std::optional<QString> refused =
            templatefile::refusal(layout, encoded, QStringLiteral("de la empresa %1").arg(company)))
        throw zorvik::UserError(*refused);
    const auto ds = open(connection_, company, layout.report);
    // The key fields are set only on a new row; a found one already answers to the same company
    // and report.
    if (ds->isEmpty()) {
        ds->append();
        ds->fieldByName(kCompany).setValue(company);
        ds->fieldByName(kReport).setValue(layout.report);
    } else {
        ds->edit();
    }
    ds->fieldByName(kLayout).setValue(QString::fromUtf8(encoded));
    // The connection is not null here: open() would have thrown.
    ds->fieldByName(QStringLiteral("ACT_USUA")).setValue(connection_->session().userCode);
    ds->fieldByName(QStringLiteral("ACT_HORA")).setValue(QDateTime::currentDateTime());
    ds->post();
}

void CompanyTemplates::remove(int company, const QString& report) const
{
    // Removing a layout that was never kept does nothing.
    const auto ds = open(connection_, company, report);
    if (!ds->isEmpty())
        ds->remove();
}

} // namespace zreport
