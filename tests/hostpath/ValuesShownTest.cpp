// The screen's lists show their values whole: every grid column as wide as
// its head and the widest value of the rows shown, also when no records
// came (a refused sign-in), and the company box the whole company's name.
#include "tests/hostpath/HostPath.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>

namespace hostpath {
namespace {

class ValuesShown : public HostPathTest {
protected:
    // Heads whose text does not fit their section, and cells of the rows in
    // view whose text does not fit theirs, as "column: text".
    QStringList clipped() const
    {
        QStringList out;
        auto* view = child<QTableView>(QStringLiteral("DBGFrm"));
        if (!view) {
            ADD_FAILURE() << "no grid";
            return out;
        }
        const QAbstractItemModel* model = view->model();
        const QHeaderView* header = view->horizontalHeader();
        const int headMargin = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int rows =
            std::min(model->rowCount(), view->viewport()->height() / view->verticalHeader()->defaultSectionSize());
        for (int c = 0; c < model->columnCount(); ++c) {
            if (view->isColumnHidden(c))
                continue;
            const QString head = model->headerData(c, Qt::Horizontal).toString();
            if (header->fontMetrics().horizontalAdvance(head) + headMargin > view->columnWidth(c))
                out << QStringLiteral("%1: %2").arg(c).arg(head);
            for (int r = 0; r < rows; ++r) {
                const QString text = model->index(r, c).data().toString();
                if (view->fontMetrics().horizontalAdvance(text) + 6 > view->columnWidth(c))
                    out << QStringLiteral("%1: %2").arg(c).arg(text);
            }
        }
        return out;
    }
};

TEST_P(ValuesShown, theGridsColumnsHoldTheirHeadAndTheirWidestValue)
{
    ASSERT_TRUE(load());
    ASSERT_GT(rowsShown(), 1);
    const QStringList cut = clipped();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ValuesShown, theHeadsOfAGridWithoutRecordsAreWhole)
{
    SignIn who = standardSignIn();
    who.password += QStringLiteral("-equivocada");
    boxes.answer(QStringLiteral("Aceptar"));
    ASSERT_TRUE(load(who));
    ASSERT_EQ(rowsShown(), 0);
    const QStringList cut = clipped();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ValuesShown, theCompanyBoxShowsTheWholeName)
{
    ASSERT_TRUE(load());
    auto* box = child<QComboBox>(QStringLiteral("cmbEmpresa"));
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->currentText().isEmpty());
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.currentText = box->currentText();
    const QRect text = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    EXPECT_GE(text.width(), box->fontMetrics().horizontalAdvance(box->currentText()))
        << box->currentText().toStdString() << " in " << box->width() << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Backends, ValuesShown, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
