// The names shown beside the codes of a parameter record. Each calculated
// record asks the server once for all its names: one statement that joins
// the entity, the PILA third party, the company or branch and the
// accounting code to a single row (each by its key; a name not found stays
// empty), so that the reader's per-statement cost is paid once a record.
// Only the related codes are kept: the kind of each accounting code, and
// per company and kind the list of names, so that every record is named in
// its own kind's list. What is kept is read anew when the user refreshes the
// records, and forgotten when a lookup closes, whose list showed the names
// as stored now.
// Fixed-width codes and names travel without their padding: a name is shown
// as the text it is, and a padded code would not match on a backend that
// compares text blank-sensitively.
#include "data/DNmECoPr.h"

#include "base/Ugnlibre.h"
#include "components/Application.h"
#include "components/Connection.h"
#include "components/FieldType.h"
#include "components/UserError.h"
#include "data/RecordNamesStatement.h"
#include "data/RelatedFieldKind.h"

#include <QMetaObject>

namespace {
int currentCompany()
{
    return zorvik::Application::instance().tag();
}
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
    for (void (TDtmNmECoPr::*step)() : {&TDtmNmECoPr::calcRecordNames, &TDtmNmECoPr::calcRelatedName}) {
        try {
            (this->*step)();
        } catch (const std::exception& e) {
            reportCalculationError(zorvik::messageOf(e), zorvik::detailOf(e));
        } catch (...) {
            reportCalculationError(QStringLiteral("Se produjo un error inesperado al calcular los nombres."));
        }
    }
}

void TDtmNmECoPr::prepareRecordNameParams()
{
    // The packet is read as it comes, without a dataset to open and close
    // for every record: the params are kept and only their values change.
    if (recordNameParams_.isEmpty())
        recordNameParams_ = recordNameParams();
}

void TDtmNmECoPr::fetchRecordNames(int company)
{
    recordNameParams_[PCodEmpr].value =
        zorvik::convertForField(company, zorvik::FieldType::SmallInt, recordNameParams_[PCodEmpr].name);
    zorvik::Connection* connection = QryNmEntid->remoteServer();
    if (!connection)
        throw zorvik::UserError(
            QStringLiteral("Los nombres del registro no tienen asignado un servidor de aplicaciones."));
    connection->server().fetchInto(QryNmEntid->providerName(), recordNamesStatement(), recordNameParams_, recordNames_);
    const zorvik::DataPacket& names = recordNames_;
    if (names.columns != recordNameColumns_) {
        // Found by name once for as long as the server sends the same columns.
        for (int c = 0; c < kRecordNameColumns; ++c)
            recordNameAt_[size_t(c)] = names.columnIndex(recordNameColumn(RecordNameColumn(c)));
        recordNameColumns_ = names.columns;
    }
}

QVariant TDtmNmECoPr::recordNameValue(int column) const
{
    const int at = recordNameAt_[size_t(column)];
    return recordNames_.rows.isEmpty() || at < 0 ? QVariant() : recordNames_.rows.value(0, at);
}

QString TDtmNmECoPr::recordNameText(int column) const
{
    // The first row's value, as a fixed-width name shows: without its padding.
    const int at = recordNameAt_[size_t(column)];
    if (!recordNames_.rows.isEmpty() && at >= 0)
        if (std::optional<QString> stored = recordNames_.rows.text(0, at, {.trimEnd = true}))
            return std::move(*stored); // made at once from the packet
    QString s = zorvik::valueToText(recordNameValue(column), zorvik::FieldType::FixedText);
    s.truncate(zorvik::withoutTrailingBlanks(s).size());
    return s;
}

