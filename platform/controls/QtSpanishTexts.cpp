#include "controls/QtSpanishTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <array>
#include <cstring>

namespace zorvik {

namespace {

// Whether some translator of the application already gives Qt's texts in a
// language of the host's choosing.
bool qtTextsTranslated()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel");
}

struct Word {
    const char* context;
    const char* source;
    const char* spanish;
};
// Not a static of an inline function: that would be a unique symbol, which
// keeps the library from ever being unloaded.
constexpr std::array<Word, 3> kGapWords{{
    {"QAbstractFileIconProvider", "Folder", "Carpeta"},
    {"QAbstractFileIconProvider", "Drive", "Unidad"},
    {"QAbstractFileIconProvider", "Unknown", "Desconocido"},
}};

} // namespace

// The few words of Qt's file dialogs that Qt's Spanish catalogue lacks (the
// kind of an entry in its list); every other text is left to the catalogue.
class QtSpanishTexts::Gaps final : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        for (const Word& w : kGapWords)
            if (std::strcmp(context, w.context) == 0 && std::strcmp(source, w.source) == 0)
                return QString::fromUtf8(w.spanish);
        return {};
    }
};

QtSpanishTexts::QtSpanishTexts()
{
    if (!QCoreApplication::instance() || qtTextsTranslated())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return; // Qt's texts stay as they are
    if (!QCoreApplication::installTranslator(translator.get()))
        return;
    translator_ = std::move(translator);
    auto gaps = std::make_unique<Gaps>();
    if (QCoreApplication::installTranslator(gaps.get()))
        gaps_ = std::move(gaps);
}

QtSpanishTexts::~QtSpanishTexts()
{
    if (!QCoreApplication::instance())
        return;
    if (gaps_)
        QCoreApplication::removeTranslator(gaps_.get());
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
}

} // namespace zorvik
