// A stand-in for the module with the same twelve entry points. Each call is
// appended as one JSON line to the file named by ZHOST_FAKE_PLUGIN_LOG, so a
// test sees exactly what a host passed. ZHOST_FAKE_PLUGIN_MODE=null-handle
// makes the load return no window, =throw makes it throw, =qwindow makes the
// screen a bare QWindow, which a host cannot find as a widget and must embed
// as a foreign window.
//
// Built twice: the second build (FAKE_PLUGIN_INCOMPLETE) lacks CambiarAltura,
// for hosts that must refuse a library that is not the whole module.
#include "host/CNmECoPRExports.h"

#include "tests/zhost/FakePluginScreen.h"
#include "winstr/ComWideString.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <stdexcept>

namespace {

const char16_t kGuid[] = u"{00000000-0000-0000-0000-000000000001}";
const char16_t kName[] = u"Fake.Plugin";
const char16_t kToken[] = u"0000000000000000";

// What a module keeps between its entry points: the C interface carries no
// context, so it lives in the library, created on first use.
struct FakeModule {
    std::unique_ptr<QWidget> screen;
    std::unique_ptr<QWindow> bareWindow;
};

FakeModule& module()
{
    static FakeModule instance;
    return instance;
}

void record(const QString& call, const QJsonArray& args)
{
    const QString path = qEnvironmentVariable("ZHOST_FAKE_PLUGIN_LOG");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("call"), call}, {QStringLiteral("args"), args}})
                   .toJson(QJsonDocument::Compact));
    file.write("\n");
}

QJsonValue text(const char16_t* s)
{
    return s ? QJsonValue(QString::fromUtf16(s)) : QJsonValue(QJsonValue::Null);
}

ZHandle load(const QString& family, ZHandle hostWindow, const QJsonArray& texts)
{
    QJsonArray args{static_cast<qint64>(hostWindow)};
    for (const QJsonValue& t : texts)
        args.append(t);
    record(family, args);
    const QByteArray mode = qgetenv("ZHOST_FAKE_PLUGIN_MODE");
    if (mode == "throw")
        throw std::runtime_error("la carga falla a propósito");
    if (mode == "qwindow") {
        module().bareWindow = std::make_unique<QWindow>();
        module().bareWindow->resize(zhost_fake::kScreenSize);
        return static_cast<ZHandle>(module().bareWindow->winId());
    }
    module().screen = std::make_unique<QWidget>();
    zhost_fake::decorateScreen(*module().screen);
    const ZHandle handle = static_cast<ZHandle>(module().screen->winId());
    return mode == "null-handle" ? 0 : handle;
}

} // namespace

ZHandle ZOpLoadDll(ZHandle hostWindow, ZComWideString protocol, ZComWideString alias, ZComWideString server,
                   ZComWideString user, ZComWideString password, ZComWideString company, ZComWideString extraParams,
                   ZComWideString versionAndDate)
{
    using zorvik::winstr::comWideStringToQString;
    QJsonArray texts;
    for (const char16_t* s : {protocol, alias, server, user, password, company, extraParams, versionAndDate})
        texts.append(comWideStringToQString(s));
    return load(QStringLiteral("ZOpLoadDll"), hostWindow, texts);
}

ZHandle ZORVIK_STDCALL ZOpLoadDllW(ZHandle hostWindow, const char16_t* protocol, const char16_t* alias,
                                   const char16_t* server, const char16_t* user, const char16_t* password,
                                   const char16_t* company, const char16_t* extraParams, const char16_t* versionAndDate)
{
    QJsonArray texts;
    for (const char16_t* s : {protocol, alias, server, user, password, company, extraParams, versionAndDate})
        texts.append(text(s));
    return load(QStringLiteral("ZOpLoadDllW"), hostWindow, texts);
}

void ZOpUnLoadDll()
{
    record(QStringLiteral("ZOpUnLoadDll"), {});
    module().screen.reset();
    module().bareWindow.reset();
}

void CambiarTamano(std::int32_t a, std::int32_t b)
{
    record(QStringLiteral("CambiarTamano"), {a, b});
    if (module().screen)
        module().screen->resize(a, b);
}

void ZORVIK_STDCALL CambiarTamanoW(char16_t* a, char16_t* b)
{
    record(QStringLiteral("CambiarTamanoW"), {text(a), text(b)});
}

#ifndef FAKE_PLUGIN_INCOMPLETE
void CambiarAltura(std::int32_t h)
{
    record(QStringLiteral("CambiarAltura"), {h});
}
#endif

void getServerGuidNet(ZComWideString* variable)
{
    zorvik::winstr::replaceComWideString(variable, QStringView(kGuid));
}

void getServerNameNet(ZComWideString* variable)
{
    zorvik::winstr::replaceComWideString(variable, QStringView(kName));
}

void getServerPublicT(ZComWideString* variable)
{
    zorvik::winstr::replaceComWideString(variable, QStringView(kToken));
}

const char16_t* ZORVIK_STDCALL getServerGuidNetW(const char16_t** variable)
{
    if (variable)
        *variable = kGuid;
    return kGuid;
}

const char16_t* ZORVIK_STDCALL getServerNameNetW(const char16_t** variable)
{
    if (variable)
        *variable = kName;
    return kName;
}

const char16_t* ZORVIK_STDCALL getServerPublicTW(const char16_t** variable)
{
    if (variable)
        *variable = kToken;
    return kToken;
}
