/*
 * Checks how a parameter text is split into entries and which of them comes back as the AND entry.
 * The parser's first argument serves both ways: it brings the text in and leaves with the last
 * entry that starts with AND, or empty when there is none. Most cases run through comprobar(),
 * which compares the list and that argument with the expected ones. Blank texts are tested apart,
 * since they must leave both arguments untouched.
 */
#include "host/ExtraParams.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

// Readable failures: entries shown as text, with blanks made visible.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toUtf8().replace('\t', "\\t").replace('\r', "\\r").replace('\n', "\\n").toStdString() << '"';
}
QT_END_NAMESPACE

using namespace CNmECoPR;

namespace {

// texto is the input; lista and hpv are what the parser must leave behind.
struct Caso {
    const char* nota;
    QString texto;
    QStringList lista;
    QString hpv;
};

QString q(const char16_t* s)
{
    // Reads up to the terminating zero, so a case cannot contain that character. UTF-16 literals
    // allow characters such as the no-break space to be written by code.
    return QString::fromUtf16(s);
}

// A list left by an earlier load: the parser must replace it, not add to it.
const QStringList kListaAnterior{QStringLiteral("ANTERIOR")};

void comprobar(const Caso& caso)
{
    // A copy, because the parser overwrites its argument.
    QString hpv = caso.texto;
    std::optional<QStringList> lista = kListaAnterior;
    ProcesarParametrosExtra(hpv, lista);
    // Leaves this function at once on failure, before the empty optional would be dereferenced
    // below.
    ASSERT_TRUE(lista.has_value());
    EXPECT_EQ(*lista, caso.lista);
    EXPECT_EQ(hpv, caso.hpv);
}

} // namespace

TEST(ExtraParams, SplitsWordsAndGroupsAndKeepsTheLastAndEntry)
{
    // As an example of the last group, an opening quote that is never closed yields an empty
    // entry, and the rest is split at spaces: "AND X = 1 becomes an empty entry, AND, X, = and 1,
    // so the AND entry is the bare word AND.
    const std::vector<Caso> casos = {
        // The documented cases.
        {"group with AND", q(u"12 \"AND X = 1\" ABC"), {"12", "AND X = 1", "ABC"}, "AND X = 1"},
        {"run of spaces", q(u"12    ABC"), {"12", "ABC"}, ""},
        {"group trimmed outside only", q(u"\"  A  B  \" C"), {"A  B", "C"}, ""},
        {"last AND wins", q(u"P1 \"AND X = 1\" \"AND Y = 2\""), {"P1", "AND X = 1", "AND Y = 2"}, "AND Y = 2"},
        {"AND in any case, taken unchanged", q(u"P1 \"and x = 1\""), {"P1", "and x = 1"}, "and x = 1"},
        {"AND is a prefix match", q(u"ANDES P2"), {"ANDES", "P2"}, "ANDES"},
        {"no AND", q(u"P1 P2"), {"P1", "P2"}, ""},
        {"closing quote ends the group", q(u"\"ab\"cd"), {"ab", "cd"}, ""},
        {"empty group", q(u"\"\""), {""}, ""},
        {"single quotes are ordinary", q(u"P1 \"AND X = 'A B'\" P3"), {"P1", "AND X = 'A B'", "P3"}, "AND X = 'A B'"},
        {"AND alone", q(u"AND"), {"AND"}, "AND"},

        // Blanks: codes up to 32 are trimmed, only the space separates.
        {"tab at start and end of words", q(u"\tP1 P2\t"), {"P1", "P2"}, ""},
        {"tab after a word, before the space", q(u"P1\t \tP2"), {"P1", "P2"}, ""},
        {"control characters around a group", q(u"\"\tX\r\n\" Y"), {"X", "Y"}, ""},
        {"tab inside a word", q(u"A\tB C"), {"A\tB", "C"}, ""},
        {"no-break space is no blank", q(u"P1\u00A0P2 P3\u00A0"), {q(u"P1\u00A0P2"), q(u"P3\u00A0")}, ""},
        {"trailing spaces", q(u"P1   "), {"P1"}, ""},
        {"adjacent groups", q(u"\"a\"\"b\""), {"a", "b"}, ""},
        {"AND prefix in mixed case", q(u"x aNd1"), {"x", "aNd1"}, "aNd1"},
        {"AND must be at the start", q(u"XAND"), {"XAND"}, ""},

        // Cases the walk leaves to its own rule (see ExtraParams.h).
        {"leading space gives an empty first entry", q(u" P1 P2"), {"", "P1", "P2"}, ""},
        {"quote inside a word cuts fragments", q(u"ab\"cd\" e"), {"b", "d", "e"}, ""},
        {"quote at the end of a word", q(u"ab\" cd"), {"b", "cd"}, ""},
        {"tab before an opening quote makes it inner", q(u"\t\"a b\""), {"", "a", ""}, ""},
        {"unclosed quote: empty entry, then plain words", q(u"\"AND X = 1"), {"", "AND", "X", "=", "1"}, "AND"},
        {"lone quote", q(u"P1 \""), {"P1", ""}, ""},
    };
    for (const Caso& caso : casos) {
        // All cases fail at the same lines in comprobar(); the note tells which one it was.
        SCOPED_TRACE(caso.nota);
        comprobar(caso);
    }
}

