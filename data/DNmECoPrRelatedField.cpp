// The related-field rule: the kind of code that COD_CCOS holds follows from
// the accounting code's CAM_RELA, and the label, the related-code lookup,
// the related-code list and the related-field state follow the kind.
#include "data/DNmECoPr.h"

#include "base/Ugnlibre.h"
#include "components/Application.h"
#include "components/Connection.h"
#include "components/UserError.h"
#include "data/NmECoPrScreenControls.h"
#include "data/RelatedFieldKind.h"

void TDtmNmECoPr::ValidarCampoRelacionado(qint16 pSmCodCont)
{
    readAccountingCode(zorvik::Application::instance().tag(), pSmCodCont);
    if (QryNmNccon->isEmpty())
        return; // unknown code, or not one of the four kinds: the kind in force stays
    AsignarCampoRelacionado();
}

void TDtmNmECoPr::AsignarCampoRelacionado()
{
    const QString previous = stCamRela_;
    const QString camRela = QryNmNccon->fieldByName(QStringLiteral("CAM_RELA")).asString();
    if (const RelatedFieldKind* kind = findRelatedFieldKind(camRela))
        applyRelatedFieldKind(*kind);
    // A code of another kind makes no sense under the new kind.
    if (stCamRela_ != previous && QryNmECoPr->isEditing())
        QryNmECoPrCOD_CCOS->clear();
}

void TDtmNmECoPr::applyRelatedFieldKind(const RelatedFieldKind& kind)
{
    NmECoPrScreenControls* s = screen();
    if (s)
        s->showRelatedFieldEdits();
    lblCamRelaCaption_ = kind.caption;
    if (s)
        s->setRelatedFieldCaption(kind.caption);
    stNomRela_ = kind.nameColumn;
    stCamRela_ = kind.codeColumn;
    stTabRela_ = kind.table;
    kindInForce_ = &kind;
    if (s)
        s->setRelatedFieldLookup(kind.listTitle, {QStringLiteral("Código"), QStringLiteral("Nombre")},
                                 {kind.codeColumn});
    QryCamRela->close();
    QryCamRela->setCommandText(QString());
    QryCamRela->setCommandText(kind.statement);
    QryCamRela->SQL = QStringList{kind.statement};
    QryCamRela->params().clear();
    QryCamRela->params().add(QStringLiteral("codempr"), zorvik::FieldType::SmallInt);
}

void TDtmNmECoPr::RefrescarCampoRelacionado()
{
    // Without a server nothing can be resolved (a close while the connection
    // is being taken down); the kind in force stays.
    const zorvik::Connection* connection = QryNmECoPr->remoteServer();
    if (!connection || !connection->isConnected())
        return;
    ValidarCampoRelacionado(QryNmECoPr->isActive() ? qint16(QryNmECoPrCOD_CONT->asInteger()) : qint16(0));
}

void TDtmNmECoPr::QryNmECoPrCOD_CONTChange(zorvik::Field& sender)
{
    if (sender.isNull())
        return;
    ValidarCampoRelacionado(qint16(sender.asInteger()));
}

void TDtmNmECoPr::SeguirCampoRelacionado()
{
    if (QryNmECoPr->state() != zorvik::DataSetState::Browse || QryNmECoPr->isEmpty())
        return;
    const RelatedFieldKind* kind = relatedFieldKindOf(QryNmECoPrCOD_CONT->value());
    // Browsing never clears a code; the list of names is kept per kind, so
    // only a change of kind has anything to show.
    if (kind && kind->codeColumn != stCamRela_)
        applyRelatedFieldKind(*kind);
}

const RelatedFieldKind* TDtmNmECoPr::relatedFieldKindOf(const QVariant& codCont)
{
    if (codCont.isNull())
        return nullptr;
    const int company = zorvik::Application::instance().tag();
    if (const std::optional<const RelatedFieldKind*> known = relatedCodes_.kindOf(company, codCont.toInt()))
        return *known;
    return readAccountingCode(company, codCont.toInt());
}

const RelatedFieldKind* TDtmNmECoPr::readAccountingCode(int company, int codCont)
{
    Ugnlibre::DtmGnLibre().ReConsultar(*QryNmNccon, {company, codCont});
    const RelatedFieldKind* kind =
        QryNmNccon->isEmpty() ? nullptr
                              : findRelatedFieldKind(QryNmNccon->fieldByName(QStringLiteral("CAM_RELA")).asString());
    relatedCodes_.rememberKind(company, codCont, kind);
    return kind;
}

QString TDtmNmECoPr::relatedReportCaptionOf(const QVariant& codCont)
{
    try {
        const RelatedFieldKind* kind = relatedFieldKindOf(codCont);
        return kind ? kind->reportCaption : QString();
    } catch (const std::exception& e) {
        reportCalculationError(zorvik::messageOf(e), zorvik::detailOf(e));
        return {};
    }
}
