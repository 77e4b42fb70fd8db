// Creation of the data module: the three fixed code lists.
#include "data/DNmECoPr.h"

#include "components/UserError.h"

// Fills three in-memory lists with literal code and name pairs: two lists take text codes such as
// AHR or CH, the third takes integers 1 to 15. Each row goes through AgregarRegistro, which
// assigns by position, so the lists must exist with exactly two fields, code first, before this
// runs. Nothing here empties a list or looks for a code already in it.
void TDtmNmECoPr::DataModuleCreate(QObject* sender)
{
    (void)sender;
    AgregarRegistro(*CdsTipCuen, {QStringLiteral("AHR"), QStringLiteral("Ahorros")});
    AgregarRegistro(*CdsTipCuen, {QStringLiteral("CRR"), QStringLiteral("Corriente")});

    AgregarRegistro(*CdsMedioPago, {QStringLiteral("AC"), QStringLiteral("Abono a Cuenta")});
    AgregarRegistro(*CdsMedioPago, {QStringLiteral("CH"), QStringLiteral("Cheque")});
    AgregarRegistro(*CdsMedioPago, {QStringLiteral("GR"), QStringLiteral("Giro")});
    AgregarRegistro(*CdsMedioPago, {QStringLiteral("TT"), QStringLiteral("Transferencia")});
    AgregarRegistro(*CdsMedioPago, {QStringLiteral("EF"), QStringLiteral("Efectivo")});

    AgregarRegistro(*CdsTipExpe, {1, QStringLiteral("Congreso")});
    AgregarRegistro(*CdsTipExpe, {2, QStringLiteral("Gobierno Nacional")});
    AgregarRegistro(*CdsTipExpe, {3, QStringLiteral("Dirección General de Presupuesto Público Nacional  - DGPN")});
    AgregarRegistro(*CdsTipExpe, {4, QStringLiteral("CONFIS")});
    AgregarRegistro(*CdsTipExpe, {5, QStringLiteral("Dependencia interna")});
    AgregarRegistro(*CdsTipExpe, {6, QStringLiteral("ORGANO JUDICIAL")});
    AgregarRegistro(*CdsTipExpe, {7, QStringLiteral("DNP - DEPARTAMENTO NACIONAL DE PLANEACION")});
    AgregarRegistro(*CdsTipExpe, {8, QStringLiteral("DGPTN - DIRECCION GENERAL DE CREDITO PUBLICO Y TESORO NACIONAL")});
    AgregarRegistro(*CdsTipExpe, {9, QStringLiteral("GOBIERNO DISTRITAL")});
    AgregarRegistro(*CdsTipExpe, {10, QStringLiteral("GOBIERNO LOCAL")});
    AgregarRegistro(*CdsTipExpe, {11, QStringLiteral("ENTIDAD")});
    AgregarRegistro(*CdsTipExpe, {12, QStringLiteral("CGN - CONTADURÍA GENERAL DE LA NACIÓN")});
    AgregarRegistro(*CdsTipExpe, {13, QStringLiteral("CGR - CONTRALORÍA GENERAL DE LA REPÚBLICA")});
    AgregarRegistro(*CdsTipExpe, {14, QStringLiteral("ORGANO RECTOR")});
    AgregarRegistro(*CdsTipExpe, {15, QStringLiteral("USUARIO PERFIL  GESTIÓN CONTABLE")});
}

// Values meet fields by position, not by name: values[0] goes to the first field of the data set.
// Swapping two fields of a list would redirect the values without tripping the count check.
void TDtmNmECoPr::AgregarRegistro(zorvik::MemDataSet& dataSet, const QVariantList& values)
{
    const QList<zorvik::Field*>& fields = dataSet.fields();
    // Checked before append, so a mismatch throws while the data set is untouched, and the loop
    // can use one index for both lists.
    if (values.size() != fields.size())
        throw zorvik::UserError(QStringLiteral("%1 espera %2 valores por registro y recibió %3.")
                                    .arg(dataSet.objectName())
                                    .arg(fields.size())
                                    .arg(values.size()));
    dataSet.append();
    // After a failure the same exception goes on to the caller, so DataModuleCreate stops there
    // and its remaining rows are not added.
    try {
        for (int i = 0; i < fields.size(); ++i)
            fields[i]->setValue(values[i]);
        dataSet.post();
    } catch (...) {
        dataSet.cancel(); // no half-filled row stays in the list
        throw;
    }
}
