/*
 * Lets a user edit a five-term weighted formula and shows its text live below the rows. The
 * constructor builds the combo boxes empty; iniCmbOperator and iniCmbItem must fill them before
 * the formula reads whole. Each change to a weight, operator or item rewrites the shown formula,
 * then emits a signal with the row's index. The counting check box and its note are built here but
 * left for a page to place.
 */
#include "EvaluationRows.h"

#include "EvaluationFormula.h"
#include "platform/ui/DialogKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

EvaluationRows::EvaluationRows(const QString &name, Order order, QWidget *parent) : QWidget(parent), m_name(name)
{
    auto *v = new QVBoxLayout(this);
    frame = new QGroupBox(name + QStringLiteral("=① + ② + ③ + ④ + ⑤"), this);
    auto *g = new QGridLayout(frame);
    const QVector<PingGuRow> defaults = evaluation::defaultRows();
    const char16_t *const marks[5] = {u"①", u"②", u"③", u"④", u"⑤"};
    for (int i = 0; i < 5; ++i) {
        const size_t k = size_t(i);
        txtVal[k] = new QLineEdit(defaults[i].weight, frame);
        txtVal[k]->setMaximumWidth(80);
        makeNumberBox(txtVal[k], name + QStringLiteral("第") + QString::fromUtf16(marks[i]) + QStringLiteral("项的系数"),
                      NumberBox::Decimal, NumberBox::Signed);
        CmbOperator[k] = new QComboBox(frame);
        cmbitem[k] = new QComboBox(frame);
        // Only the places in the grid swap; txtVal and cmbitem keep their roles, so reading the
        // rows doesn't depend on the order.
        QWidget *cells[3] = {txtVal[k], CmbOperator[k], cmbitem[k]};
        if (order == Order::ItemFirst)
            std::swap(cells[0], cells[2]);
        g->addWidget(new QLabel(QString::fromUtf16(marks[i]), frame), i, 0);
        g->addWidget(new QLabel(QStringLiteral("("), frame), i, 1);
        for (int c = 0; c < 3; ++c)
            g->addWidget(cells[c], i, 2 + c);
        g->addWidget(new QLabel(QStringLiteral(")"), frame), i, 5);
    }
    // The empty seventh column takes up spare width and keeps the terms together at the left.
    g->setColumnStretch(6, 1);
    v->addWidget(frame);
    txttips = new QLineEdit(this);
    txttips->setReadOnly(true);
    v->addWidget(txttips);
    v->addStretch(1);

    // Made without a parent, as is the note below: the page that lays them out takes them over.
    CheckJiaoCha = new QCheckBox(QStringLiteral("交叉统计"));
    CheckJiaoCha->setChecked(true);
    lblDengjiTongJi = new QLabel(evaluation::levelNote(true));
    lblDengjiTongJi->setWordWrap(true);

    for (int i = 0; i < 5; ++i) {
        const size_t k = size_t(i);
        // The formula is refreshed before the signal goes out, so a slot already finds the new
        // text in txttips. Connecting after the boxes got their default weights keeps construction
        // silent.
        connect(txtVal[k], &QLineEdit::textChanged, this, [this, i] {
            showFormula();
            Q_EMIT weightChanged(i);
        });
        connect(CmbOperator[k], &QComboBox::currentIndexChanged, this, [this, i] {
            showFormula();
            Q_EMIT operatorClicked(i);
        });
        connect(cmbitem[k], &QComboBox::currentIndexChanged, this, [this, i] {
            showFormula();
            Q_EMIT itemClicked(i);
        });
    }
    // clicked answers the user only: a setChecked from code changes neither the note nor emits
    // jiaoChaClicked.
    connect(CheckJiaoCha, &QCheckBox::clicked, this, [this] { CheckJiaoCha_Click(); });
}

EvaluationRows::~EvaluationRows()
{
    // The box and its note belong to whatever page holds them; placed
    // nowhere, they go with the rows.
    if (CheckJiaoCha && !CheckJiaoCha->parent())
        delete CheckJiaoCha;
    if (lblDengjiTongJi && !lblDengjiTongJi->parent())
        delete lblDengjiTongJi;
}

void EvaluationRows::showFormula()
{
    txttips->setText(showPingGuFormula());
    // The start of a long formula in sight.
    txttips->setCursorPosition(0);
}

// Filling an empty combo box selects its first entry, so operatorClicked fires for 加 and again for
// index 2, 乘, the operator of the default rows.
void EvaluationRows::iniCmbOperator()
{
    for (QComboBox *c : CmbOperator) {
        c->clear();
        c->addItems(evaluation::operatorWords());
        c->setCurrentIndex(2);
    }
}

void EvaluationRows::iniCmbItem()
{
    for (int i = 0; i < 5; ++i) {
        QComboBox *c = cmbitem[size_t(i)];
        c->clear();
        c->addItems(evaluation::itemCaptions());
        // Row i starts on caption i, matching the default weights: the fifth row pairs -50 with
        // 低分率.
        c->setCurrentIndex(i);
    }
}

QVector<PingGuRow> EvaluationRows::rows() const
{
    QVector<PingGuRow> out;
    // Weights are taken as typed, blank or half-finished ones included, so the formula follows
    // each keystroke.
    for (size_t k = 0; k < 5; ++k)
        out.push_back({txtVal[k]->text(), CmbOperator[k]->currentText(), cmbitem[k]->currentText()});
    return out;
}

QString EvaluationRows::showPingGuFormula() const
{
    return evaluation::formulaText(m_name, rows());
}

// Rewrites each weight in its shortest form: "1.0" becomes "1", and a blank fifth box gets its
// default back as "-50". A box whose text yields no number text is left alone. Each rewrite runs
// through textChanged, so the formula follows and weightChanged is emitted.
void EvaluationRows::normaliseWeights()
{
    const QVector<PingGuRow> defaults = evaluation::defaultRows();
    for (int i = 0; i < 5; ++i) {
        QLineEdit *box = txtVal[size_t(i)];
        // A text the box cannot take was refused before this check.
        const QString typed = box->text().trimmed().isEmpty() ? defaults[i].weight : numberBoxText(box);
        if (typed.isEmpty())
            continue;
        const double v = typed.toDouble();
        const QString text = v == 0 ? QStringLiteral("0") : QString::number(v, 'g', 15); // no "-0"
        if (text != box->text())
            box->setText(text);
    }
}

bool EvaluationRows::cross() const
{
    return CheckJiaoCha->isChecked();
}

// Uses the weights as they stand in the boxes; call normaliseWeights first for tidy figures.
QString EvaluationRows::threeLineFootnote(const QString &classTitle) const
{
    return evaluation::threeLineFootnote(cross(), showPingGuFormula(), classTitle);
}

void EvaluationRows::CheckJiaoCha_Click()
{
    lblDengjiTongJi->setText(evaluation::levelNote(cross()));
    Q_EMIT jiaoChaClicked();
}
