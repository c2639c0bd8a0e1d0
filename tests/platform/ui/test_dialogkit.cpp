// The pieces that dialogs are built from: number boxes, tick lists, button
// rows and the font dialog.
#include "platform/ui/DialogKit.h"
#include "platform/ui/FontChooser.h"

#include "QtApp.h"
#include "platform/base/FaceName.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PaintedFaces.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

void press(QWidget *w, int key, const QString &text = QString())
{
    pressKey(w, key, text);
}

void type(QWidget *w, const QString &keys)
{
    typeKeys(w, keys);
}

} // namespace

TEST(NumberBox, TakesANumberAsTypedAndRefusesOnlyKeysThatCannotBelongToOne)
{
    qtApp();
    struct Case {
        NumberBox::Kind kind;
        NumberBox::Sign sign;
        int maxLength;
        const char *start; // text already there, the cursor after its first character
        const char *keys;
        const char *shown;
    };
    const auto D = NumberBox::Decimal, I = NumberBox::Integer;
    const auto U = NumberBox::Unsigned, S = NumberBox::Signed;
    const Case cases[] = {
        {D, U, 0, "", "12a", "12"},
        {D, U, 0, "", "x", ""},
        {D, U, 0, "", "-2", "-2"},         // kept as typed: refused when read, never made 2
        {D, U, 0, "", "1.5x", "1.5"},
        {D, U, 0, "", "0.5x", "0.5"},
        {D, U, 0, "", "1.2.3", "1.23"},    // one point only
        {D, U, 0, "", "007", "007"},
        {D, U, 0, "", ".5", ".5"},
        {D, U, 0, "", "12\b3", "13"},
        {D, U, 0, "", "１２．５", "12.5"}, // full-width, from a Chinese input method
        {D, U, 0, "", "3。5", "3.5"},
        {D, U, 0, "123", "a", "123"},      // a letter in the middle keeps the rest
        {D, U, 0, "123", "9", "1923"},
        {D, U, 3, "", "12345", "123"},
        {D, S, 0, "", "-.5", "-.5"},
        {D, S, 0, "", "1-2", "12"},        // the sign leads or is refused
        {D, S, 0, "", "－3", "-3"},
        {I, U, 0, "", "25.7", "25.7"},     // the point stays: the 7 never makes 257
        {I, S, 0, "", "-12", "-12"},
        {I, S, 0, "", "--1", "-1"},
    };
    for (const Case &c : cases) {
        NumberBox box(c.kind, c.sign);
        if (c.maxLength)
            box.setMaxLength(c.maxLength);
        box.setText(u(c.start));
        box.setCursorPosition(box.text().isEmpty() ? 0 : 1);
        type(&box, u(c.keys));
        EXPECT_EQ(box.text(), u(c.shown)) << c.start << " + " << c.keys;
    }

    NumberBox pasted;
    pasted.insert(u("12abc"));
    EXPECT_EQ(pasted.text(), QString()); // refused whole, not cut to a part
    pasted.insert(u("２９．７"));
    EXPECT_EQ(pasted.text(), u("29.7"));

    // A refused key is told in the box's status hint, which names the box;
    // the next key taken clears it.
    QLineEdit seats;
    makeNumberBox(&seats, u("每个考室的考生数"), NumberBox::Integer);
    type(&seats, u("3a"));
    EXPECT_EQ(seats.text(), u("3"));
    EXPECT_EQ(seats.statusTip(), u("“每个考室的考生数”只能输入数字，刚才按的键没有输入"));
    type(&seats, u("0"));
    EXPECT_EQ(seats.statusTip(), QString());
    // A text the program put there does not lock the box.
    seats.setText(u("三十"));
    type(&seats, u("\b\b5"));
    EXPECT_EQ(seats.text(), u("5"));
}

