#pragma once
// The maintenance screen over a fresh demo database, signed in as a demo
// user (all demo users share the password set here) through the in-process
// application server that the host hands in, with every message that would
// be shown captured.
#include "appserver/AppServer.h"
#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "data/DNmECoPr.h"
#include "screen/TFrmNmECoPr.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace zorvik::test {

inline const QString kDemoPassword = QStringLiteral("Prueba.Pantalla1");

struct Screen {
    QTemporaryDir dir;
    QStringList messages;
    std::unique_ptr<TDtmNmECoPr> dtm;
    std::unique_ptr<TFrmNmECoPr> frm;
    // `beforeOpen` runs once the data folder is chosen, before the screen
    // signs in (a test may change the demo database there).
    // `server`: the application server the host hands in (the in-process one
    // unless given).
    explicit Screen(const QString& user = QStringLiteral("ANA"), const QString& password = kDemoPassword,
                    const QString& company = QStringLiteral("1"), const std::function<void()>& beforeOpen = {},
                    ServerFactory server = appsrv::createServer)
    {
        qputenv("ZORVIK_DATA_DIR", dir.path().toLocal8Bit());
        qputenv("ZORVIK_DEMO_PASSWORD", kDemoPassword.toUtf8());
        Application::instance().setMessageHandler([this](MessageKind, const QString& t) {
            messages << t;
            return true;
        });
        if (beforeOpen)
            beforeOpen();
        Ugnnorma::gStProtocolo = QStringLiteral("SQLite");
        Ugnnorma::gStParSrv.clear();
        Ugnnorma::gStParUsu = user;
        Ugnnorma::gStParPas = password;
        Ugnnorma::gStParEmp = company;
        dtm = std::make_unique<TDtmNmECoPr>(&Application::instance());
        frm = std::make_unique<TFrmNmECoPr>(*dtm, std::move(server));
    }
    ~Screen()
    {
        frm.reset();
        dtm.reset();
        Application::instance().setMessageHandler(nullptr);
    }
    ClientDataSet& records() const { return *dtm->QryNmECoPr; }
};

} // namespace zorvik::test
