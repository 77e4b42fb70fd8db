// The names shown beside the codes of a parameter record. Each calculated
// record asks the server again for its names; only the related codes are
// kept: the kind of each accounting code, and per company and kind the
// list of names, so that every record is named in its own kind's list.
// Fixed-width codes and names travel without their padding: a name is shown
// as the text it is, and a padded code would not match on a backend that
// compares text blank-sensitively.
#include "DNmECoPr.h"

#include "Application.h"
#include "RelatedFieldKind.h"
#include "UserError.h"
#include "Ugnlibre.h"

#include <QMetaObject>

namespace {
int currentCompany() { return zorvik::Application::instance().tag(); }
} // namespace

void TDtmNmECoPr::QryNmECoPrCalcFields(zorvik::DataSet& dataSet)
{
    (void)dataSet;
    QryNmECoPrDtfNmbCamRela->setAsString(QString());
    QryNmECoPrDtfNmbEnti->setAsString(QString());
    QryNmECoPrDtfNmbPila->setAsString(QString());
    QryNmECoPrDtfNmbSecc->setAsString(QString());

    // A name the server cannot give stays empty; the record itself is never
    // touched, and the grid that asked for the names keeps painting. The
    // failure is told once, outside the painting.
    for (void (TDtmNmECoPr::*step)() : {&TDtmNmECoPr::calcEntityName, &TDtmNmECoPr::calcPilaName,
                                        &TDtmNmECoPr::calcBranchName, &TDtmNmECoPr::calcAccountingName,
                                        &TDtmNmECoPr::calcRelatedName}) {
        try {
            (this->*step)();
        } catch (const std::exception& e) {
            reportCalculationError(zorvik::messageOf(e));
        }
    }
}

void TDtmNmECoPr::calcEntityName()
{
    if (QryNmECoPrCOD_ENTI->isNull() || QryNmECoPrTIP_ENTI->isNull())
        return;
    QryNmEntid->close();
    QryNmEntid->params().paramByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(currentCompany());
    QryNmEntid->params().paramByName(QStringLiteral("P_COD_ENTI")).setAsSmallInt(QryNmECoPrCOD_ENTI->asInteger());
    QryNmEntid->params().paramByName(QStringLiteral("P_TIP_ENTI")).setAsString(QryNmECoPrTIP_ENTI->displayText());
    QryNmEntid->open();
    QryNmECoPrDtfNmbEnti->setAsString(QryNmEntid->fieldByName(QStringLiteral("NOM_ENTI")).displayText());
}

void TDtmNmECoPr::calcPilaName()
{
    if (QryNmECoPrCOD_PILA->isNull())
        return;
    QryGnTerce->close();
    QryGnTerce->params().paramByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(currentCompany());
    QryGnTerce->params().paramByName(QStringLiteral("P_COD_TERC")).setAsFloat(QryNmECoPrCOD_PILA->asFloat());
    QryGnTerce->open();
    const QString names = QryGnTerce->fieldByName(QStringLiteral("NOM_TERC")).asString().trimmed();
    const QString surnames = QryGnTerce->fieldByName(QStringLiteral("APE_TERC")).asString().trimmed();
    QryNmECoPrDtfNmbPila->setAsString(names + QLatin1Char(' ') + surnames);
}

void TDtmNmECoPr::calcBranchName()
{
    if (QryNmECoPrCOD_SECC->isNull())
        return;
    const QString level = QryNmECoPrTIP_ECPR->displayText();
    if (level == QStringLiteral("E")) {
        // A company-level record shows the current company's name.
        QryGnEmpre->close();
        QryGnEmpre->params().paramByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(currentCompany());
        QryGnEmpre->open();
        QryNmECoPrDtfNmbSecc->setAsString(QryGnEmpre->fieldByName(QStringLiteral("NOM_EMPR")).displayText());
    }
    if (level == QStringLiteral("S")) {
        QryGnInfsc->close();
        QryGnInfsc->params().paramByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(currentCompany());
        QryGnInfsc->params().paramByName(QStringLiteral("P_COD_SECC")).setAsString(QryNmECoPrCOD_SECC->displayText());
        QryGnInfsc->open();
        QryNmECoPrDtfNmbSecc->setAsString(QryGnInfsc->fieldByName(QStringLiteral("NOM_SECC")).displayText());
    }
}

void TDtmNmECoPr::calcAccountingName()
{
    if (QryNmECoPrCOD_CONT->isNull())
        return;
    readAccountingCode(currentCompany(), QryNmECoPrCOD_CONT->asInteger());
    if (!QryNmNccon->isEmpty())
        QryNmECoPrDtfNmbContab->setAsString(QryNmNccon->fieldByName(QStringLiteral("NOM_CONT")).displayText());
}

void TDtmNmECoPr::calcRelatedName()
{
    if (QryNmECoPrCOD_CONT->isNull())
        return;
    if (QryNmECoPrCOD_CCOS->isNull()) {
        QryNmECoPrDtfNmbCamRela->setAsString(QString());
        return;
    }
    // A screen without a kind yet takes that of the first record named.
    if (stCamRela_.isEmpty())
        ValidarCampoRelacionado(qint16(QryNmECoPrCOD_CONT->asInteger()));
    const RelatedFieldKind* kind = relatedFieldKindOf(QryNmECoPrCOD_CONT->value());
    vrCamVRel_ = QryNmECoPrCOD_CCOS->asInteger();
    QryNmECoPrDtfNmbCamRela->setAsString(kind ? relatedCodeName(*kind, vrCamVRel_.toInt()) : QString());
}

QString TDtmNmECoPr::relatedCodeName(const RelatedFieldKind& kind, int code)
{
    // A list is read once per company and kind, also when it has no codes.
    const int company = currentCompany();
    const RelatedCodeCatalog::Names* names = relatedCodes_.namesOf(company, kind);
    if (!names)
        names = &relatedCodes_.rememberNames(company, kind, readRelatedCodeNames(company, kind));
    return names->value(code);
}

RelatedCodeCatalog::Names TDtmNmECoPr::readRelatedCodeNames(int company, const RelatedFieldKind& kind) const
{
    zorvik::ClientDataSet list(nullptr, QStringLiteral("QryCamRelaNombres"));
    list.setProviderName(QryCamRela->providerName());
    list.setRemoteServer(QryCamRela->remoteServer());
    list.setCommandText(kind.statement);
    list.params().add(QStringLiteral("codempr"), zorvik::FieldType::SmallInt);
    Ugnlibre::DtmGnLibre().ReConsultar(list, {company});
    RelatedCodeCatalog::Names names;
    if (list.isEmpty())
        return names;
    const zorvik::Field& code = list.fieldByName(kind.codeColumn);
    const zorvik::Field& name = list.fieldByName(kind.nameColumn);
    for (; !list.eof(); list.next()) {
        if (!names.contains(code.asInteger())) // the first row of a code names it
            names.insert(code.asInteger(), name.displayText());
    }
    return names;
}

void TDtmNmECoPr::reportCalculationError(const QString& message)
{
    if (calcErrorPending_)
        return; // one message until the user has seen it
    calcErrorPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            zorvik::Application::instance().showMessage(zorvik::MessageKind::Error, message);
            calcErrorPending_ = false;
        },
        Qt::QueuedConnection);
}
