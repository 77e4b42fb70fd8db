#pragma once
// The module as a host runs it: the built library loaded with dlopen,
// reached only through its exported entry points, with nothing of the
// module's own wiring installed by the test. The test then works the screen
// as a user does: clicks, typing, the company selector, answering the boxes.
//
// Each test runs once per backend: a fresh embedded demo file, and the
// throwaway PostgreSQL of scripts/pg-throwaway.sh (ZORVIK_PG_*), emptied and
// re-installed with `zgen --install`.
#include "apps/zhost/ModuleSession.h"
#include "tests/hostpath/ModalAnswers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <optional>

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QMainWindow;

namespace hostpath {

enum class Backend { SQLite, PostgreSQL };
std::string backendName(const ::testing::TestParamInfo<Backend>& info);
void PrintTo(Backend b, std::ostream* os);

struct SignIn {
    QString user;
    QString password;
};

class HostPathTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool isPostgres() const { return GetParam() == Backend::PostgreSQL; }
    // The user a host would sign in with on this backend.
    SignIn standardSignIn() const;

    // ZOpLoadDllW with the backend's connection; the screen is shown, as a
    // host shows it. False when the module handed back no window.
    bool load(const SignIn& who, const QString& company = QStringLiteral("1"));
    bool load() { return load(standardSignIn()); }
    // Company 1 filled with `records` parameter records by zgen, as an
    // administrator does before the screen is loaded.
    void fillCompany(int records) const;
    void unload();

    QWidget* screen() const;
    template <class T = QWidget>
    T* child(const QString& name) const
    {
        QWidget* s = screen();
        return s ? s->findChild<T*>(name) : nullptr;
    }

    // The user's actions.
    void click(const QString& name) const;         // a button of the screen
    void trigger(const QString& actionName) const; // a menu item
    void showEditPanel() const;                    // the grid/edit-panel switch
    // Replaces the text of an edit and leaves it with Enter.
    void type(const QString& editName, const QString& text) const;
    void chooseCompany(int code) const;

    // What the user sees.
    QString text(const QString& editName) const;
    int companyShown() const;
    QAbstractItemModel* grid() const;
    // The listing's preview window the print commands show, when one is.
    static QMainWindow* shownPreview();
    // What a preview shows, as the user gets it out of it: its export of
    // the menu item `format` saved to `path`.
    QString previewText(QMainWindow* window, const QString& path,
                        const QString& format = QStringLiteral("Documento RTF"));
    int rowsShown() const;
    // Every cell text of the grid, row by row.
    QStringList gridTexts() const;
    // Whether a cell of the grid shows `value`.
    bool anyRowHolds(const QString& value) const;

    // A folder of the test's own, for files the user saves.
    QString dataDirectory() const { return dataDir_.path(); }

    ModalAnswers boxes;

private:
    QTemporaryDir dataDir_;
    QByteArray previousDataDir_;
    std::unique_ptr<zhost::ModuleSession> session_;
};

} // namespace hostpath
