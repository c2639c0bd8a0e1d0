#pragma once

#include "WriteRightsSupport.h"
#include "FixtureKey.h"

#include "QtApp.h"
#include "SheetSchool.h"
#include "TestSupport.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "sheet/ScoreRules.h"
#include "sheet/frmmain.h"
#include "shell/PathFiles.h"
#include "shell/Paths.h"

#include <QComboBox>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

// The school's database as the working database (DBpath.Sys names it) in a
// program folder of its own; the user is the built-in administrator.
struct SheetFixture : ::testing::Test {
    TempFolder folder;
    QString dbPath;
    const QString year = currentSchoolYear();

    void SetUp() override
    {
        qtApp();
        schoolTemplate();
        gstrAppPath = folder.path();
        gstrTitle = QStringLiteral("中学TallyraZ2008");
        setMessageTitle(gstrTitle);
        dbPath = folder.file(QStringLiteral("score.mdb"));
        copyTemplate(schoolTemplate(), dbPath);
        saveDBPath(dbPath, QStringLiteral("score.mdb"));
        gDB.open(dbPath, FixtureKey::key());
        gstrUser = QStringLiteral("管理员");
        gstrAuthority.clear();
    }
    void TearDown() override
    {
        if (frmmain *w = frmmain::instance()) {
            w->markUnloaded();
            delete w;
        }
        gDB.close();
        gstrUser.clear();
        gstrAuthority.clear();
    }

    // A user whose rights are only those of the rights text.
    void loginAs(const QString &name, const QString &rights) { loginWithRights(name, rights); }

    QVariant scalar(const QString &sql, const QVariantList &params = {}) { return gDB.scalar(sql, params); }
};

inline QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Types text into a cell of a grid key by key, as a user does, and stays
// in the cell: the editor stays open. Null when no editor opened.
inline QLineEdit *typeKeys(BoundGrid *grid, int row, int column, const QString &text)
{
    grid->setCurrentCell(row, column);
    grid->view()->edit(grid->model()->index(row, column));
    QLineEdit *editor = grid->cellEditor();
    if (!editor)
        return nullptr;
    editor->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(editor, &erase);
    for (QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
    return editor;
}

// The same into the window's grid, then leaves the cell for another column
// of the same row: the cell is stored, the row stays pending. Returns the
// editor's text as typed.
inline QString typeInto(frmmain &w, int row, int column, const QString &text)
{
    const QLineEdit *editor = typeKeys(w.grid, row, column, text);
    if (!editor)
        return QStringLiteral("<no editor>");
    const QString typed = editor->text();
    w.grid->setCurrentCell(row, column == ScoreCol::Stname ? ScoreCol::Num : ScoreCol::Stname);
    return typed;
}
