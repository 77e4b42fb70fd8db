#pragma once
// Texts that every text form must carry unchanged.
#include <QString>

#include <vector>

namespace zorvik::test {

struct TextSample {
    const char* name;
    QString text;
};

inline std::vector<TextSample> textSamples()
{
    return {
        {"empty", QString()},
        {"ascii", QStringLiteral("ZNmECoPRBD.ZNmECoPR")},
        {"accented", QStringLiteral("Parámetros por Campo Relacionado")},
        // U+1F600 as a surrogate pair: two UTF-16 units, one character.
        {"non-BMP", QStringView(u"a\U0001F600b").toString()},
        {"embedded zero", QStringView(u"ab\0cd", 5).toString()},
        // A leading U+FEFF is a character, not a byte-order mark to strip.
        {"leading U+FEFF", QStringView(u"\uFEFFx").toString()},
    };
}

} // namespace zorvik::test