TEST(NumberBox, LeavingOrReadingTheBoxCleansTheWholeTextOrRefusesItNamingTheBox)
{
    qtApp();
    UiRecorder ui;
    const auto D = NumberBox::Decimal, I = NumberBox::Integer, R = NumberBox::RoundedInteger,
               W = NumberBox::WholePart;
    const auto U = NumberBox::Unsigned, S = NumberBox::Signed;
    struct Case {
        NumberBox::Kind kind;
        NumberBox::Sign sign;
        const char *text;
        const char *cleaned; // nullptr: refused with the message
        const char *message;
    };
    const Case cases[] = {
        {I, U, "", "", nullptr}, // empty passes; the dialog says what empty means
        {I, U, "２５", "25", nullptr},
        {I, U, "８５", "85", nullptr},
        {I, U, " 30 ", "30", nullptr},
        {I, U, "+25", "25", nullptr},
        {I, U, "＋２５", "25", nullptr}, // a full-width plus is the plain one
        {I, U, "25.0", "25", nullptr},
        // A fraction in a whole-number box is refused, or read as the box
        // says: rounded half to even, or its whole part.
        {I, U, "25.7", nullptr, "“座位数”须填整数，“25.7”不是整数，请重新输入!"},
        {I, S, "-3.9", nullptr, "“座位数”须填整数，“-3.9”不是整数，请重新输入!"},
        {R, U, "2.7", "3", nullptr},
        {R, U, "2.6", "3", nullptr},
        {R, U, "240.5", "240", nullptr},
        {R, U, "241.5", "242", nullptr},
        {R, S, "-2.5", "-2", nullptr},
        {W, U, "2.7", "2", nullptr},
        {W, S, "-2.5", "-3", nullptr},
        {R, U, "2.5abc", nullptr, "“座位数”须填数字，“2.5abc”不是数字，请重新输入!"},
        {D, U, "2.7", "2.7", nullptr},
        {D, U, "1e3", nullptr, "“座位数”须填数字，“1e3”不是数字，请重新输入!"},
        {I, U, "2O0", nullptr, "“座位数”须填数字，“2O0”不是数字，请重新输入!"},
        {D, U, "85abc", nullptr, "“座位数”须填数字，“85abc”不是数字，请重新输入!"},
        {D, U, "1.", "1", nullptr},
        {D, U, ".5", "0.5", nullptr},
        {D, U, "2.50", "2.50", nullptr},
        {I, U, "-25", nullptr, "“座位数”不能是负数(填的是“-25”)，请重新输入!"},
        {D, U, "-0.5", nullptr, "“座位数”不能是负数(填的是“-0.5”)，请重新输入!"},
        {I, S, "-", nullptr, "“座位数”须填数字，“-”不是数字，请重新输入!"},
        {D, U, ".", nullptr, "“座位数”须填数字，“.”不是数字，请重新输入!"},
        {D, U, "abc", nullptr, "“座位数”须填数字，“abc”不是数字，请重新输入!"},
        {I, U, "99999999999", nullptr, "“座位数”的数“99999999999”太大，请重新输入!"},
    };
    for (const Case &c : cases) {
        QLineEdit box;
        makeNumberBox(&box, u("座位数"), c.kind, c.sign);
        box.setText(u(c.text));
        ui.messages.clear();
        EXPECT_EQ(takeNumberBox(&box), c.cleaned != nullptr) << c.text;
        if (c.cleaned) {
            EXPECT_EQ(box.text(), u(c.cleaned)) << c.text;
            EXPECT_TRUE(ui.messages.empty()) << c.text;
        } else {
            EXPECT_EQ(box.text(), u(c.text)); // left for the user to mend
            EXPECT_EQ(ui.last(), u(c.message)) << c.text;
        }
    }

    // Leaving the box cleans it without a word; a text it cannot take stays,
    // its hint saying why, and is refused when the box is read.
    ui.messages.clear();
    QLineEdit box;
    makeNumberBox(&box, u("座位数"), I, U);
    type(&box, u(" 25"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&box, &out);
    EXPECT_EQ(box.text(), u("25"));
    box.setText(QString());
    type(&box, u("-"));
    QApplication::sendEvent(&box, &out);
    EXPECT_EQ(box.text(), u("-"));
    EXPECT_EQ(box.statusTip(), u("“座位数”须填数字，“-”不是数字，请重新输入!"));
    EXPECT_TRUE(ui.messages.empty());

    // A window's boxes are read in one call, which stops at the first refused.
    QDialog dialog;
    auto *first = new QLineEdit(u("７"), &dialog);
    auto *second = new QLineEdit(u("-2"), &dialog);
    auto *plain = new QLineEdit(u("不是数字框"), &dialog);
    makeNumberBox(first, u("栏数"), I);
    makeNumberBox(second, u("系数"), D);
    ui.messages.clear();
    EXPECT_FALSE(takeNumberBoxes(&dialog));
    EXPECT_EQ(first->text(), u("7"));
    EXPECT_EQ(ui.texts(), QStringList{u("“系数”不能是负数(填的是“-2”)，请重新输入!")});
    second->setText(u("2"));
    EXPECT_TRUE(takeNumberBoxes(&dialog));
    EXPECT_EQ(plain->text(), u("不是数字框"));

    // A box the button cannot do without refuses an empty text by name.
    second->clear();
    ui.messages.clear();
    EXPECT_FALSE(takeFilledNumberBox(second));
    EXPECT_EQ(ui.texts(), QStringList{u("“系数”不能为空，请填上数字!")});
    second->setText(u(" 2 "));
    EXPECT_TRUE(takeFilledNumberBox(second));
    EXPECT_EQ(second->text(), u("2"));
}

TEST(NumberBox, ReadsANumberOnlyWhenItHoldsOne)
{
    qtApp();
    NumberBox box(NumberBox::Decimal, NumberBox::Signed);
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt}, {"-.", std::nullopt},
        {"5.", 5.0},        {".5", 0.5},         {"007", 7.0},        {"-1.25", -1.25},
    };
    for (const auto &[text, value] : cases) {
        box.setText(u(text));
        EXPECT_EQ(box.value(), value) << text;
    }
    box.setValue(29.7);
    EXPECT_EQ(box.text(), u("29.7"));
    box.setValue(21);
    EXPECT_EQ(box.text(), u("21"));
}

