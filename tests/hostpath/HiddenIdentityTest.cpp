// The identity the database gives every record travels with it and is never
// the user's: not a column of the grid, not a criterion of the query by
// example, not a field of the listing's designer.
#include "tests/hostpath/HostPath.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace hostpath {
namespace {

using HiddenIdentity = HostPathTest;

const QString kIdentity = QStringLiteral("IDE_ECPR");
const QString kIdentityLabel = QStringLiteral("Identidad del registro");

TEST_P(HiddenIdentity, isNeitherAColumnOfTheGridNorACriterionOfTheQuery)
{
    ASSERT_TRUE(load());
    QAbstractItemModel* model = grid();
    ASSERT_NE(model, nullptr);
    QStringList captions;
    for (int c = 0; c < model->columnCount(); ++c)
        captions << model->headerData(c, Qt::Horizontal).toString();
    ASSERT_TRUE(captions.contains(QStringLiteral("Nro. Cuenta"))) << captions.join(u'|').toStdString();
    EXPECT_FALSE(captions.contains(kIdentityLabel) || captions.contains(kIdentity));

    QStringList criteria;
    boxes.inDialog(QStringLiteral("FrmQbe"), [&](QWidget* form) {
        for (const QLineEdit* e : form->findChildren<QLineEdit*>())
            criteria << e->objectName();
        QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("btnCancelar")), Qt::LeftButton);
    });
    click(QStringLiteral("DBQbe1"));
    ASSERT_TRUE(criteria.contains(QStringLiteral("edtValor_COD_CUEN"))) << criteria.join(u'|').toStdString();
    EXPECT_FALSE(criteria.contains(QStringLiteral("edtValor_") + kIdentity));
}

INSTANTIATE_TEST_SUITE_P(Backends, HiddenIdentity, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace hostpath
