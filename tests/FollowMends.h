#pragma once

#include "platform/canvas/PaperTable.h"
#include "platform/ui/Messages.h"
#include "reports/framework/ReportDialogFrame.h"

#include <functional>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

// A refused report's named mends, done in its dialog as a user does them.

// The changes a refusal's closing names: each alone ("请A、B或C。") or all
// at once ("请同时A并B。"); none where it names no change of the dialog.
inline QStringList mendsOf(const QString &told, bool &together)
{
    const qsizetype at = told.lastIndexOf(QStringLiteral("。请"));
    if (at < 0)
        return {};
    QString closing = told.mid(at + 2);
    closing.chop(1);
    together = closing.startsWith(QStringLiteral("同时"));
    if (together)
        closing = closing.mid(2);
    return closing.split(QRegularExpression(together ? QStringLiteral("、|并") : QStringLiteral("、|或")));
}

// The dialog's five font buttons, each with its click handler.
using FontButton = std::pair<QPushButton *, void (ReportDialogFrame::*)()>;
inline std::vector<FontButton> fontButtons(ReportDialogFrame &d)
{
    return {
        {d.cmdTitleFont, &ReportDialogFrame::cmdTitleFont_Click},
        {d.cmdFuTitleFont, &ReportDialogFrame::cmdFuTitleFont_Click},
        {d.CmdFooter, &ReportDialogFrame::CmdFooter_Click},
        {d.cmdBiaoTou, &ReportDialogFrame::cmdBiaoTou_Click},
        {d.cmdData, &ReportDialogFrame::cmdData_Click},
    };
}

// Changes the font of the box a refusal names by its button's caption, as
// a user does through that button and the font dialog. False when the
// dialog has no such button.
inline bool changeBoxFont(ReportDialogFrame &d, const QString &label, const std::function<void(FontChoice &)> &change)
{
    for (const auto &[button, click] : fontButtons(d)) {
        if (!button || button->text().remove(QLatin1Char('&')) != label)
            continue;
        const UiHandlers before = uiHandlers();
        UiHandlers choosing = before;
        choosing.font = [&](const FontChoice &start) -> std::optional<FontChoice> {
            FontChoice chosen = start;
            change(chosen);
            return chosen;
        };
        installUiHandlers(choosing);
        (d.*click)();
        installUiHandlers(before);
        return true;
    }
    return false;
}

// Does a change of a box's font a refusal names ("取消表头的“斜体”",
// "把数据的字体改为“宋体”", "把数据的字号减小到8", or a size alone after the
// face, "字号减小到8"); false when it names none. box: the box named last.
inline bool followFontMend(ReportDialogFrame &d, const QString &mend, QString &box)
{
    static const QRegularExpression styles(QStringLiteral("^取消(.+?)的((“(粗体|斜体)”和?)+)$"));
    static const QRegularExpression face(QStringLiteral("^把(.+?)的字体改为“(.+)”$"));
    static const QRegularExpression size(QStringLiteral("^(?:把(.+?)的)?字号减小到([0-9.]+)$"));
    if (const auto m = styles.match(mend); m.hasMatch()) {
        box = m.captured(1);
        const QString off = m.captured(2);
        return changeBoxFont(d, box, [&](FontChoice &f) {
            f.bold = f.bold && !off.contains(QStringLiteral("粗体"));
            f.italic = f.italic && !off.contains(QStringLiteral("斜体"));
        });
    }
    if (const auto m = face.match(mend); m.hasMatch()) {
        box = m.captured(1);
        return changeBoxFont(d, box, [&](FontChoice &f) { f.name = m.captured(2); });
    }
    if (const auto m = size.match(mend); m.hasMatch()) {
        if (!m.captured(1).isEmpty())
            box = m.captured(1);
        return changeBoxFont(d, box, [&](FontChoice &f) { f.size = m.captured(2).toDouble(); });
    }
    return false;
}

// Does the changes, as a user would.
inline void followMends(ReportDialogFrame &d, const QStringList &mends)
{
    QString box;
    for (const QString &m : mends) {
        if (m.startsWith(QStringLiteral("取消")) || m.startsWith(QStringLiteral("字号"))
            || (m.startsWith(QStringLiteral("把")) && m.contains(QStringLiteral("的字")))) {
            for (const QString &part : m.split(QStringLiteral("，")))
                if (!followFontMend(d, part, box))
                    ADD_FAILURE() << "a mend the test cannot follow: " << part.toStdString();
        } else if (m == QStringLiteral("改为横向打印")) {
            d.opt[1]->click();
        } else if (m == QStringLiteral("改为纵向打印")) {
            d.opt[0]->click();
        } else if (m == QStringLiteral("对调纸张的宽度和高度")) {
            const QString width = d.txtWidth->text();
            d.txtWidth->setText(d.txtHeight->text());
            d.txtHeight->setText(width);
        } else if (m == QStringLiteral("减小左右边距")) {
            d.txtLeft->setText(QStringLiteral("0.5"));
            d.txtRight->setText(QStringLiteral("0.5"));
        } else if (m == QStringLiteral("减小上下边距")) {
            d.txtTop->setText(QStringLiteral("0.5"));
            d.txtBottom->setText(QStringLiteral("0.5"));
        } else if (m == QStringLiteral("减小页眉和页脚的高度")) {
            for (QLineEdit *box : {d.txtYemeiHeight, d.txtYejiaoheight})
                if (box->text().toDouble() > 1)
                    box->setText(QStringLiteral("1"));
        } else if (m.startsWith(QStringLiteral("把每页栏数减少到"))) {
            d.txtCols->setText(m.mid(8, m.size() - 9));
        } else if (m == QStringLiteral("改用更宽的纸张") || m == QStringLiteral("改用更高的纸张") || m == QStringLiteral("改用更大的纸张")) {
            // The widest (or highest) paper offered, either way up.
            const bool across = m != QStringLiteral("改用更高的纸张");
            int best = -1;
            bool turned = false;
            float bestKey = 0, bestOther = 0;
            for (int i = 0; i < d.cmbZhiZhangType->count(); ++i) {
                float w = 0, h = 0;
                int orientation = 1;
                bool landscape = false;
                getPaperSize(d.cmbZhiZhangType->itemText(i), w, h, orientation, landscape);
                if (d.cmbZhiZhangType->itemText(i) == QStringLiteral("用户自定义版面"))
                    continue;
                for (const bool turn : {false, true}) {
                    const float key = across == turn ? h : w, other = across == turn ? w : h;
                    if (key > bestKey || (key == bestKey && other > bestOther)) {
                        best = i;
                        turned = turn;
                        bestKey = key;
                        bestOther = other;
                    }
                }
            }
            d.cmbZhiZhangType->setCurrentIndex(best);
            d.cmbZhiZhangType_Click();
            d.opt[turned ? 1 : 0]->click();
        } else {
            ADD_FAILURE() << "a mend the test cannot follow: " << m.toStdString();
        }
    }
}
