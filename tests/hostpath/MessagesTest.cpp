// Refusals, questions and a refused sign-in, as the user meets them on the
// loaded module: every one is a modal box over the screen.
#include "tests/hostpath/HostPath.h"

#include <QAbstractButton>

namespace hostpath {
namespace {

class Messages : public HostPathTest {};

TEST_P(Messages, everyRefusalIsABoxAndTheRecordStaysForARetry)
{
    ASSERT_TRUE(load());
    showEditPanel();
    click(QStringLiteral("nbInsert"));
    struct Case {
        const char* edit;
        const char* typed;
        const char* message; // the box's text begins with it
    };
    // The messages are compared letter by letter from their start, so the two spaces after the
    // first "La" belong to the text.
    const Case cases[] = {
        {"DBECodCont", "9999", "La  Contabilización [9999] ... No Existe."},
        {"DBECodCont", "abc", "'abc' no es un valor válido"},
        // Bank 9 belongs to company 2 only.
        {"DBEdtCodEnti", "9", "La Entidad seleccionada no existe o no es una entidad financiera..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Forgets the boxes of the case before, so that the count of one below is this case's own.
        // Answers still queued are not dropped by it.
        boxes.clear();
        boxes.answer(QStringLiteral("Aceptar"));
        // Object names are plain ASCII; the typed values and messages go through UTF-8 because of
        // the accents.
        type(QString::fromLatin1(c.edit), QString::fromUtf8(c.typed));
        ASSERT_EQ(boxes.texts().size(), 1) << "one box for one refusal";
        EXPECT_TRUE(boxes.texts().first().startsWith(QString::fromUtf8(c.message)))
            << boxes.texts().first().toStdString();
        EXPECT_EQ(boxes.titles().first(), QStringLiteral("Error"));
        EXPECT_TRUE(text(QString::fromLatin1(c.edit)).isEmpty()) << "the refused value is not kept in the record";
    }
    EXPECT_TRUE(boxes.everyBoxHadAnOwner());

    boxes.clear();
    boxes.answer(QStringLiteral("Aceptar"));
    // The refused codes above were left empty, so posting with little more than this text meets a
    // field that may not be null.
    type(QStringLiteral("DBEdit11"), QStringLiteral("Emisor a medias"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(
        boxes.texts().first().contains(QStringLiteral("no puede ser nulo. Seleccione un valor e intente de nuevo.")))
        << boxes.texts().first().toStdString();
    EXPECT_EQ(text(QStringLiteral("DBEdit11")), QStringLiteral("Emisor a medias")) << "the typed values stay";
    // Posting is possible only while a record is being inserted or edited, so an enabled button
    // shows that the refusal didn't end the insert.
    EXPECT_TRUE(child<QAbstractButton>(QStringLiteral("nbPost"))->isEnabled()) << "still inserting";
    click(QStringLiteral("nbCancel"));
}

TEST_P(Messages, aRecordIsDeletedOnlyAfterSiToTheQuestionNamingIt)
{
    ASSERT_TRUE(load());
    const int before = rowsShown();
    ASSERT_GT(before, 1);
    const QString first = QStringLiteral(
        "¿Eliminar el registro Seccional 01 · Contabilización 30 · Centro de Costos 100 · Cuenta 0570-0012-3456?");

    boxes.answer(QStringLiteral("No"));
    click(QStringLiteral("nbDelete"));
    EXPECT_EQ(boxes.texts().join(QLatin1Char('\n')).toStdString(), first.toStdString());
    EXPECT_EQ(boxes.titles(), QStringList{QStringLiteral("Confirmación")});
    EXPECT_EQ(rowsShown(), before);

    // A company-level record is named by its level, not by its branch.
    click(QStringLiteral("nbLast"));
    boxes.clear();
    boxes.answer(QStringLiteral("No"));
    click(QStringLiteral("nbDelete"));
    EXPECT_EQ(boxes.texts().join(QLatin1Char('\n')).toStdString(),
              "¿Eliminar el registro Empresa · Contabilización 20 · Gasto Contable 2 · Cuenta 045-998877-01?");
    EXPECT_EQ(rowsShown(), before);

    click(QStringLiteral("nbFirst"));
    boxes.clear();
    boxes.answer(QStringLiteral("Sí"));
    click(QStringLiteral("nbDelete"));
    EXPECT_EQ(boxes.texts().join(QLatin1Char('\n')).toStdString(), first.toStdString());
    EXPECT_EQ(rowsShown(), before - 1);

    // Gone from the database, not only from the screen.
    ASSERT_TRUE(load());
    EXPECT_EQ(rowsShown(), before - 1);
}

TEST_P(Messages, aRefusedSignInIsShownAndTheScreenKeepsItsDesignLook)
{
    SignIn who = standardSignIn();
    who.password += QStringLiteral("-equivocada");
    boxes.answer(QStringLiteral("Aceptar"));
    ASSERT_TRUE(load(who)) << "the screen still comes up";
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("Usuario o contraseña incorrectos.")))
        << boxes.texts().first().toStdString();
    EXPECT_EQ(rowsShown(), 0);
    ASSERT_NE(child(QStringLiteral("DBRdgTipEcpr")), nullptr);
    EXPECT_FALSE(child(QStringLiteral("DBRdgTipEcpr"))->isEnabled()) << "disabled until the records first open";
    EXPECT_TRUE(child(QStringLiteral("DBECodCont"))->isEnabled());

    // The preview then says once that there is nothing to list, and shows
    // no empty listing.
    boxes.answer(QStringLiteral("Aceptar"));
    click(QStringLiteral("spbPreview"));
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes.texts().last().startsWith(QStringLiteral("No hay conexión con el servidor de aplicaciones")))
        << boxes.texts().last().toStdString();
    EXPECT_EQ(shownPreview(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, Messages, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
