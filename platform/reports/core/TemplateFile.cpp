/*
 * Writes a report layout as JSON text and reads it back under strict checks. Encoding and decoding
 * share the word tables below, so both directions agree on how each enumeration value is spelled.
 * While reading, the small helpers throw Damaged or PictureTooLarge at the first thing that does
 * not fit, and decode turns either into the one message its caller gets. save asks refusal about
 * the limits before it touches the disk, and load checks the file's size before handing its bytes
 * to decode.
 */
#include "reports/core/TemplateFile.h"

#include "reports/core/PictureDecode.h"
#include "reports/core/TemplateLimits.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <array>
#include <cmath>

namespace zreport::templatefile {

namespace {

// The mark that tells a layout from other JSON. decode compares it exactly, so changing it makes
// files already written unreadable.
const QString kFormat = QStringLiteral("zorvik-diseno-reporte");

// Words of the file for the values of the model's enumerations.
template <class T>
struct Word {
    T value;
    const char* word;
};
// These words are part of the file format: renaming one makes existing files that use it read as
// damaged. A new enumeration value needs its word here, or wordOf writes it as the table's first
// one.
constexpr std::array<Word<ObjectKind>, 3> kKinds{
    {{ObjectKind::Text, "texto"}, {ObjectKind::Picture, "imagen"}, {ObjectKind::Line, "linea"}}};
constexpr std::array<Word<Shift>, 3> kShifts{
    {{Shift::Never, "nunca"}, {Shift::WhenOverlapped, "al-solaparse"}, {Shift::Always, "siempre"}}};
constexpr std::array<Word<Qt::Alignment::Int>, 4> kHorizontal{{{Qt::AlignLeft, "izquierda"},
                                                               {Qt::AlignHCenter, "centro"},
                                                               {Qt::AlignRight, "derecha"},
                                                               {Qt::AlignJustify, "justificado"}}};
constexpr std::array<Word<Qt::Alignment::Int>, 3> kVertical{
    {{Qt::AlignTop, "arriba"}, {Qt::AlignVCenter, "centro"}, {Qt::AlignBottom, "abajo"}}};
// Sides are bits that combine, so the file holds a list of words, unlike the other tables, where
// one word stands for the whole value.
constexpr std::array<Word<int>, 4> kSides{
    {{Frame::Left, "izquierda"}, {Frame::Top, "arriba"}, {Frame::Right, "derecha"}, {Frame::Bottom, "abajo"}}};

// A value without a word is written as the table's first entry. An alignment with no vertical bit,
// for example, masks to 0 and becomes "arriba".
template <class T, std::size_t N>
QString wordOf(const std::array<Word<T>, N>& words, T value)
{
    for (const Word<T>& w : words)
        if (w.value == value)
            return QLatin1String(w.word);
    return QLatin1String(words.front().word);
}

// What a file that is not as written gives: read as damaged.
struct Damaged {};
// A picture larger than a layout may hold.
struct PictureTooLarge {
    QSize size;
};

// The reverse of wordOf, but without a fallback. A value that is not a string converts to an empty
// one, matches no word and is refused like an unknown word.
template <class T, std::size_t N>
T valueOf(const std::array<Word<T>, N>& words, const QJsonValue& v)
{
    for (const Word<T>& w : words)
        if (v.toString() == QLatin1String(w.word))
            return w.value;
    throw Damaged{};
}

// Only a missing key is refused here. A JSON null passes, and the type checks of the callers below
// reject it.
QJsonValue member(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        throw Damaged{};
    return v;
}
QString text(const QJsonObject& o, const char* key)
{
    const QJsonValue v = member(o, key);
    if (!v.isString())
        throw Damaged{};
    return v.toString();
}
// Both ends of the range are allowed. The limits belong to the caller, since lengths, font sizes
// and line widths each have their own.
double number(const QJsonObject& o, const char* key, double min, double max)
{
    const QJsonValue v = member(o, key);
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < min || v.toDouble() > max)
        throw Damaged{};
    return v.toDouble();
}
bool flag(const QJsonObject& o, const char* key)
{
    const QJsonValue v = member(o, key);
    if (!v.isBool())
        throw Damaged{};
    return v.toBool();
}
QJsonObject object(const QJsonObject& o, const char* key)
{
    const QJsonValue v = member(o, key);
    if (!v.isObject())
        throw Damaged{};
    return v.toObject();
}
QJsonArray array(const QJsonObject& o, const char* key)
{
    const QJsonValue v = member(o, key);
    if (!v.isArray())
        throw Damaged{};
    return v.toArray();
}
// Accepts whatever QColor::fromString understands, so a file edited by hand may say "red" where
// encodeObject writes "#ff0000".
QColor color(const QJsonObject& o, const char* key)
{
    const QColor c = QColor::fromString(text(o, key));
    if (!c.isValid())
        throw Damaged{};
    return c;
}

// Lengths of a page: millimetres within a metre either way.
constexpr double kMaxMm = 1000.0;

// Writes the members common to all objects, then only those of the object's kind: picture settings
// left on a text object, for instance, do not reach the file. A member added here needs its
// counterpart in decodeObject, and because that one requires every member it reads, older files
// would then be refused.
QJsonObject encodeObject(const ReportObject& o)
{
    QJsonObject j{
        {QStringLiteral("nombre"), o.name},
        {QStringLiteral("tipo"), wordOf(kKinds, o.kind)},
        {QStringLiteral("rect"), QJsonArray{o.rectMm.x(), o.rectMm.y(), o.rectMm.width(), o.rectMm.height()}},
        {QStringLiteral("visible"), o.visible},
    };
    QJsonArray sides;
    // Walks the table and not the bits, so the order is fixed: Bottom combined with Left gives
    // "izquierda", "abajo". A frame without sides gives an empty list.
    for (const Word<int>& s : kSides)
        if (o.frame.sides & s.value)
            sides.append(QLatin1String(s.word));
    j.insert(QStringLiteral("marco"), QJsonObject{{QStringLiteral("lados"), sides},
                                                  {QStringLiteral("grosor"), o.frame.widthPt},
                                                  {QStringLiteral("color"), o.frame.color.name()}});
    switch (o.kind) {
    case ObjectKind::Text:
        j.insert(QStringLiteral("texto"), o.text);
        j.insert(QStringLiteral("fuente"), QJsonObject{{QStringLiteral("familia"), o.font.family},
                                                       {QStringLiteral("puntos"), o.font.pointSize},
                                                       {QStringLiteral("negrita"), o.font.bold},
                                                       {QStringLiteral("cursiva"), o.font.italic},
                                                       {QStringLiteral("color"), o.font.color.name()}});
        // Horizontal and vertical alignment share one set of flags. Without the mask, AlignRight
        // combined with AlignTop would equal no entry of either table.
        j.insert(QStringLiteral("horizontal"),
                 wordOf(kHorizontal, Qt::Alignment::Int(o.alignment & Qt::AlignHorizontal_Mask)));
        j.insert(QStringLiteral("vertical"),
                 wordOf(kVertical, Qt::Alignment::Int(o.alignment & Qt::AlignVertical_Mask)));
        j.insert(QStringLiteral("ajustarLineas"), o.wordWrap);
        j.insert(QStringLiteral("crecer"), o.growToTallest);
        j.insert(QStringLiteral("desplazar"), wordOf(kShifts, o.shift));
        break;
    case ObjectKind::Picture: {
        j.insert(QStringLiteral("datos"), o.pictureDataSet);
        j.insert(QStringLiteral("campo"), o.pictureField);
        j.insert(QStringLiteral("centrar"), o.centerPicture);
        QByteArray png;
        // No fixed image leaves the text of "png" empty, which decodeObject takes as no image. The
        // key itself is still written because the reader requires it.
        if (!o.image.isNull()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            o.image.save(&buffer, "PNG");
        }
        j.insert(QStringLiteral("png"), QString::fromLatin1(png.toBase64()));
        break;
    }
    case ObjectKind::Line:
        j.insert(QStringLiteral("grosor"), o.lineWidthPt);
        j.insert(QStringLiteral("color"), o.lineColor.name());
        break;
    }
    return j;
}

// Throws at the first member that is missing, of the wrong type or out of range, so a caller never
// gets a half-read object. The kind is read early because it decides which further members are
// required.
ReportObject decodeObject(const QJsonObject& j)
{
    ReportObject o;
    o.name = text(j, "nombre");
    if (o.name.trimmed().isEmpty())
        throw Damaged{};
    o.kind = valueOf(kKinds, member(j, "tipo"));
    const QJsonArray r = array(j, "rect");
    if (r.size() != 4)
        throw Damaged{};
    std::array<double, 4> v{};
    for (int i = 0; i < 4; ++i) {
        // The position may be negative but the size, tested after the loop, may not: [-5, 10, 50,
        // 6] is accepted and [5, 10, -50, 6] is damaged.
        if (!r[i].isDouble() || !std::isfinite(r[i].toDouble()) || std::abs(r[i].toDouble()) > kMaxMm)
            throw Damaged{};
        v[std::size_t(i)] = r[i].toDouble();
    }
    if (v[2] < 0 || v[3] < 0)
        throw Damaged{};
    o.rectMm = QRectF(v[0], v[1], v[2], v[3]);
    o.visible = flag(j, "visible");
    const QJsonObject frame = object(j, "marco");
    // A side listed twice sets the same bit again and does no harm; an unknown word refuses the
    // file.
    for (const QJsonValue s : array(frame, "lados"))
        o.frame.sides |= valueOf(kSides, s);
    o.frame.widthPt = number(frame, "grosor", 0.0, 72.0);
    o.frame.color = color(frame, "color");
    switch (o.kind) {
    case ObjectKind::Text: {
        o.text = text(j, "texto");
        const QJsonObject f = object(j, "fuente");
        o.font.family = text(f, "familia");
        o.font.pointSize = number(f, "puntos", 1.0, 400.0);
        o.font.bold = flag(f, "negrita");
        o.font.italic = flag(f, "cursiva");
        o.font.color = color(f, "color");
        // "centro" stands in both tables, so each axis must be looked up in its own: "centro"
        // twice gives AlignHCenter with AlignVCenter.
        o.alignment =
            Qt::Alignment(valueOf(kHorizontal, member(j, "horizontal")) | valueOf(kVertical, member(j, "vertical")));
        o.wordWrap = flag(j, "ajustarLineas");
        o.growToTallest = flag(j, "crecer");
        o.shift = valueOf(kShifts, member(j, "desplazar"));
        break;
    }
    case ObjectKind::Picture: {
        o.pictureDataSet = text(j, "datos");
        o.pictureField = text(j, "campo");
        o.centerPicture = flag(j, "centrar");
        const QByteArray png =
            QByteArray::fromBase64(text(j, "png").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!png.isEmpty()) {
            const DecodedPicture picture = decodePicture(png, "PNG");
            // Tested before the null image so that an oversized picture is reported with its
            // dimensions and not as damage.
            if (picture.tooLarge)
                throw PictureTooLarge{picture.size};
            if (picture.image.isNull())
                throw Damaged{};
            o.image = picture.image;
        }
        break;
    }
    case ObjectKind::Line:
        o.lineWidthPt = number(j, "grosor", 0.0, 72.0);
        o.lineColor = color(j, "color");
        break;
    }
    return o;
}

// The objects of every band, counted before any is read.
qsizetype objectCount(const QJsonArray& bands)
{
    qsizetype n = 0;
    // Wrong types convert to empty objects and arrays and count as 0 here. That is enough for the
    // limit, since decode refuses them when it reads the bands.
    for (const QJsonValue b : bands)
        n += b.toObject().value(QLatin1String("objetos")).toArray().size();
    return n;
}

// Shortens a path to its last part for the messages: "layouts/ventas.zrd" becomes "ventas.zrd". A
// source ending in a slash has no last part and is shown whole.
QString fileName(const QString& source)
{
    return QFileInfo(source).fileName().isEmpty() ? source : QFileInfo(source).fileName();
}

} // namespace

