#pragma once

#include "platform/base/AppError.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// Message boxes, the input box, the file, folder, font and colour dialogs,
// and showing a file or page to the user, behind one seam: the application
// installs the Qt dialogs at start-up; tests install a recorder that keeps
// what the user would have seen and gives the answers queued.

enum class MsgIcon { None, Information, Error, Question, Exclamation };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

struct Message {
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::Information;
};

// The title of every message box (the program's name).
void setMessageTitle(const QString &title);
QString messageTitle();

MsgResult msgBox(const QString &text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::Information,
                 const QString &title = QString());
// Shorthands for the common cases.
void msgInfo(const QString &text);
void msgError(const QString &text);
// Any of the program's failures, with the error icon: its message, after
// before when given ("学生名单没有保存：" + the message). Logged too.
void showError(const AppError &error, const QString &before = QString());
// Yes/No without an icon, as confirmations are asked.
bool msgYesNo(const QString &text, MsgIcon icon = MsgIcon::None);

// The input box: false when cancelled.
bool inputBox(const QString &prompt, const QString &title, QString &value);
// The same with the typed text masked, for passwords.
bool passwordBox(const QString &prompt, const QString &title, QString &value);

// File dialogs. filter is in the program's own form ("名称(*.xls)|*.xls|...");
// the result is the chosen path, empty when cancelled.
struct FileRequest {
    bool save = false;
    QString title;
    QString filter;
    QString folder;
    QString fileName;
};
QString fileDialog(const FileRequest &request);
// The same, also telling which entry of the filter was chosen (1 for the
// first); for save dialogs whose filter chooses the file's type.
QString fileDialog(const FileRequest &request, int &chosenFilter);
// "Excel文件(*.xls)|*.xls|所有文件(*.*)|*.*" -> "Excel文件(*.xls);;所有文件(*.*)"
QString qtFilter(const QString &filter);

// The folder dialog: the chosen folder, empty when cancelled.
struct FolderRequest {
    QString title;
    QString folder;
};
QString folderDialog(const FolderRequest &request);

// A font as the font dialog shows and returns it. The face keeps the name
// the user chose (宋体 stays 宋体); painting maps it to an installed face.
struct FontChoice {
    QString name = QStringLiteral("宋体");
    double size = 9; // points, fractions allowed (10.5)
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    QColor color = QColor(Qt::black);

    bool operator==(const FontChoice &) const = default;
};
// Opens on start; nothing when cancelled, so a cancel changes nothing.
std::optional<FontChoice> fontDialog(const FontChoice &start);
// The faces the font dialog lists: the reports' own names (宋体, 黑体, 楷体)
// first, then every family the system has, as Qt names it.
QStringList fontDialogFaces();
// The sizes the font dialog lists, in points, smallest first.
QList<double> fontDialogSizes();
std::optional<QColor> colorDialog(const QColor &start);

// Opens a file (an exported workbook, a help document) or a web page with
// the desktop's handler. False when it could not: the file is missing, or
// no handler took it; the caller tells the user.
bool showFileToUser(const QString &path);
bool showPageToUser(const QString &url);

// What shows messages and dialogs.
struct UiHandlers {
    std::function<MsgResult(const Message &)> message;
    std::function<bool(const QString &prompt, const QString &title, QString &value)> input;
    std::function<QString(const FileRequest &)> file;
    std::function<bool(const QString &prompt, const QString &title, QString &value)> password;
    std::function<QString(const FolderRequest &)> folder;
    std::function<std::optional<FontChoice>(const FontChoice &start)> font;
    std::function<std::optional<QColor>(const QColor &start)> color;
    std::function<bool(const QString &path)> showFile;
    std::function<bool(const QString &url)> showPage;
    // A file dialog that tells the filter entry chosen; without it the
    // file handler answers and the first entry counts as chosen.
    std::function<QString(const FileRequest &, int &chosenFilter)> fileWithFilter;
};
void installUiHandlers(const UiHandlers &handlers);
UiHandlers uiHandlers();

// What a strict recorder throws for a question or dialog that the test
// queued no answer for. Not a std::exception, so that the program's own
// handlers, which turn errors into messages, cannot swallow it.
struct UnansweredDialog {
    QString what;
};

// A stand-in for tests: records every message, input prompt, dialog and
// file or page shown; answers from queues. Lenient (the default): a message
// without a queued answer gets Ok or Yes, every other dialog is cancelled.
// Strict: a question (a message with more than one button) or a dialog
// without a queued answer, or an answer that is not one of the question's
// buttons, throws UnansweredDialog; a message with only Ok takes no answer.
// A strict failure that the test neither let escape nor took with
// takeUnanswered() aborts the test executable when the recorder ends, so a
// failure swallowed on the way cannot pass unseen.
class UiRecorder {
public:
    enum Mode { Lenient, Strict };
    explicit UiRecorder(Mode mode = Lenient); // installs itself
    ~UiRecorder();                            // restores the handlers it replaced
    UiRecorder(const UiRecorder &) = delete;
    UiRecorder &operator=(const UiRecorder &) = delete;

    void setStrict(bool strict) { m_strict = strict; }

    std::vector<Message> messages;
    QStringList prompts;                // input and password prompts, in order
    QStringList maskedPrompts;          // the password prompts alone
    std::vector<FileRequest> fileRequests;
    std::vector<FolderRequest> folderRequests;
    std::vector<FontChoice> fontRequests; // the start values shown
    std::vector<QColor> colorRequests;
    QStringList shownFiles;             // paths handed to the desktop, in order
    QStringList shownPages;

    std::vector<MsgResult> answers;     // taken from the front
    std::vector<QString> inputs;        // taken from the front by either box; a null QString cancels
    std::vector<QString> files;         // taken from the front; empty cancels
    std::vector<int> filters;           // the filter entry chosen with each file, from 1; 1 when none is queued
    std::vector<QString> folders;       // taken from the front; empty cancels
    std::vector<std::optional<FontChoice>> fonts; // taken from the front; nullopt cancels
    std::vector<std::optional<QColor>> colors;    // taken from the front; nullopt cancels
    bool desktopOpens = true;           // what showing a file or page answers

    QStringList texts() const;          // the texts of every message, in order
    QString last() const;               // the text of the last message
    // The strict failures so far, cleared: a test that expects one takes it.
    QStringList takeUnanswered();

private:
    [[noreturn]] void fail(const QString &what);

    UiHandlers m_previous;
    bool m_strict;
    QStringList m_unanswered;
};
