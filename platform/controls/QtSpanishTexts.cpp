#include "controls/QtSpanishTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zorvik {

namespace {

// Whether some translator of the application already gives Qt's texts in a
// language of the host's choosing.
bool qtTextsTranslated()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel");
}

} // namespace

QtSpanishTexts::QtSpanishTexts()
{
    if (!QCoreApplication::instance() || qtTextsTranslated())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return; // Qt's texts stay as they are
    if (QCoreApplication::installTranslator(translator.get()))
        translator_ = std::move(translator);
}

QtSpanishTexts::~QtSpanishTexts()
{
    if (translator_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator_.get());
}

} // namespace zorvik
