/*
 * Supplies the Qt dialogs behind the program's UI handlers and makes Qt's own texts Chinese. The
 * make functions build a dialog without running it; the show functions run one modally over the
 * active window and turn its outcome into the handler's result. installQtUi installs the show
 * functions as handlers, then has installQtChoosers add the rest to that set.
 * installChineseQtTexts stands apart and needs an application object to exist.
 */
#include "QtDialogs.h"
#include "FontChooser.h"
#include "ListBoxAdapters.h"
#include "MessageDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>
#include <QUrl>

#include <cstring>

namespace {

// Texts that Qt 6's Chinese translation lacks: the file types the file
// dialogs show moved to a context of their own ("Folder", "File"), which the
// translation does not have yet.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A QTranslator with no file loaded reports itself empty, and installTranslator then sends no
    // language change; this one has its texts in a table, so it says otherwise.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char * = nullptr, int = -1) const override
    {
        static const struct {
            const char *context, *source, *chinese;
        } texts[] = {
            {"QAbstractFileIconProvider", "Folder", "文件夹"},
            {"QAbstractFileIconProvider", "File Folder", "文件夹"},
            {"QAbstractFileIconProvider", "File", "文件"},
            {"QAbstractFileIconProvider", "%1 File", "%1 文件"},
            {"QAbstractFileIconProvider", "Drive", "驱动器"},
            {"QAbstractFileIconProvider", "Alias", "别名"},
            {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
            {"QAbstractFileIconProvider", "Unknown", "未知"},
        };
        if (!context || !sourceText)
            return {};
        for (const auto &t : texts)
            if (std::strcmp(context, t.context) == 0 && std::strcmp(sourceText, t.source) == 0)
                return QString::fromUtf8(t.chinese);
        // A null string, unlike an empty one, tells Qt to go on to the next translator, so every
        // text outside the table still reaches qtbase.
        return {};
    }
};

// The file dialog's size and date columns, which Qt formats in the system's
// locale whatever the program's language, formatted in Chinese.
class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Columns 1 and 3 of QFileSystemModel are size and modification date. Other columns and roles,
    // and the size of anything but a file, go to the base class unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && files && (index.column() == 1 || index.column() == 3)) {
            // The index belongs to the proxy, while fileInfo knows only indexes of the file system
            // model, hence the mapping.
            const QFileInfo info = files->fileInfo(mapToSource(index));
            const QLocale chinese(QLocale::Chinese, QLocale::China);
            if (index.column() == 3)
                return chinese.toString(info.lastModified(), QLocale::ShortFormat);
            if (info.isFile())
                return chinese.formattedDataSize(info.size());
        }
        return QIdentityProxyModel::data(index, role);
    }
};

MsgResult showMessage(const Message &m)
{
    const std::unique_ptr<MessageDialog> box = makeMessageBox(m, QApplication::activeWindow());
    box->exec();
    return box->answer();
}

// value is both the text first shown and the result; it is written only on acceptance, so a
// cancelled box leaves the caller's text as it was.
bool showText(const QString &prompt, const QString &title, QString &value, QLineEdit::EchoMode mode)
{
    const std::unique_ptr<QInputDialog> box = makeInputBox(prompt, title, value, mode, QApplication::activeWindow());
    if (box->exec() != QDialog::Accepted)
        return false;
    value = box->textValue();
    return true;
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
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(r, QApplication::activeWindow());
    if (dialog->exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty list, the same answer as for a cancelled dialog.
    return dialog->selectedFiles().value(0);
}

// chosenFilter counts from 1: the second filter has index 1 in the list and is reported as 2. It
// is set before the dialog runs, so it holds 1 after a cancel too, and 1 also stands in when the
// selected filter is not found in the list.
QString showFileWithFilter(const FileRequest &r, int &chosenFilter)
{
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(r, QApplication::activeWindow());
    chosenFilter = 1;
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const qsizetype i = dialog->nameFilters().indexOf(dialog->selectedNameFilter());
    chosenFilter = i >= 0 ? int(i) + 1 : 1;
    return dialog->selectedFiles().value(0);
}

} // namespace

// An estimate, since Qt does not tell what font the window system uses for titles. A 10 point font
// is measured bold at 11.5 points; a title 200 pixels wide in it asks for 350.
int titleBarWidth(const QString &title, const QWidget *window)
{
    // Title bars commonly use a bold face somewhat larger than the text;
    // the window system's icon and three buttons take about 150 pixels.
    QFont font = window ? window->font() : QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    return QFontMetrics(font).horizontalAdvance(title) + 150;
}

