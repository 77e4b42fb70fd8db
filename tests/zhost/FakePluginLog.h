#pragma once
// Points the fake module's call log at a fresh temporary file for the life
// of one test (and sets its mode), and reads back the calls it recorded.
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

struct FakeCall {
    QString name;
    QJsonArray args;
};

class FakePluginLog {
public:
    explicit FakePluginLog(const QByteArray& mode = {})
    {
        EXPECT_TRUE(dir_.isValid());
        qputenv("ZHOST_FAKE_PLUGIN_LOG", path().toLocal8Bit());
        if (mode.isEmpty())
            qunsetenv("ZHOST_FAKE_PLUGIN_MODE");
        else
            qputenv("ZHOST_FAKE_PLUGIN_MODE", mode);
    }
    ~FakePluginLog()
    {
        qunsetenv("ZHOST_FAKE_PLUGIN_LOG");
        qunsetenv("ZHOST_FAKE_PLUGIN_MODE");
    }
    FakePluginLog(const FakePluginLog&) = delete;
    FakePluginLog& operator=(const FakePluginLog&) = delete;

    QString path() const { return dir_.filePath(QStringLiteral("calls.jsonl")); }

    std::vector<FakeCall> calls() const
    {
        std::vector<FakeCall> result;
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            result.push_back(
                {call.value(QStringLiteral("call")).toString(), call.value(QStringLiteral("args")).toArray()});
        }
        return result;
    }

    // The names of the calls, in order, e.g. {"ZOpLoadDllW", "ZOpUnLoadDll"}.
    QStringList names() const
    {
        QStringList result;
        for (const FakeCall& call : calls())
            result << call.name;
        return result;
    }

    int count(const QString& name) const { return static_cast<int>(names().count(name)); }

private:
    QTemporaryDir dir_;
};
