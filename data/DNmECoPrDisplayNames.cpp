// The names shown beside the codes of a parameter record. Each calculated
// record asks the server again for its names; only the related-code list
// is kept, per kind and company. Fixed-width codes and names travel without
// their padding: a name is shown as the text it is, and a padded code would
// not match on a backend that compares text blank-sensitively.
#include "DNmECoPr.h"

#include "Application.h"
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
    Ugnlibre::DtmGnLibre().ReConsultar(*QryNmNccon, {currentCompany(), QryNmECoPrCOD_CONT->asInteger()});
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
    if (stCamRela_.isEmpty())
        ValidarCampoRelacionado(qint16(QryNmECoPrCOD_CONT->asInteger()));
    if (QryCamRela->commandText().trimmed().isEmpty()) {
        QryNmECoPrDtfNmbCamRela->setAsString(QString());
        return;
    }
    // The list is read once per kind and company. The company it was read
    // for is remembered, so a company without codes of the kind is not read
    // again for every record.
    const int company = currentCompany();
    if (!QryCamRela->isActive() || camRelaCompany_ != company) {
        camRelaCompany_.reset();
        Ugnlibre::DtmGnLibre().ReConsultar(*QryCamRela, {company});
        camRelaCompany_ = company;
    }
    vrCamVRel_ = QryNmECoPrCOD_CCOS->asInteger();
    if (QryCamRela->locate(stCamRela_, {vrCamVRel_}))
        QryNmECoPrDtfNmbCamRela->setAsString(QryCamRela->fieldByName(stNomRela_).displayText());
    else
        QryNmECoPrDtfNmbCamRela->setAsString(QString());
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