void TDtmNmECoPr::calcRecordNames()
{
    prepareRecordNameParams();
    // A code left empty binds null: its join finds nothing, its name stays
    // empty. Values convert as a param of their type converts them.
    const auto set = [this](RecordNameParam at, const zorvik::Field& from, const QVariant& value) {
        zorvik::ParamValue& param = recordNameParams_[at];
        param.value = from.isNull() ? QVariant() : zorvik::convertForField(value, param.type, param.name);
    };
    const int company = currentCompany();
    const bool entity = !QryNmECoPrCOD_ENTI->isNull() && !QryNmECoPrTIP_ENTI->isNull();
    set(PCodEnti, *QryNmECoPrCOD_ENTI, entity ? QVariant(QryNmECoPrCOD_ENTI->asInteger()) : QVariant());
    set(PTipEnti, *QryNmECoPrTIP_ENTI, entity ? QVariant(QryNmECoPrTIP_ENTI->displayText()) : QVariant());
    set(PCodTerc, *QryNmECoPrCOD_PILA, QryNmECoPrCOD_PILA->asFloat());
    set(PCodSecc, *QryNmECoPrCOD_SECC, QryNmECoPrCOD_SECC->displayText());
    set(PTipEcpr, *QryNmECoPrCOD_SECC, QryNmECoPrTIP_ECPR->displayText());
    set(PCodCont, *QryNmECoPrCOD_CONT, QryNmECoPrCOD_CONT->asInteger());
    fetchRecordNames(company);
    const auto text = [this](RecordNameColumn column) { return recordNameText(column); };
    if (entity)
        QryNmECoPrDtfNmbEnti->setAsString(text(NomEnti));
    if (!QryNmECoPrCOD_PILA->isNull())
        QryNmECoPrDtfNmbPila->setAsString(text(NomTerc).trimmed() + QLatin1Char(' ') + text(ApeTerc).trimmed());
    if (!QryNmECoPrCOD_SECC->isNull()) {
        // A company-level record shows the current company's name.
        const QString level = QryNmECoPrTIP_ECPR->displayText();
        if (level == QStringLiteral("E"))
            QryNmECoPrDtfNmbSecc->setAsString(text(NomEmpr));
        if (level == QStringLiteral("S"))
            QryNmECoPrDtfNmbSecc->setAsString(text(NomSecc));
    }
    if (!QryNmECoPrCOD_CONT->isNull()) {
        const QVariant kind = recordNameValue(CamRela);
        const bool noKind = !kind.isValid() || kind.isNull();
        // What the single lookup of the accounting code would have found:
        // its kind is remembered, and its name shown when it is one of the four.
        relatedCodes_.rememberKind(company, QryNmECoPrCOD_CONT->asInteger(),
                                   noKind ? nullptr : findRelatedFieldKind(text(CamRela)));
        if (!noKind)
            QryNmECoPrDtfNmbContab->setAsString(text(NomCont));
    }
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
    // A list is read once per company and kind, also when it has no codes,
    // and once more for a code it does not hold (one added since it was read).
    const int company = currentCompany();
    if (const RelatedCodeCatalog::Names* names = relatedCodes_.namesOf(company, kind)) {
        if (const auto it = names->constFind(code); it != names->cend())
            return *it;
        if (relatedCodes_.lookedFor(company, kind, code))
            return {};
    }
    const RelatedCodeCatalog::Names& names =
        relatedCodes_.rememberNames(company, kind, readRelatedCodeNames(company, kind));
    if (!names.contains(code))
        relatedCodes_.noteLookedFor(company, kind, code);
    return names.value(code);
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

void TDtmNmECoPr::readRelatedCodesAnew()
{
    // Read now, with the records, rather than by the first record of each
    // kind named after them.
    const int company = currentCompany();
    const QList<const RelatedFieldKind*> kinds = relatedCodes_.kindsListed(company);
    relatedCodes_.clear();
    for (const RelatedFieldKind* kind : kinds)
        relatedCodes_.rememberNames(company, *kind, readRelatedCodeNames(company, *kind));
}

void TDtmNmECoPr::forgetShownNames(bool relatedCodes)
{
    if (relatedCodes && kindInForce_)
        relatedCodes_.forgetNames(*kindInForce_);
    QryNmECoPr->recalculate();
}

void TDtmNmECoPr::reportCalculationError(const QString& message, const QString& detail)
{
    if (calcErrorPending_)
        return; // one message until the user has seen it
    calcErrorPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, message, detail] {
            // Run by the event loop: a handler that fails to show it is
            // answered at this boundary, nothing reaches the loop.
            calcErrorPending_ = false;
            zorvik::Application::guarded(
                [&] { zorvik::Application::instance().showMessage(zorvik::MessageKind::Error, message, detail); });
        },
        Qt::QueuedConnection);
}
