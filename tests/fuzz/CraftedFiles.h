#pragma once
// Hostile inputs built by hand for the readers of files that come from
// elsewhere: saved pages (.zpg) and layouts (.zrd) that claim or hold more
// than may be loaded. The tests refuse them; the fuzzers start from them.
#include <QByteArray>

namespace crafted {

// A saved-pages file around `payload`: header, hash and a body whose
// length field says `statedLength` (the payload's own when negative).
QByteArray pagesFile(const QByteArray& payload, qint64 statedLength = -1);
// A saved-pages file whose body inflates to `zeros` zero bytes (about a
// thousandth of that compressed) and says `statedLength`.
QByteArray pagesBomb(qint64 zeros, quint32 statedLength);
// Payloads of one page with one item: a text of `lines` lines, all naming
// one short string; a picture `width` × `height` ARGB pixels large, none
// of them present.
QByteArray textOfLines(quint32 lines);
QByteArray pictureOf(quint32 width, quint32 height);
// A layout with `objects` line objects in one band.
QByteArray layoutOfObjects(int objects);
// A layout with one fixed picture of `png` bytes.
QByteArray layoutWithPicture(const QByteArray& png);
// The header of a PNG picture `width` × `height` pixels large, without its
// pixels.
QByteArray pngHeader(quint32 width, quint32 height);

} // namespace crafted

#include <QList>
#include <QString>
#include <QStringList>

namespace crafted {

struct ZipEntry {
    QString name;
    QByteArray data;
};
// A zip archive of `entries`, deflated, in their order.
QByteArray zipOf(const QList<ZipEntry>& entries);
// The parts of a workbook of one sheet named "Hoja1": content types,
// workbook and its relationships, the sheet (`sheetData`, the inside of its
// <sheetData>) and, when `sharedStrings` is not empty, the shared strings.
QList<ZipEntry> workbookParts(const QByteArray& sheetData, const QStringList& sharedStrings = {});
QByteArray workbookOf(const QByteArray& sheetData, const QStringList& sharedStrings = {});

} // namespace crafted
