/*
 * Feeds a lookup from a fixed in-memory table and records what it asked for. Lookup attaches a
 * TablaServer to a Connection, opens a destination with the same four columns and gives both to
 * the button together with its SQL and field lists. A test may first change the server's table or
 * stream plan, then calls run(), which arms a ModalStep and opens the lookup with AbrirCaptura.
 * Afterwards it reads the destination through field(), the command texts in the server's
 * statements and the captured messages.
 */
#pragma once
// A lookup over a small server double: the dialog, a lookup button and a
// destination dataset, with every message captured. The double answers the
// temporary-statement provider with a fixed table, without rows when the
// statement carries the always-false condition, and refuses statements that
// name a missing table.
#include "components/Application.h"
#include "components/Connection.h"
#include "components/DataSet.h"
#include "components/MemDataSet.h"
#include "components/RemoteServer.h"
#include "components/UserError.h"
#include "controls/ZPField.h"
#include "lookup/DLLUFORM.h"
#include "lookup/TCaptura.h"
#include "tests/lookup/ModalStep.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/SlicedStream.h"

#include <QDateTime>
#include <memory>

namespace zorvik::test {

class TablaServer : public RemoteServer {
public:
    DataPacket table;
    QStringList statements; // command texts, in the order they ran
    StreamPlan stream;      // sliceRows > 0: the table comes as such a stream

    TablaServer()
    {
        // The cells of each row below follow this column order, so a change here needs the same
        // change in the rows.
        table.columns = {{QStringLiteral("COD"), FieldType::FixedText, 3, true},
                         {QStringLiteral("NOMBRE"), FieldType::Text, 30, false},
                         {QStringLiteral("NUM"), FieldType::SmallInt, 0, false},
                         {QStringLiteral("FECHA"), FieldType::DateTime, 0, false}};
        // The rows are sorted neither by COD nor by NUM (10, 20, 5), and the last one has a null
        // date, so ordering and empty dates can both be told apart.
        table.rows = {{QStringLiteral("AHR"), QStringLiteral("Ahorros"), 10, QDateTime(QDate(2018, 3, 1), QTime())},
                      {QStringLiteral("CRR"), QStringLiteral("Corriente"), 20, QDateTime(QDate(2019, 7, 15), QTime())},
                      {QStringLiteral("CDT"), QStringLiteral("Certificado a Término"), 5, QDateTime()}};
    }
    DataPacket fetch(const QString& provider, const QString& commandText, const ParamList&) override
    {
        // Recorded before the checks, so a refused statement is in the list too.
        statements << commandText;
        if (provider != QStringLiteral("DtsPTemporal"))
            throw UserError(QStringLiteral("Proveedor desconocido: %1").arg(provider));
        if (commandText.contains(QStringLiteral("NO_EXISTE")))
            throw UserError(QStringLiteral("no such table: NO_EXISTE"));
        // Works on a copy: clearing the rows for 1=0 keeps the columns in the answer and leaves
        // the table whole for the next statement.
        DataPacket p = table;
        if (commandText.contains(QStringLiteral("1=0")))
            p.rows.clear();
        return p;
    }
    std::unique_ptr<RecordStream> openStream(const QString& provider, const QString& commandText,
                                             const ParamList& params, QList<ColumnDef>& columns) override
    {
        if (stream.sliceRows <= 0)
            return RemoteServer::openStream(provider, commandText, params, columns);
        // Going through fetch gives the sliced path the same recording, refusals and 1=0 handling
        // as the plain one.
        DataPacket p = fetch(provider, commandText, params);
        columns = p.columns;
        return std::make_unique<SlicedStream>(std::move(p.rows), stream);
    }
    void applyChange(const QString&, const RecordChange&) override {}
    QVariant call(const QString& name, QVariantList&) override
    {
        throw UserError(QStringLiteral("Método desconocido: %1").arg(name));
    }
    SessionInfo session() const override { return {}; }
};

struct Lookup {
    MessageCapture messages;
    // Shared with the connection, so a test can still change the table or read the statements
    // after attach.
    std::shared_ptr<TablaServer> server = std::make_shared<TablaServer>();
    Connection connection{nullptr, QStringLiteral("DCOMCnction")};
    std::unique_ptr<TCaptura> captura = std::make_unique<TCaptura>();
    MemDataSet destino{nullptr, QStringLiteral("CdsDestino")};
    ZPField button{nullptr, QStringLiteral("ZPFPrueba")};

    Lookup()
    {
        connection.attach(server);
        destino.addField(QStringLiteral("COD"), FieldType::FixedText, 3);
        destino.addField(QStringLiteral("NOMBRE"), FieldType::Text, 30);
        destino.addField(QStringLiteral("NUM"), FieldType::SmallInt);
        destino.addField(QStringLiteral("FECHA"), FieldType::DateTime);
        destino.open();
        button.setConnection(&connection);
        button.setDataSet(&destino);
        button.SQL = {QStringLiteral("SELECT COD, NOMBRE, NUM, FECHA"), QStringLiteral("FROM CUENTAS")};
        button.Variables = {QStringLiteral("COD"), QStringLiteral("NOMBRE")};
        button.Destino = {QStringLiteral("COD"), QStringLiteral("NOMBRE")};
        button.Titulo = QStringLiteral(" Lista de Cuentas");
    }

    // Runs the button's lookup with `step` driving the dialog.
    bool run(const std::function<void(TCaptura&)>& step)
    {
        // Armed before the lookup opens, because the step runs from a timer inside the dialog's
        // event loop. If the dialog never becomes the active modal one, the step never runs.
        ModalStep driver(*captura, [this, &step] { step(*captura); });
        return AbrirCaptura(button);
    }
    Field& field(const char* name) const { return destino.fieldByName(QString::fromLatin1(name)); }
};

} // namespace zorvik::test
