#include "Messages.h"

namespace {
QString g_title;
UiHandlers g_handlers;
} // namespace

void setMessageTitle(const QString &title)
{
    g_title = title;
}

QString messageTitle()
{
    return g_title;
}

MsgResult msgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title)
{
    const Message m{text, title.isEmpty() ? g_title : title, buttons, icon};
    if (g_handlers.message)
        return g_handlers.message(m);
    // Nothing to show it with: take the first button.
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::Yes
         : buttons == MsgButtons::RetryCancel                                  ? MsgResult::Retry
                                                                               : MsgResult::Ok;
}

void msgInfo(const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information);
}

void msgError(const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Error);
}

bool msgYesNo(const QString &text, MsgIcon icon)
{
    return msgBox(text, MsgButtons::YesNo, icon) == MsgResult::Yes;
}

bool inputBox(const QString &prompt, const QString &title, QString &value)
{
    if (g_handlers.input)
        return g_handlers.input(prompt, title.isEmpty() ? g_title : title, value);
    return false;
}

bool passwordBox(const QString &prompt, const QString &title, QString &value)
{
    if (g_handlers.password)
        return g_handlers.password(prompt, title.isEmpty() ? g_title : title, value);
    return false;
}

QString fileDialog(const FileRequest &request)
{
    if (g_handlers.file)
        return g_handlers.file(request);
    return {};
}

QString qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses of the name.
        if (!name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (") + patterns + QLatin1Char(')');
        else if (name.contains(QLatin1Char(';')))
            name.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << name;
    }
    if (out.isEmpty() && !filter.isEmpty())
        out << filter;
    return out.join(QStringLiteral(";;"));
}

void installUiHandlers(const UiHandlers &handlers)
{
    g_handlers = handlers;
}

UiRecorder::UiRecorder() : m_previous(g_handlers)
{
    UiHandlers h;
    h.message = [this](const Message &m) {
        messages.push_back(m);
        if (!answers.empty()) {
            const MsgResult r = answers.front();
            answers.erase(answers.begin());
            return r;
        }
        return m.buttons == MsgButtons::YesNo || m.buttons == MsgButtons::YesNoCancel ? MsgResult::Yes
                                                                                      : MsgResult::Ok;
    };
    h.input = [this](const QString &prompt, const QString &, QString &value) {
        prompts << prompt;
        if (inputs.empty())
            return false;
        const QString v = inputs.front();
        inputs.erase(inputs.begin());
        if (v.isNull())
            return false;
        value = v;
        return true;
    };
    h.password = [this, input = h.input](const QString &prompt, const QString &title, QString &value) {
        maskedPrompts << prompt;
        return input(prompt, title, value);
    };
    h.file = [this](const FileRequest &r) {
        fileRequests.push_back(r);
        if (files.empty())
            return QString();
        const QString f = files.front();
        files.erase(files.begin());
        return f;
    };
    g_handlers = h;
}

UiRecorder::~UiRecorder()
{
    g_handlers = m_previous;
}

QStringList UiRecorder::texts() const
{
    QStringList out;
    for (const Message &m : messages)
        out << m.text;
    return out;
}

QString UiRecorder::last() const
{
    return messages.empty() ? QString() : messages.back().text;
}
