/*
 * Deletes chosen rows from a score grid in two passes. The first sorts the rows through the
 * caller's callbacks into those outside the user's rights, those with a score under a locked
 * column and those free to go, and changes nothing. The user is then told what stays, and the
 * second pass deletes the free rows in one transaction.
 */
#include "ScoreRowDeletion.h"
#include "ScoreRules.h"

#include "core/Deletions.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Messages.h"
#include "shell/WriteRights.h"

#include <algorithm>

void deleteChosenScoreRows(RecordsetModel &model, QList<int> rows, const ScoreRowDeletion &how)
{
    // Comes before the rows are judged, so that labels, rights and locks are read after a pending
    // edit has been dealt with.
    model.commitRow();
    // unique drops only neighbouring duplicates, hence the sort: 5, 2, 5 becomes 2, 5, and no row
    // is named or counted twice.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const WriteRights rights;
    QStringList outside, refused, lockedRows, lockedColumns;
    QList<int> allowed;
    try {
        for (int row : rows) {
            if (row < 0 || row >= model.storedRowCount())
                continue;
            const QString label = how.label(row);
            if (!rights.all()) {
                if (const QStringList out = how.outside(row, rights); !out.isEmpty()) {
                    for (const QString &what : out)
                        if (!what.isEmpty())
                            outside << what;
                    refused << label;
                    continue;
                }
            }
            // A locked column's score is not edited, and not deleted with its row either.
            if (const QStringList locked = how.locked(row); !locked.isEmpty()) {
                lockedColumns << locked;
                lockedRows << label;
                continue;
            }
            // Rights are asked before locks, so a row that fails both is listed once, under
            // rights.
            allowed << row;
        }
    } catch (const DbError &e) {
        showError(e, QStringLiteral("没有删除成绩记录："));
        return;
    }
    // Each name once, in the order of the rows.
    outside.removeDuplicates();
    lockedColumns.removeDuplicates();
    QStringList told;
    if (!refused.isEmpty())
        told << rightsRefusalText(outside)
                    + QStringLiteral("\r\n以下%1名学生的成绩记录没有删除:\r\n").arg(refused.size())
                    + refused.join(QStringLiteral("\r\n"));
    if (!lockedRows.isEmpty())
        told << QStringLiteral("%1列已锁定，以下%2名学生的成绩记录没有删除:\r\n")
                        .arg(lockedColumns.join(QStringLiteral("、")))
                        .arg(lockedRows.size())
                    + lockedRows.join(QStringLiteral("\r\n"));
    if (!told.isEmpty())
        msgError(told.join(QStringLiteral("\r\n")));
    if (allowed.isEmpty())
        return;
    // The grid deletes even while its dialog does not let the model delete
    // on its own.
    QString failed;
    // The temporary handler writes to the local failed, so the model must get its own handler back
    // before this function returns.
    auto savedHandler = model.onWriteError;
    const bool allowDelete = model.allowDelete;
    model.onWriteError = [&failed](const QString &m) { failed = m; };
    model.allowDelete = true;
    try {
        Transaction t(gDB);
        // A non-empty failed is what marks failure below, so a refusal that gave no reason gets a
        // general one.
        if (model.deleteRows(allowed))
            t.commit();
        else if (failed.isEmpty())
            failed = QStringLiteral("表格不能删除行");
    } catch (const DbError &e) {
        failed = e.message();
    }
    model.onWriteError = savedHandler;
    model.allowDelete = allowDelete;
    if (!failed.isEmpty()) {
        // A failing refresh is passed over so that the message still gives the deletion's own
        // reason.
        try {
            model.refresh();
        } catch (const DbError &) {
        }
        msgError(QStringLiteral("没有删除成绩记录：") + failed);
    }
}

std::function<QString(int row)> studentRowLabelIn(const RecordsetModel &model)
{
    // Holds the model by reference and reads it at each call, so the model must outlive the
    // returned function.
    return [&model](int row) {
        return studentRowLabel(model.text(row, ScoreCol::Cls), model.text(row, ScoreCol::Num),
                               model.text(row, ScoreCol::Stname));
    };
}
