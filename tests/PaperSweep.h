#pragma once

#include "FollowMends.h"

#include "reports/framework/ReportDialogFrame.h"
#include "reports/framework/ReportPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A report dialog's output on every paper it offers, either way up, at
// some margins. What the tests ask of it: where a page prints, a page at
// least as wide and as high prints too; and a refused page names remedies
// that each print when followed.

struct PaperCase {
    QString paper;
    int way = 0; // 0 portrait, 1 landscape
    QString margin;
    // "用户自定义版面": the width and height typed, in cm.
    QString typedWidth, typedHeight;
    double width = 0, height = 0; // between the margins, in cm
    QString told;                 // empty: it printed
    // The dialog's other page boxes as the sweep found them, put back for
    // each case: a remedy followed (fewer columns) changes them.
    QString columns, header, footer;

    bool printed() const { return told.isEmpty(); }
    // Printed on A4 in its place: its margins left nothing to print on.
    bool fellBack = false;
    std::string name() const
    {
        const QString typed = typedWidth.isEmpty() ? QString() : QStringLiteral(" %1 x %2").arg(typedWidth, typedHeight);
        return (paper + typed + (way ? QStringLiteral(" 横向 ") : QStringLiteral(" 纵向 ")) + margin
                + QStringLiteral("cm"))
            .toStdString();
    }
};

// Sets the dialog to a case as a user does: the paper, the way, the margins.
inline void setPaperCase(ReportDialogFrame &d, PaperCase &c)
{
    if (c.columns.isNull()) {
        c.columns = d.txtCols->text();
        c.header = d.txtYemeiHeight->text();
        c.footer = d.txtYejiaoheight->text();
    }
    d.txtCols->setText(c.columns);
    d.txtYemeiHeight->setText(c.header);
    d.txtYejiaoheight->setText(c.footer);
    d.cmbZhiZhangType->setCurrentIndex(d.cmbZhiZhangType->findText(c.paper));
    d.cmbZhiZhangType_Click();
    d.opt[c.way]->click();
    if (!c.typedWidth.isEmpty()) {
        d.txtWidth->setText(c.typedWidth);
        d.txtHeight->setText(c.typedHeight);
    }
    for (QLineEdit *box : {d.txtLeft, d.txtRight, d.txtTop, d.txtBottom})
        box->setText(c.margin);
    const double m = c.margin.toDouble();
    c.width = d.txtWidth->text().toDouble() - 2 * m;
    c.height = d.txtHeight->text().toDouble() - 2 * m;
}

// preview: clicks the dialog's preview and gives what the user was told
// instead of a preview, empty when the preview showed; fellBack, whether
// it was told that the page fell back to A4.
using PreviewTold = std::function<QString(bool &fellBack)>;

// The papers swept: `only` of the dialog's list, or all of it, each either
// way up; then each size of `typed` (width, height in cm) typed as
// "用户自定义版面".
inline std::vector<PaperCase> sweepPapers(ReportDialogFrame &d, const QStringList &margins, const PreviewTold &preview,
                                          const QStringList &only = {},
                                          const std::vector<std::pair<QString, QString>> &typed = {})
{
    std::vector<PaperCase> out;
    PaperCase found;
    setPaperCase(d, found); // the boxes as the dialog has them
    std::vector<PaperCase> sheets;
    for (int i = 0; i < d.cmbZhiZhangType->count(); ++i) {
        const QString paper = d.cmbZhiZhangType->itemText(i);
        if (paper == QStringLiteral("用户自定义版面") || (!only.isEmpty() && !only.contains(paper)))
            continue;
        for (const int way : {0, 1}) {
            PaperCase c = found;
            c.paper = paper;
            c.way = way;
            sheets.push_back(c);
        }
    }
    for (const auto &[width, height] : typed) {
        PaperCase c = found;
        c.paper = QStringLiteral("用户自定义版面");
        c.typedWidth = width;
        c.typedHeight = height;
        sheets.push_back(c);
    }
    for (const PaperCase &sheet : sheets)
        for (const QString &margin : margins) {
            PaperCase c = sheet;
            c.margin = margin;
            setPaperCase(d, c);
            c.told = preview(c.fellBack);
            out.push_back(c);
        }
    return out;
}

// Where a page prints, every page at least as wide and as high prints. A
// page with nothing to print on prints on A4 instead and is left out.
inline void expectLargerPagesPrint(const std::vector<PaperCase> &cases)
{
    for (const PaperCase &a : cases) {
        if (!a.printed() || a.fellBack)
            continue;
        for (const PaperCase &b : cases)
            if (!b.printed() && b.width >= a.width - 1e-6 && b.height >= a.height - 1e-6)
                ADD_FAILURE() << b.name() << " (" << b.width << " x " << b.height << " cm) refused where " << a.name()
                              << " (" << a.width << " x " << a.height << " cm) prints: " << b.told.toStdString();
    }
}

// Every remedy a refused case names prints when followed: each alone, or
// all of them where the refusal asks for them together.
inline void expectNamedMendsPrint(ReportDialogFrame &d, const std::vector<PaperCase> &cases,
                                  const PreviewTold &preview)
{
    for (PaperCase c : cases) {
        if (c.printed())
            continue;
        bool together = false;
        const QStringList mends = mendsOf(c.told, together);
        const std::vector<QStringList> tries =
            together ? std::vector<QStringList>{mends} : [&] {
                std::vector<QStringList> each;
                for (const QString &m : mends)
                    each.push_back({m});
                return each;
            }();
        for (const QStringList &mend : tries) {
            setPaperCase(d, c);
            followMends(d, mend);
            bool fellBack = false;
            const QString told = preview(fellBack);
            EXPECT_TRUE(told.isEmpty()) << c.name() << " then " << mend.join(QStringLiteral("、")).toStdString()
                                        << ": " << told.toStdString() << "\n(first told: " << c.told.toStdString()
                                        << ")";
        }
    }
}