std::unique_ptr<MessageDialog> makeMessageBox(const Message &m, QWidget *parent)
{
    return std::make_unique<MessageDialog>(m, parent);
}

// Returns the box unshown, so that a caller can run it or look into it; the caller owns it, even
// when it has a parent.
std::unique_ptr<QInputDialog> makeInputBox(const QString &prompt, const QString &title, const QString &value,
                                           QLineEdit::EchoMode mode, QWidget *parent)
{
    auto box = std::make_unique<QInputDialog>(parent);
    box->setWindowTitle(title);
    box->setLabelText(prompt);
    box->setInputMode(QInputDialog::TextInput);
    box->setTextEchoMode(mode);
    box->setTextValue(value);
    // Room for a file name of about forty characters, and for the title.
    // The box takes its width from its layout, so the text box is widened.
    if (auto *edit = box->findChild<QLineEdit *>()) {
        const int nameWidth = edit->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('x')));
        const QMargins margins = box->layout() ? box->layout()->contentsMargins() : QMargins();
        // The margins are taken off because they add to the width of the box: for a title needing
        // 350 pixels and margins of 9 on each side, the edit gets 332 unless forty characters need
        // more.
        edit->setMinimumWidth(std::max(nameWidth, titleBarWidth(title, box.get()) - margins.left() - margins.right()));
    }
    return box;
}

// The non-native option is set ahead of the rest because the proxy model works only on the
// dialog's own widgets, which a native dialog does not use.
std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest &r, QWidget *parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, r.title, r.folder, qtFilter(r.filter));
    // Qt's own dialog everywhere: it speaks the program's language, whatever
    // the desktop's dialog would.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (r.save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // The program asks about an existing file itself, in its own words.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    // The dialog is the proxy's parent and deletes it. setProxyModel also makes the dialog's
    // QFileSystemModel its source, which ChineseFileColumns::data looks for.
    dialog->setProxyModel(new ChineseFileColumns(dialog.get()));
    if (!r.fileName.isEmpty())
        dialog->selectFile(r.fileName);
    return dialog;
}

// Without an application object it does nothing, so it has to be called after that is created.
// Both translators are children of the application, since installTranslator does not take
// ownership.
void installChineseQtTexts()
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    // Qt's own formatting of dates, sizes and file types follows it.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto *qtTexts = new QTranslator(app);
    // If Qt's translation is not found, only this translator stays uninstalled; the default locale
    // and the small table below still apply.
    if (qtTexts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    // Installed last, asked first.
    QCoreApplication::installTranslator(new MissingQtTexts(app));
}

// The order matters: h starts fresh and holds no choosers, so installing it after
// installQtChoosers would pass on a set without them.
void installQtUi()
{
    UiHandlers h;
    h.message = showMessage;
    h.input = showInput;
    h.file = showFile;
    h.password = showPassword;
    h.fileWithFilter = showFileWithFilter;
    installUiHandlers(h);
    installQtChoosers();
    installQtClipboard();
}

void installQtChoosers()
{
    // Starts from the handlers already in place and sets five of them, so the message, input and
    // file handlers are carried over.
    UiHandlers h = uiHandlers();
    h.folder = [](const FolderRequest &r) {
        // Qt's own dialog, as for files.
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), r.title, r.folder,
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    };
    // A cancelled dialog gives nullopt, not the starting font, so the caller can tell a cancel
    // from choosing the same font again.
    h.font = [](const FontChoice &start) -> std::optional<FontChoice> {
        FontChooser dialog(start, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.choice();
    };
    h.color = [](const QColor &start) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(start, QApplication::activeWindow(), QStringLiteral("颜色"),
                                                 QColorDialog::DontUseNativeDialog);
        // getColor reports a cancel as an invalid colour, which becomes nullopt here as for fonts.
        if (!c.isValid())
            return std::nullopt;
        return c;
    };
    // fromLocalFile takes the path literally, so a "#" or "%" in a file name stays part of it;
    // showPage parses its text as a URL, where these have a meaning.
    h.showFile = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    h.showPage = [](const QString &url) { return QDesktopServices::openUrl(QUrl(url)); };
    installUiHandlers(h);
}
