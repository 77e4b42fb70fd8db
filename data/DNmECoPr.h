#pragma once
// The data module of the screen "Parámetros por Campo Relacionado SIIF2":
// the record dataset of NM_ECOPR with its display fields, the lookup
// datasets that fetch one name for one code, the related-code list, the
// company record for the report headers and the three fixed code lists.
// Every component carries its member name as object name, so the host and
// the screen can also find them by name under "DtmNmECoPr".
#include "components/ClientDataSet.h"
#include "components/DataSource.h"
#include "components/MemDataSet.h"
#include "data/RelatedCodeCatalog.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <array>
#include <memory>

namespace zorvik {
class Connection;
}
class NmECoPrScreenControls;
class TSesion;
struct RelatedFieldKind;

class TDtmNmECoPr : public QObject {
    Q_OBJECT

public:
    // Creates every component and runs DataModuleCreate. The host makes it a
    // child of the application object.
    explicit TDtmNmECoPr(QObject* parent);
    ~TDtmNmECoPr() override;

    // The screen's application-server connection DCOMCnction becomes the
    // remote server of every server dataset.
    void setRemoteServer(zorvik::Connection* connection);
    // The screen's company list (COD_EMPR, NOM_EMPR) that DtfNmbEmpresa reads;
    // null: the company name reads empty.
    void setCompanyList(zorvik::DataSet* companies);
    // Works in `sesion`: its connection becomes the remote server, its
    // company list names companies, and each company it opens has the
    // company header of the listings re-read. Null detaches from it.
    void setSesion(TSesion* sesion);
    // The screen's controls that the related-field rule and the level change
    // shape; null detaches them.
    void setScreenControls(NmECoPrScreenControls* controls);

    // Resolves the related-field kind of accounting code `pSmCodCont` for the
    // current company and applies it.
    void ValidarCampoRelacionado(qint16 pSmCodCont);
    // While the records are browsed, gives the label, the related-code
    // lookup and the related-field state the kind of the current record's
    // accounting code; a record without a known kind leaves the kind in
    // force. While a record is edited or inserted nothing changes: the kind
    // is the one its edit resolved.
    void SeguirCampoRelacionado();
    // A lookup closed: the names it listed are the stored ones, so the
    // records show them anew; `relatedCodes`: it listed the related codes of
    // the kind in force, whose list kept is read again too.
    void forgetShownNames(bool relatedCodes);

    // Kind of accounting code `codCont` of the current company, read once
    // per code and company; null for a null, unknown or kindless code.
    const RelatedFieldKind* relatedFieldKindOf(const QVariant& codCont);
    // The codes of `kind` of `company` with their names, read afresh.
    RelatedCodeCatalog::Names readRelatedCodeNames(int company, const RelatedFieldKind& kind) const;
    // Caption the listings print above the related code of a record with
    // accounting code `codCont`. A server failure is told once, later, and
    // leaves the caption empty, as it does the names.
    QString relatedReportCaptionOf(const QVariant& codCont);

    // Related-field state: table, code column and name column of the related
    // codes of the kind in force; empty until a kind is first resolved.
    const QString& gStTabRela() const { return stTabRela_; }
    const QString& gStCamRela() const { return stCamRela_; }
    const QString& gStNomRela() const { return stNomRela_; }
    // The related code whose name was last looked up.
    const QVariant& gVrCamVRel() const { return vrCamVRel_; }
    // Present caption of LblCamRela (the data module's own copy while no
    // screen is attached).
    QString relatedFieldCaption() const;
    // The current record as the user knows it ("Seccional 01 ·
    // Contabilización 30 · Centro de Costos 100 · Cuenta 0570-0012-3456");
    // empty without one.
    QString descripcionRegistro() const;
    // The caption of a header type, "Empresa" or "Seccional"; empty for another.
    static QString tipoEncabezado(const QString& tipEcpr);
    // The names of the codes of a record given by its values as text
    // (column name to value, as the history keeps them): the entity, the
    // branch or company, the accounting code, the related code of its kind,
    // the PILA operator, the header type and the fixed codes, keyed by the
    // code's column; a code without a name is left out.
    QHash<QString, QString> nombresDeCodigos(const QHash<QString, QString>& valores);

    // Record dataset and its lookup datasets (SClientDataSet).
    zorvik::ClientDataSet* const QryNmECoPr;
    zorvik::ClientDataSet* const QryGnInfsc;
    zorvik::ClientDataSet* const QryGnEmpre;
    zorvik::ClientDataSet* const QryNmEntid;
    zorvik::ClientDataSet* const QryGnTerce;
    zorvik::ClientDataSet* const QryNmNccon;
    zorvik::ClientDataSet* const QryCamRela;
    zorvik::ClientDataSet* const QryGnEmpre2;

    // Fixed code lists and the data sources of the screen's combos.
    zorvik::MemDataSet* const CdsTipCuen;
    zorvik::MemDataSet* const CdsMedioPago;
    zorvik::MemDataSet* const CdsTipExpe;
    zorvik::DataSource* const DtsTipCuen;
    zorvik::DataSource* const DtsMedioPago;
    zorvik::DataSource* const DtsTipExpe;

