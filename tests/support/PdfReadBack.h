#pragma once
// What a reader finds in a PDF, read back with the poppler and qpdf tools
// (scripts/setup.sh installs both): its bookmarks as qpdf and as poppler
// list them, whether qpdf finds the file sound, and the pages poppler
// renders.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace zorvik::test {

struct Bookmark {
    QString title;
    int page = 0;     // 1-based
    double top = 0.0; // points up from the page's bottom edge
    int kids = 0;
};

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolRun runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The bookmarks of the PDF at `path`, in order.
inline std::vector<Bookmark> bookmarksOf(const QString& path)
{
    const ToolRun r =
        runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=outlines"), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::vector<Bookmark> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out).object().value(QStringLiteral("outlines")).toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonArray dest = o.value(QStringLiteral("dest")).toArray();
        out.push_back(Bookmark{o.value(QStringLiteral("title")).toString(),
                               o.value(QStringLiteral("destpageposfrom1")).toInt(), dest.at(3).toDouble(),
                               int(o.value(QStringLiteral("kids")).toArray().size())});
    }
    return out;
}

// The titles of the bookmarks of the PDF at `path` as poppler reads them
// (pdftohtml's outline), in order. Poppler follows each object to its
// place in an object stream by the index the cross-reference gives, where
// qpdf reads the whole stream.
inline QStringList popplerBookmarkTitles(const QString& path)
{
    const ToolRun r = runTool(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-stdout"),
                                                            QStringLiteral("-i"), QStringLiteral("-q"), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList titles;
    QXmlStreamReader xml(r.out);
    for (bool inOutline = false; !xml.atEnd();) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("outline"))
            inOutline = true;
        else if (inOutline && xml.isStartElement() && xml.name() == QLatin1String("item"))
            titles << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return titles;
}

// qpdf --check finds no fault in the file's structure (its cross-reference
// sections included).
inline void expectSoundPdf(const QString& path)
{
    const ToolRun r = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
}

// The number of pages pdftoppm renders without an error.
inline int pagesRendered(const QString& path)
{
    const QTemporaryDir dir;
    const ToolRun r =
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), path,
                                             dir.filePath(QStringLiteral("p"))});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    return int(QDir(dir.path()).entryList({QStringLiteral("p*.png")}, QDir::Files).size());
}

} // namespace zorvik::test
