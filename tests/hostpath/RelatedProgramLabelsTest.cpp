// A press on a field label of the edit panel tells, in words, which program
// of the suite keeps that data and what to look up there.
#include "tests/hostpath/HostPath.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>

namespace hostpath {
namespace {

class RelatedProgramLabels : public HostPathTest {
protected:
    // The box a press on the label shows, answered when one is expected;
    // empty without one.
    QString press(const QString& labelName, bool expectBox)
    {
        auto* label = child<QLabel>(labelName);
        if (!label) {
            ADD_FAILURE() << labelName.toStdString() << " is missing";
            return {};
        }
        boxes.clear();
        if (expectBox)
            boxes.answer(QStringLiteral("Aceptar"));
        // Through the window, as the pointer reaches it: whatever lies on
        // top of the label gets the press.
        QWindow* window = label->window()->windowHandle();
        const QPoint at = label->mapTo(label->window(), label->rect().center());
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        EXPECT_LE(boxes.texts().size(), 1);
        return boxes.texts().value(0);
    }
};

QString sentence(const char* subject, const char* program, const char* lookUp = nullptr)
{
    QString text = QStringLiteral("%1 se mantienen en el programa «%2» de la suite, que no se abre desde esta "
                                  "pantalla; ábralo desde el menú de la suite")
                       .arg(QString::fromUtf8(subject), QString::fromUtf8(program));
    if (lookUp)
        text += QStringLiteral(" y busque allí ") + QString::fromUtf8(lookUp);
    return text + QLatin1Char('.');
}

TEST_P(RelatedProgramLabels, aPressNamesTheProgramAndTheRecordsValueInWords)
{
    ASSERT_TRUE(load());
    showEditPanel();
    struct Case {
        const char* label;
        QString browsing; // on the first record of company 1
        QString inserting;
    };
    const Case cases[] = {
        {"LblCodSecc", sentence("Las seccionales", "ZGnInfSc", "Seccional 01"),
         sentence("Las seccionales", "ZGnInfSc")},
        {"LblCodCont", sentence("Las contabilizaciones de nómina", "ZNmNccon"),
         sentence("Las contabilizaciones de nómina", "ZNmNccon")},
        {"LblCodEnti", sentence("Los bancos", "ZNmEntid", "Entidad BAN 3"), sentence("Los bancos", "ZNmEntid")},
        {"LblCodPila", sentence("Los terceros (operadores PILA)", "ZGnTerce", "Operador PILA 830008610"),
         sentence("Los terceros (operadores PILA)", "ZGnTerce")},
        {"Label1", {}, {}}, // "Cuenta" leads to no program
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(press(QString::fromLatin1(c.label), !c.browsing.isEmpty()).toStdString(), c.browsing.toStdString());
    }
    click(QStringLiteral("nbInsert"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " while inserting");
        EXPECT_EQ(press(QString::fromLatin1(c.label), !c.inserting.isEmpty()).toStdString(), c.inserting.toStdString());
    }
    click(QStringLiteral("nbCancel"));
    EXPECT_TRUE(boxes.everyBoxHadAnOwner());
}

INSTANTIATE_TEST_SUITE_P(Backends, RelatedProgramLabels, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace hostpath
