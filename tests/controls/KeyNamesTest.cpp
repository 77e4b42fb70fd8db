// Keys named for tooltips and menus as a Spanish keyboard labels them, the
// same with or without a translation of Qt's own texts loaded.
#include "controls/KeyNames.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <vector>

namespace {

// One key sequence and the text expected for it, held as UTF-8 because some names carry accents,
// such as "Mayús" and "AvPág".
struct KeyCase {
    QKeySequence keys;
    const char* name;
};

// Made when a test runs: a standard key needs the application's platform.
std::vector<KeyCase> keyCases()
{
    return {
        {QKeySequence(Qt::CTRL | Qt::Key_Home), "Ctrl+Inicio"},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), "Mayús+F3"},
        {QKeySequence(Qt::Key_PageDown), "AvPág"},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), "Ctrl+RePág"},
        {QKeySequence(Qt::CTRL | Qt::Key_Return), "Ctrl+Intro"},
        {QKeySequence(Qt::CTRL | Qt::Key_Delete), "Ctrl+Supr"},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), "Ctrl+Insert"},
        {QKeySequence(Qt::ALT | Qt::Key_Down), "Alt+Abajo"},
        {QKeySequence(Qt::Key_Escape), "Esc"},
        {QKeySequence(QKeySequence::ZoomIn), "Ctrl++"},
    };
}

// Shared by the tests with and without the translation, so both check one table. A mismatch prints
// the expected name and the loop goes on to the other keys.
void expectSpanishNames()
{
    for (const KeyCase& k : keyCases())
        EXPECT_EQ(zorvik::keyName(k.keys), QString::fromUtf8(k.name)) << k.name;
}

TEST(KeyNames, nameEachKeyAsASpanishKeyboardDoes)
{
    expectSpanishNames();
}

TEST(KeyNames, stayTheSameWithQtsOwnSpanishTranslationLoaded)
{
    QTranslator qt;
    // The skip leaves the test before anything is installed, so there is no translator to take out
    // again.
    if (!qt.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        GTEST_SKIP() << "Qt's Spanish translation is not installed (qt6-translations-l10n)";
    QCoreApplication::installTranslator(&qt);
    expectSpanishNames();
    // Taken out again so that the tests run after this one in the same process don't see Qt's
    // Spanish texts.
    QCoreApplication::removeTranslator(&qt);
}

TEST(KeyNames, hintsAndMenusNameTheKeys)
{
    // Several sequences share one pair of brackets, parted by a comma and in the order given. An
    // empty list leaves the hint bare, without brackets.
    EXPECT_EQ(zorvik::hintWithKeys(QStringLiteral("Insertar"),
                                   {QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_N)}),
              QStringLiteral("Insertar (Ctrl+Insert, Ctrl+N)"));
    EXPECT_EQ(zorvik::hintWithKeys(QStringLiteral("Siguiente"), {}), QStringLiteral("Siguiente"));

    QAction action;
    // Both shortcuts are set before the text is made, yet the menu shows just the first:
    // Ctrl+Intro. Qt draws what follows the tab in the menu's shortcut column.
    action.setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    zorvik::setMenuText(action, QStringLiteral("Grabar"));
    EXPECT_EQ(action.text(), QStringLiteral("Grabar\tCtrl+Intro"));
    // An action without shortcuts gets no tab either.
    QAction plain;
    zorvik::setMenuText(plain, QStringLiteral("Refrescar"));
    EXPECT_EQ(plain.text(), QStringLiteral("Refrescar"));
}

} // namespace
