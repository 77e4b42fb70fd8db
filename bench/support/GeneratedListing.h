#pragma once
// The parameter listing's data module over a generated SQLite file: company
// 1 with `records` parameter records and `thirdParties` third parties,
// signed in as the demo user, its records and company header open, as the
// screen has them when a print command prepares the listing.
#include "appserver/AppServer.h"
#include "appserver/LoadGenerator.h"
#include "components/Application.h"
#include "components/Connection.h"
#include "data/DNmECoPr.h"

#include <QTemporaryDir>
#include <memory>

struct GeneratedListing {
    QTemporaryDir dir;
    zorvik::Connection conn;
    TDtmNmECoPr dtm{nullptr}; // owned here: the benchmark outlives no application object

    GeneratedListing(int records, int thirdParties)
    {
        qputenv("ZORVIK_DATA_DIR", dir.path().toLocal8Bit());
        const appsrv::DemoSignIn demo = appsrv::demoSignIn();
        const zorvik::ConnectionParams params{QStringLiteral("SQLite"), QString(),
                                              dir.filePath(QStringLiteral("listado.sqlite")), demo.user, demo.password};
        appsrv::generateLoad(params, appsrv::LoadSpec{1, records, thirdParties});
        conn.attach(std::shared_ptr<zorvik::RemoteServer>(appsrv::createServer(params)));
        dtm.setRemoteServer(&conn);
        zorvik::Application::instance().setTag(1);
        dtm.QryGnEmpre2->params().paramByName(QStringLiteral("PSM_COD_EMPR")).setValue(1);
        dtm.QryGnEmpre2->open();
        dtm.QryNmECoPr->params().add(QStringLiteral("COD_EMPR"), zorvik::FieldType::SmallInt).setValue(1);
        dtm.QryNmECoPr->open();
    }
};
