#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Message boxes, the input box and the file dialogs, behind one seam: the
// application installs the Qt dialogs at start-up; tests install a recorder
// that keeps what the user would have seen and gives the answers queued.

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
// "Excel文件(*.xls)|*.xls|所有文件(*.*)|*.*" -> "Excel文件(*.xls);;所有文件(*.*)"
QString qtFilter(const QString &filter);

// What shows messages and dialogs.
struct UiHandlers {
    std::function<MsgResult(const Message &)> message;
    std::function<bool(const QString &prompt, const QString &title, QString &value)> input;
    std::function<QString(const FileRequest &)> file;
    std::function<bool(const QString &prompt, const QString &title, QString &value)> password;
};
void installUiHandlers(const UiHandlers &handlers);

// A stand-in for tests: records every message, input prompt and file
// request; answers from queues (a message without a queued answer gets Ok
// or Yes; an input without one is cancelled; a file request without one
// is cancelled).
class UiRecorder {
public:
    UiRecorder();  // installs itself
    ~UiRecorder(); // restores the handlers it replaced

    std::vector<Message> messages;
    QStringList prompts;                // input and password prompts, in order
    QStringList maskedPrompts;          // the password prompts alone
    std::vector<FileRequest> fileRequests;

    std::vector<MsgResult> answers;     // taken from the front
    std::vector<QString> inputs;        // taken from the front by either box; a null QString cancels
    std::vector<QString> files;         // taken from the front; empty cancels

    QStringList texts() const;          // the texts of every message, in order
    QString last() const;               // the text of the last message

private:
    UiHandlers m_previous;
};