    // Stored fields of QryNmECoPr, in field order.
    zorvik::Field* const QryNmECoPrACT_USUA;
    zorvik::Field* const QryNmECoPrACT_HORA;
    zorvik::Field* const QryNmECoPrACT_ESTA;
    zorvik::Field* const QryNmECoPrCOD_EMPR;
    zorvik::Field* const QryNmECoPrCOD_SECC;
    zorvik::Field* const QryNmECoPrTIP_ECPR;
    zorvik::Field* const QryNmECoPrCOD_CCOS;
    zorvik::Field* const QryNmECoPrTIP_ENTI;
    zorvik::Field* const QryNmECoPrCOD_ENTI;
    zorvik::Field* const QryNmECoPrNIT_ENTI;
    zorvik::Field* const QryNmECoPrCOD_CUEN;
    zorvik::Field* const QryNmECoPrTIP_CUEN;
    zorvik::Field* const QryNmECoPrPOS_CINS;
    zorvik::Field* const QryNmECoPrCAR_GORD;
    zorvik::Field* const QryNmECoPrMED_PAGO;
    zorvik::Field* const QryNmECoPrNOM_EXDR;
    zorvik::Field* const QryNmECoPrTIP_EXDR;
    zorvik::Field* const QryNmECoPrCAR_GXDR;
    zorvik::Field* const QryNmECoPrCOD_PILA;
    zorvik::Field* const QryNmECoPrCOD_CONT;
    // The record's identity given by the database (hidden): the record is
    // found again by it after another user changed its key fields.
    zorvik::Field* const QryNmECoPrIDE_ECPR;
    // Display fields of QryNmECoPr, in field order after the stored ones.
    zorvik::Field* const QryNmECoPrDtfNmbEmpresa;
    zorvik::Field* const QryNmECoPrDtfNmbSecc;
    zorvik::Field* const QryNmECoPrDtfNmbCamRela;
    zorvik::Field* const QryNmECoPrDtfNmbEnti;
    zorvik::Field* const QryNmECoPrDtfNmbPila;
    zorvik::Field* const QryNmECoPrDtfNmbTxdr;
    zorvik::Field* const QryNmECoPrDtfTipCuen;
    zorvik::Field* const QryNmECoPrDtfMedPago;
    zorvik::Field* const QryNmECoPrDtfNmbContab;
    class TDtmNmECoPrReporte* DtmNmECoPrReporte = nullptr; // the parameter listing (DNmECoPrReporte.h), a child

private:
    void defineLookupDataSets();
    void defineCodeLists();
    void bindEvents();

    // Creation (code lists).
    void DataModuleCreate(QObject* sender);
    void AgregarRegistro(zorvik::MemDataSet& dataSet, const QVariantList& values);

    // Related-field rule.
    void AsignarCampoRelacionado();
    void RefrescarCampoRelacionado();
    void QryNmECoPrCOD_CONTChange(zorvik::Field& sender);
    void applyRelatedFieldKind(const RelatedFieldKind& kind);
    // Re-runs QryNmNccon for one accounting code and remembers its kind.
    const RelatedFieldKind* readAccountingCode(int company, int codCont);
    // Name of related code `code` in the current company's list of `kind`.
    QString relatedCodeName(const RelatedFieldKind& kind, int code);
    // Forgets what is kept of the related codes and reads the current
    // company's lists kept again (the records are refreshed).
    void readRelatedCodesAnew();

    // Field rules and posting.
    void QryNmECoPrTIP_ECPRChange(zorvik::Field& sender);
    void QryNmECoPrCOD_ENTIValidate(zorvik::Field& sender, const QVariant& newValue);
    void QryNmECoPrCOD_CONTValidate(zorvik::Field& sender, const QVariant& newValue);
    void QryNmECoPrBeforePost(zorvik::DataSet& dataSet);

    // Display names.
    void QryNmECoPrCalcFields(zorvik::DataSet& dataSet);
    void calcRecordNames();
    // The one-row names statement: its params made once, read for
    // `company` with the params set, and the columns of what it read.
    void prepareRecordNameParams();
    void fetchRecordNames(int company);
    QVariant recordNameValue(int column) const;
    QString recordNameText(int column) const;
    void calcRelatedName();
    void reportCalculationError(const QString& message, const QString& detail = {});

    NmECoPrScreenControls* screen() const;
    // Re-reads QryGnEmpre2 for the session's current company.
    void leerEncabezadoEmpresa(int empresa);

    QString stTabRela_, stCamRela_, stNomRela_;
    const RelatedFieldKind* kindInForce_ = nullptr; // the kind of stCamRela_
    QVariant vrCamVRel_;
    QString lblCamRelaCaption_;
    NmECoPrScreenControls* screen_ = nullptr;
    QPointer<QObject> screenObject_; // guards screen_ when it is a QObject
    QPointer<TSesion> sesion_;
    bool screenIsObject_ = false;
    RelatedCodeCatalog relatedCodes_;
    // The names of one record, read in one statement: its params, the
    // packet the server fills again on every read, and where each name is
    // among the columns the server sent last.
    zorvik::ParamList recordNameParams_;
    zorvik::DataPacket recordNames_;
    QList<zorvik::ColumnDef> recordNameColumns_;
    std::array<int, 7> recordNameAt_{};
    bool calcErrorPending_ = false;
};