// Checks no limits; callers that keep the result ask refusal about it. QJsonObject sorts its
// members by key, so the order written here is not the order in the file.
QByteArray encode(const ReportTemplate& layout)
{
    QJsonArray bands;
    for (const BandLayout& b : layout.bands) {
        QJsonArray objects;
        for (const ReportObject& o : b.objects)
            objects.append(encodeObject(o));
        bands.append(QJsonObject{{QStringLiteral("nombre"), b.name},
                                 {QStringLiteral("alto"), b.heightMm},
                                 {QStringLiteral("objetos"), objects}});
    }
    const QJsonObject root{{QStringLiteral("formato"), kFormat},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("reporte"), layout.report},
                           {QStringLiteral("bandas"), bands}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Checks go from cheap to costly: size, JSON syntax, format mark, version, object count, and only
// then the objects with their pictures. Each failure returns a message and no layout.
Decoded decode(const QByteArray& bytes, const QString& source)
{
    const QString name = fileName(source);
    const QString damaged = QStringLiteral("El diseño %1 está dañado: no se puede cargar.").arg(name);
    if (bytes.size() > templatelimits::kMaxBytes)
        return {std::nullopt, templatelimits::tooManyBytes(name)};
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    // An opening brace decides the message: a layout cut off halfway is called damaged, while
    // plain text or a JSON array is called no layout at all.
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return {std::nullopt, bytes.trimmed().startsWith('{')
                                  ? damaged
                                  : QStringLiteral("El archivo %1 no es un diseño de reporte.").arg(name)};
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("formato")).toString() != kFormat)
        return {std::nullopt, QStringLiteral("El archivo %1 no es un diseño de reporte.").arg(name)};
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble())
        return {std::nullopt, damaged};
    // The version is settled before any band is read, so a file of another version is reported as
    // such and not as damaged. Comparing as double also refuses 1.5, which a conversion to int
    // would take for 1.
    if (version.toDouble() != kVersion)
        return {std::nullopt, QStringLiteral("El diseño %1 es de la versión %2 del formato de diseños de reporte; este "
                                             "programa lee solo la versión %3.")
                                  .arg(name, QString::number(version.toDouble()))
                                  .arg(kVersion)};
    try {
        const QJsonArray bands = array(root, "bandas");
        // Counting first refuses an overlong layout before any of its pictures is decoded, and
        // lets the message give the full number.
        if (const qsizetype objects = objectCount(bands); objects > templatelimits::kMaxObjects)
            return {std::nullopt, templatelimits::tooManyObjects(name, objects)};
        ReportTemplate layout;
        layout.report = text(root, "reporte");
        // One set for all bands: a "Logo" in the header and another in the footer refuse the file.
        // Names are compared exactly, so "Logo" and "logo" are two objects.
        QSet<QString> names;
        for (const QJsonValue bv : bands) {
            if (!bv.isObject())
                throw Damaged{};
            const QJsonObject bj = bv.toObject();
            BandLayout b;
            b.name = text(bj, "nombre");
            b.heightMm = number(bj, "alto", 0.0, kMaxMm);
            for (const QJsonValue ov : array(bj, "objetos")) {
                if (!ov.isObject())
                    throw Damaged{};
                b.objects.push_back(decodeObject(ov.toObject()));
                // Steps find objects by name: two of one name cannot be told apart.
                const qsizetype before = names.size();
                names.insert(b.objects.back().name);
                if (names.size() == before)
                    throw Damaged{};
            }
            layout.bands.push_back(std::move(b));
        }
        return {std::move(layout), {}};
    } catch (const Damaged&) {
        // The layout being built is local to the try block, so whatever was read before the fault
        // is dropped with it.
        return {std::nullopt, damaged};
    } catch (const PictureTooLarge& large) {
        return {std::nullopt, QStringLiteral("El diseño %1 tiene una imagen de %2 × %3 píxeles, más de lo que admite "
                                             "un diseño; use una imagen más pequeña.")
                                  .arg(name)
                                  .arg(large.size.width())
                                  .arg(large.size.height())};
    }
}