TEST(ExtraParams, BlankTextIsNotParsed)
{
    // The space after \x01 also ends the escape, which would otherwise take in any hex digits that
    // follow.
    for (const QString& blanco : {QString(), q(u"   "), q(u"\t \r\n\x01 ")}) {
        SCOPED_TRACE(blanco.toStdString());
        EXPECT_TRUE(EsTextoEnBlanco(blanco));

        QString hpv = blanco;
        // Starts without a list, to tell "no list" from "an empty list".
        std::optional<QStringList> ninguna;
        ProcesarParametrosExtra(hpv, ninguna);
        EXPECT_FALSE(ninguna.has_value()) << "no list is created";
        // Blank text comes back as it was, whereas a text with words but no AND entry comes back
        // empty.
        EXPECT_EQ(hpv, blanco);

        std::optional<QStringList> anterior = kListaAnterior;
        ProcesarParametrosExtra(hpv, anterior);
        EXPECT_EQ(anterior, kListaAnterior) << "an earlier list is left alone";
        EXPECT_EQ(hpv, blanco);
    }
    // The no-break space has code 160, above the limit of 32, so it counts as content.
    EXPECT_FALSE(EsTextoEnBlanco(q(u" \u00A0 ")));
}

// Longer than a 16-bit position can reach: parsed whole, by the same rules.
TEST(ExtraParams, LongTextsAreParsedWhole)
{
    // A signed 16-bit position ends at 32767, so the group after this word starts beyond it.
    const QString palabraLarga(40000, QChar(u'x'));
    comprobar(
        {"one word of 40 000 characters", palabraLarga + q(u" \"and fin\""), {palabraLarga, "and fin"}, "and fin"});

    QStringList palabras;
    QString texto;
    // Stops at the first length of 40,000 or more, which puts the two entries added afterwards
    // past that limit. Each word is followed by two spaces, which must count as one separator.
    for (int i = 0; texto.size() < 40000; ++i) {
        palabras.append(QStringLiteral("P%1").arg(i));
        texto += palabras.last() + QStringLiteral("  ");
    }
    // A group and a word past position 32767.
    texto += q(u"\"AND Z = 'a b'\" ULTIMA");
    palabras << "AND Z = 'a b'"
             << "ULTIMA";
    comprobar({"40 000 characters of words", texto, palabras, "AND Z = 'a b'"});
}

TEST(ExtraParams, HundredThousandWordsFinish)
{
    QStringList palabras;
    // Every thousandth word starts with AND, from AND0 to AND99000, so the AND entry is replaced a
    // hundred times and the last one must remain. A cost growing with the square of the word count
    // would show here as a very long run.
    for (int i = 0; i < 100000; ++i)
        palabras.append(i % 1000 == 0 ? QStringLiteral("AND%1").arg(i) : QStringLiteral("w%1").arg(i));
    comprobar({"100 000 words", palabras.join(u' '), palabras, "AND99000"});
}
