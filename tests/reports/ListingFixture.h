#pragma once
// The screen over a fresh demo database that a test may first change with
// SQL, and what a reader sees of the parameter listing: the text of its
// PDF as pdftotext -layout extracts it.
#include "ScreenFixture.h"

#include "DNmECoPrReporte.h"
#include "PreparedPage.h"
#include "Report.h"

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
    {
    }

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

} // namespace zorvik::test
