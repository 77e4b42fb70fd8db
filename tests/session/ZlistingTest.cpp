// zlisting as a user runs it: the session and the data module alone write a
// company's listing, its header that of the chosen company, and a refusal
// ends the run with the reason and no file.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out, err;
};

class Zlisting : public ::testing::Test {
protected:
    QTemporaryDir data;
    QString pdf = data.filePath(QStringLiteral("out/listado.pdf"));

    Outcome zlisting(const QStringList& args, const QString& demoPassword = QStringLiteral("Demo.Listado1")) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZORVIK_DATA_DIR"), data.path());
        env.insert(QStringLiteral("ZORVIK_DEMO_PASSWORD"), demoPassword);
        // No display is needed: the listing is painted without one.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZLISTING_BIN), args + QStringList{QStringLiteral("--output"), pdf});
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    static QString textOf(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(Zlisting, writesTheListingOfTheChosenCompany)
{
    // The page header prints the company record's tax number; the records
    // name their company too, so the header is told by the number.
    const QStringList taxNumbers{QStringLiteral("891580002"), QStringLiteral("890399010"), QStringLiteral("891180268")};
    for (const int company : {1, 3}) {
        SCOPED_TRACE(company);
        QFile::remove(pdf);
        const Outcome r = zlisting({QStringLiteral("--company"), QString::number(company)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.trimmed(), pdf);
        const QString text = textOf(pdf);
        for (int i = 0; i < taxNumbers.size(); ++i) {
            const QRegularExpression header(QStringLiteral("NIT:\\s*") + taxNumbers[i]);
            EXPECT_EQ(text.contains(header), i + 1 == company) << "header of company " << i + 1;
        }
    }
}

TEST_F(Zlisting, aRefusalEndsTheRunWithItsReasonAndNoFile)
{
    ASSERT_EQ(zlisting({}).exitCode, 0) << "the demo database is made with the first run";
    QFile::remove(pdf);
    struct Case {
        const char* what;
        QStringList args;
        QString password;
        QString reason;
    };
    const QList<Case> cases{
        {"a company the user may not use",
         {QStringLiteral("--company"), QStringLiteral("4")},
         QStringLiteral("Demo.Listado1"),
         QStringLiteral("no puede trabajar en la empresa 4")},
        {"a wrong password", {}, QStringLiteral("Otra.Clave9"), QStringLiteral("contraseña")},
        {"a company that is no number",
         {QStringLiteral("--company"), QStringLiteral("uno")},
         QStringLiteral("Demo.Listado1"),
         QStringLiteral("mayor que cero")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = zlisting(c.args, c.password);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.reason)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(c.password)) << "the password is never shown";
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

} // namespace