// Applies the same two limits as decode, so that a layout is not kept that could not be loaded
// again for its size. The caller passes the encoded bytes because it needs them anyway, which
// spares a second encoding.
std::optional<QString> refusal(const ReportTemplate& layout, const QByteArray& encoded, const QString& source)
{
    qsizetype objects = 0;
    for (const BandLayout& b : layout.bands)
        objects += qsizetype(b.objects.size());
    if (objects > templatelimits::kMaxObjects)
        return templatelimits::tooManyObjects(fileName(source), objects);
    if (encoded.size() > templatelimits::kMaxBytes)
        return templatelimits::tooManyBytes(fileName(source));
    return std::nullopt;
}

bool save(const ReportTemplate& layout, const QString& path, QString* error)
{
    const QByteArray bytes = encode(layout);
    // Refusing before the file is opened leaves an earlier layout at this path untouched. `error`
    // may be null when the caller wants only the result.
    if (const std::optional<QString> refused = refusal(layout, bytes, path)) {
        if (error)
            *error = *refused;
        return false;
    }
    QSaveFile file(path);
    // commit() puts the new file in place only when the writes before it succeeded; otherwise the
    // old file stays and errorString() tells why.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) >= 0 && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("No se pudo guardar el diseño en %1: %2").arg(path, file.errorString());
    return false;
}

Decoded load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("No se pudo abrir el diseño %1: %2").arg(path, file.errorString())};
    // Looking at the size first avoids reading a huge file into memory. decode repeats the check
    // because it also takes bytes that did not come through here. A file of exactly 16 MB,
    // 16777216 bytes, still passes.
    if (file.size() > templatelimits::kMaxBytes)
        return {std::nullopt, templatelimits::tooManyBytes(fileName(path))};
    return decode(file.readAll(), path);
}

} // namespace zreport::templatefile