TEST(TickList, TicksReadAndWrittenByNameAndByTheListView)
{
    qtApp();
    TickList classes;
    std::vector<std::pair<int, bool>> changes;
    QObject::connect(&classes, &TickList::tickChanged, [&](int row, bool ticked) { changes.push_back({row, ticked}); });

    classes.setItems(list({"1班", "2班", "3班"}));
    EXPECT_TRUE(classes.ticked().isEmpty());
    EXPECT_TRUE(changes.empty()); // new items start unticked, which is no change

    classes.setTicked({u("1班"), u("3班"), u("9班")}); // 9班 is not there
    EXPECT_EQ(classes.ticked(), (QStringList{u("1班"), u("3班")}));
    classes.setTicked({u("3班")});
    EXPECT_EQ(classes.ticked(), QStringList{u("3班")});
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, true}, {2, true}, {0, false}}));

    // The user's tick, and a new text, which is no tick.
    changes.clear();
    classes.item(1)->setCheckState(Qt::Checked);
    classes.item(1)->setText(u("2班(理)"));
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{1, true}}));

    // The fillers and readers of the score library see ticks as selection.
    ListBox &box = classes.box();
    EXPECT_EQ(box.selectedCount(), 2);
    box.addItem(u("4班"));
    box.setSelected(3, true);
    EXPECT_EQ(classes.ticked(), (QStringList{u("2班(理)"), u("3班"), u("4班")}));
    classes.setAllTicked(false);
    EXPECT_TRUE(classes.ticked().isEmpty());
    EXPECT_EQ(classes.items().size(), 4);
}

TEST(ButtonRow, EnterClicksTheDefaultAndEscapeTheCancelButton)
{
    qtApp();
    QDialog dialog;
    auto *amount = new NumberBox(NumberBox::Integer, NumberBox::Unsigned, &dialog);
    auto *row = new ButtonRow(&dialog);
    int applied = 0, quit = 0;
    QObject::connect(row->add(u("应用"), ButtonRow::Default), &QPushButton::clicked, [&] { ++applied; });
    QObject::connect(row->add(u("返    回"), ButtonRow::Cancel), &QPushButton::clicked, [&] { ++quit; });
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(amount);
    layout->addWidget(row);
    dialog.show();

    press(amount, Qt::Key_Return);
    EXPECT_EQ(applied, 1);
    // Escape runs the button's own handler, which decides whether to close.
    press(amount, Qt::Key_Escape);
    EXPECT_EQ(quit, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(row->button(u("返    回"))->text(), u("返    回"));
    EXPECT_EQ(row->button(u("返回")), nullptr);
}

TEST(FontChooser, OpensOnTheStartFontAndGivesBackWhatTheUserChose)
{
    qtApp();
    // 宋体 is no installed face here and 10.5 no whole size: both must come
    // back as they went in, not as a substitute.
    FontChoice start{.name = u("宋体"), .size = 10.5, .bold = true, .italic = false, .underline = true,
                     .strikethrough = false, .color = QColor(Qt::red)};
    FontChooser dialog(start);
    EXPECT_EQ(dialog.choice(), start);

    dialog.face->setEditText(u("黑体"));
    dialog.italic->setChecked(true);
    dialog.bold->setChecked(false);
    dialog.size->setEditText(QString()); // an emptied size keeps the start's
    FontChoice chosen = start;
    chosen.name = u("黑体");
    chosen.italic = true;
    chosen.bold = false;
    EXPECT_EQ(dialog.choice(), chosen);
    dialog.size->setEditText(u("14"));
    EXPECT_EQ(dialog.choice().size, 14);
}

static QLabel *sampleOf(const FontChooser &dialog)
{
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->text().startsWith(u("示例")))
            return label;
    return nullptr;
}

