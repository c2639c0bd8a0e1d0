#include "QtDialogs.h"
#include "ListBoxAdapters.h"
#include "Messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "FontChooser.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QUrl>

namespace {

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

MsgResult showMessage(const Message &m)
{
    QMessageBox box(qtIcon(m.icon), m.title, m.text, QMessageBox::NoButton, QApplication::activeWindow());
    struct B { QMessageBox::StandardButton qt; const char *text; MsgResult result; };
    std::vector<B> buttons;
    switch (m.buttons) {
    case MsgButtons::Ok: buttons = {{QMessageBox::Ok, "确定", MsgResult::Ok}}; break;
    case MsgButtons::OkCancel: buttons = {{QMessageBox::Ok, "确定", MsgResult::Ok}, {QMessageBox::Cancel, "取消", MsgResult::Cancel}}; break;
    case MsgButtons::YesNo: buttons = {{QMessageBox::Yes, "是(&Y)", MsgResult::Yes}, {QMessageBox::No, "否(&N)", MsgResult::No}}; break;
    case MsgButtons::YesNoCancel:
        buttons = {{QMessageBox::Yes, "是(&Y)", MsgResult::Yes}, {QMessageBox::No, "否(&N)", MsgResult::No},
                   {QMessageBox::Cancel, "取消", MsgResult::Cancel}};
        break;
    case MsgButtons::RetryCancel: buttons = {{QMessageBox::Retry, "重试(&R)", MsgResult::Retry}, {QMessageBox::Cancel, "取消", MsgResult::Cancel}}; break;
    }
    for (const B &b : buttons)
        box.addButton(b.qt)->setText(QString::fromUtf8(b.text));
    const int clicked = box.exec();
    for (const B &b : buttons)
        if (clicked == b.qt)
            return b.result;
    // Closed with Escape: the last button (Cancel or No) stands.
    return buttons.back().result;
}

bool showText(const QString &prompt, const QString &title, QString &value, QLineEdit::EchoMode mode)
{
    bool ok = false;
    const QString v = QInputDialog::getText(QApplication::activeWindow(), title, prompt, mode, value, &ok);
    if (ok)
        value = v;
    return ok;
}

bool showInput(const QString &prompt, const QString &title, QString &value)
{
    return showText(prompt, title, value, QLineEdit::Normal);
}

bool showPassword(const QString &prompt, const QString &title, QString &value)
{
    return showText(prompt, title, value, QLineEdit::Password);
}

QString showFile(const FileRequest &r)
{
    const QString start = r.fileName.isEmpty() ? r.folder : QDir(r.folder).filePath(r.fileName);
    // The program asks about an existing file itself, in its own words.
    return r.save ? QFileDialog::getSaveFileName(QApplication::activeWindow(), r.title, start, qtFilter(r.filter),
                                                 nullptr, QFileDialog::DontConfirmOverwrite)
                  : QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, start, qtFilter(r.filter));
}

} // namespace

void installQtUi()
{
    installUiHandlers({showMessage, showInput, showFile, showPassword});
    installQtChoosers();
    installQtClipboard();
}

void installQtChoosers()
{
    UiHandlers h = uiHandlers();
    h.folder = [](const FolderRequest &r) {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), r.title, r.folder);
    };
    h.font = [](const FontChoice &start) -> std::optional<FontChoice> {
        FontChooser dialog(start, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.choice();
    };
    h.color = [](const QColor &start) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(start, QApplication::activeWindow(), QStringLiteral("颜色"));
        if (!c.isValid())
            return std::nullopt;
        return c;
    };
    h.showFile = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    h.showPage = [](const QString &url) { return QDesktopServices::openUrl(QUrl(url)); };
    installUiHandlers(h);
}
