#pragma once
// The screen over a fresh demo database that a test may first change with
// SQL, and what a reader sees of the listings: the text of the parameter
// listing's PDF as pdftotext -layout extracts it, and the texts of the
// prepared pages object by object.
#include "tests/screen/DemoRelatedCodes.h"
#include "tests/screen/ScreenFixture.h"

#include "data/DNmECoPrReporte.h"
#include "reports/core/PreparedPage.h"
#include "reports/core/Report.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace zorvik::test {

struct Listing : Screen {
    // `sql` runs on the demo database before the screen opens it.
    explicit Listing(const QStringList& sql = {})
        : Screen(QStringLiteral("ANA"), kDemoPassword, QStringLiteral("1"), [&sql] {
              if (!sql.isEmpty())
                  change(sql);
          })
    {}

    static void change(const QStringList& sql)
    {
        ConnectionParams params;
        params.protocol = QStringLiteral("SQLite");
        params.server = appsrv::demoDatabaseFile();
        appsrv::installDemoDatabase(params);
        const QString name = QStringLiteral("listing-fixture");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(params.server);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            for (const QString& s : sql) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    TDtmNmECoPrReporte& report() const { return *dtm->DtmNmECoPrReporte; }

    void selectCompany(int company) const { frm->cmbEmpresa->setCurrentIndex(frm->cmbEmpresa->findData(company)); }

    QString pdfPath() const { return dir.filePath(QStringLiteral("listing.pdf")); }

    // Exports the listing afresh and returns what pdftotext -layout reads.
    QString pdfText() const
    {
        const zreport::ExportResult r = report().exportarPdf(pdfPath());
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath(), QStringLiteral("-")});
    }

    static QString run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

inline QStringList linesOf(const QString& text)
{
    return text.split(QLatin1Char('\n'));
}

inline int countOf(const QString& text, const QString& what)
{
    return int(text.count(what));
}

// The texts that object `object` printed, page after page.
inline QStringList textsOf(const zreport::PreparedReport& report, const QString& object)
{
    QStringList out;
    for (const zreport::PreparedPage& page : report.pages) {
        for (const zreport::PreparedItem& item : page.items) {
            if (item.name == object)
                out << item.text;
        }
    }
    return out;
}

// Name of the object whose text in the definition is `text`.
inline QString objectShowing(const zreport::ReportDefinition& definition, const QString& text)
{
    for (const zreport::Band& band : definition.bands) {
        for (const zreport::ReportObject& o : band.objects) {
            if (o.text == text)
                return o.name;
        }
    }
    return {};
}

// Every block of company 1's demo records carries the caption and the name
// of its own accounting code's kind: the objects printing the accounting
// code, the caption above the related code and the related code's name.
inline void expectEachBlockInItsOwnKind(const zreport::PreparedReport& pages, const QString& codeObject,
                                        const QString& captionObject, const QString& nameObject)
{
    const QStringList codes = textsOf(pages, codeObject);
    const QStringList captions = textsOf(pages, captionObject);
    const QStringList names = textsOf(pages, nameObject);
    ASSERT_EQ(codes.size(), int(std::size(kCompany1RelatedCodes)));
    ASSERT_EQ(captions.size(), codes.size());
    ASSERT_EQ(names.size(), codes.size());
    for (int i = 0; i < codes.size(); ++i) {
        const DemoRelatedCode* expected = demoRelatedCodeOf(codes[i].trimmed().toInt());
        ASSERT_NE(expected, nullptr) << codes[i].toStdString();
        EXPECT_EQ(captions[i], QString::fromUtf8(expected->reportCaption)) << expected->codCont;
        EXPECT_EQ(names[i].trimmed(), QString::fromUtf8(expected->name)) << expected->codCont;
    }
}

} // namespace zorvik::test
