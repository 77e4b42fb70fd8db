/*
 * Checks that a client version text is cut in two at its first semicolon and that both parts are
 * otherwise left unchanged.
 */
#include "host/VersionCliente.h"

#include <gtest/gtest.h>

using namespace CNmECoPR;

TEST(VersionCliente, SplitsAtTheFirstSemicolon)
{
    struct Caso {
        const char* texto;
        const char* version;
        const char* fecha;
    };
    // Later semicolons stay in the second part, so "a;b;c" gives "a" and "b;c". Blanks around the
    // parts are kept.
    const Caso casos[] = {
        {"8.1.0;09/01/2018", "8.1.0", "09/01/2018"},
        {"8.1.0", "8.1.0", ""},
        {"", "", ""},
        {";", "", ""},
        {"8.1.0;", "8.1.0", ""},
        {";09/01/2018", "", "09/01/2018"},
        {"a;b;c", "a", "b;c"},
        {" 8.1.0 ; 09/01/2018 ", " 8.1.0 ", " 09/01/2018 "},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const VersionCliente partes = SepararVersionCliente(QString::fromUtf8(caso.texto));
        EXPECT_EQ(partes.version, QString::fromUtf8(caso.version));
        EXPECT_EQ(partes.fecha, QString::fromUtf8(caso.fecha));
    }
}