// The sample shows a face in the family the pages print it in: the reports'
// own names in the CJK faces they map to, where fontconfig's fallback would
// show a brush face for both 宋体 and 黑体, and a name no face has in the
// face the pages fall back to.
TEST(FontChooser, TheSampleShowsTheFamilyThePagesPrint)
{
    qtApp();
    FontChooser dialog(FontChoice{.name = u("宋体"), .size = 12});
    QLabel *sample = sampleOf(dialog);
    ASSERT_NE(sample, nullptr);
    const struct {
        const char *face;
        const char *printed;
    } cases[] = {
        {"宋体", "Noto Serif CJK SC"},  {"黑体", "Noto Sans CJK SC"},       {"楷体", "AR PL KaitiM GB"},
        {"simhei", "Noto Sans CJK SC"}, {"Zzyzx Sans", "Noto Sans CJK SC"}, {"Foo [bar]", "Noto Sans CJK SC"},
        {"DejaVu Sans", "DejaVu Sans"},
    };
    for (const auto &c : cases) {
        dialog.face->setEditText(u(c.face));
        EXPECT_EQ(QFontInfo(sample->font()).family().toStdString(), c.printed) << c.face;
    }
}

// The sample shows an upright text upright in every listed face that has an
// upright style, as the pages print it: a family as one foundry makes it may
// hold only the slanted styles ("Nimbus Sans [URW ]"), which Qt would give.
TEST(FontChooser, TheSampleOfEveryListedFaceIsUprightWhereThePagesAre)
{
    qtApp();
    FontChooser dialog(FontChoice{.name = u("宋体"), .size = 12});
    QLabel *sample = sampleOf(dialog);
    ASSERT_NE(sample, nullptr);
    int tried = 0;
    for (const QString &face : fontDialogFaces()) {
        const QString plain = familyOutsideQt(face);
        const QStringList styles = QFontDatabase::styles(plain);
        if (std::none_of(styles.begin(), styles.end(),
                         [&](const QString &style) { return !QFontDatabase::italic(plain, style); }))
            continue;
        dialog.face->setEditText(face);
        for (const bool bold : {false, true}) {
            dialog.bold->setChecked(bold);
            const QString style = QFontInfo(sample->font()).styleName().toLower();
            EXPECT_FALSE(style.contains(u("italic")) || style.contains(u("oblique")))
                << face.toStdString() << (bold ? " bold: " : ": ") << style.toStdString();
        }
        ++tried;
    }
    EXPECT_GE(tried, 3);
}

namespace {

// A character as the pages paint it in a face: its picture at 40 pixels,
// an empty image where nothing is drawn.
QImage paintedChar(const QString &face, QChar c)
{
    QFont font;
    font.setFamilies(paintingFamilies(face));
    font.setPixelSize(40);
    QImage image(60, 60, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(10, 45), QString(c));
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        if (std::any_of(line, line + image.width(), [](uchar v) { return v < 128; }))
            return image;
    }
    return {};
}

} // namespace

// Every face the dialog lists prints a name and a score as letters and
// figures, in the face or in the CJK face it is painted in instead. A face
// may declare Latin and draw integral signs or nothing at the letters and
// figures (esint10, which comes with LyX's fonts): a score in it printed as
// a blank cell and a date as "年月日". The dingbats face and that one are
// painted in the CJK face; faces that draw text keep their own.
TEST(PaintedFaces, EveryListedFaceDrawsLettersAndFiguresAsSuch)
{
    qtApp();
    const QString text = u("Smith085.-3");
    for (const QString &face : fontDialogFaces()) {
        std::vector<std::pair<QChar, QImage>> drawn;
        for (const QChar c : text) {
            const QImage image = paintedChar(face, c);
            EXPECT_FALSE(image.isNull()) << face.toStdString() << ": '" << char(c.unicode()) << "' drawn blank";
            for (const auto &[other, picture] : drawn)
                EXPECT_TRUE(image.isNull() || image != picture)
                    << face.toStdString() << ": '" << char(c.unicode()) << "' drawn as '" << char(other.unicode()) << "'";
            drawn.emplace_back(c, image);
        }
    }
    const struct {
        const char *face;
        const char *painted; // the first family painted in
    } cases[] = {
        {"esint10", "Noto Sans CJK SC"},        {"D050000L", "Noto Sans CJK SC"},
        {"TeX Gyre Termes", "TeX Gyre Termes"}, {"Z003", "Z003"},
        {"DejaVu Sans", "DejaVu Sans"},         {"楷体", "AR PL KaitiM GB"},
    };
    for (const auto &c : cases) {
        if (!QFontDatabase::hasFamily(u(c.face)) && !u(c.face).startsWith(u("楷")))
            continue; // not installed here
        EXPECT_EQ(paintingFamilies(u(c.face)).value(0).toStdString(), c.painted) << c.face;
    }
}
