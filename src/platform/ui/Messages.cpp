/*
 * Routes messages, dialogs and requests to the desktop through the handlers in g_handlers, so
 * callers do not know whether a window or a test answers. Without a handler a message gets its
 * first button, a dialog counts as cancelled, and showing a file or page fails. UiRecorder swaps
 * in handlers that first record the request and then take an answer from the front of a queue. Its
 * destructor puts the earlier handlers back, so nested recorders must end in reverse order of
 * their creation.
 */
#include "Messages.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

namespace {
// Replaces an empty title in msgBox(), inputBox() and passwordBox(); file and folder requests go
// to their handlers as given.
QString g_title;
UiHandlers g_handlers;

// GCC 12 takes the moved optional of the font queue for maybe
// uninitialised; it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
template <typename T>
std::optional<T> takeFront(std::vector<T> &queue)
{
    // No value means that nothing was queued, which differs from a queued cancel. For fonts and
    // colours T is itself an optional, so the result is nested: the outer one tells whether an
    // answer was queued, the inner one whether that answer is a cancel.
    if (queue.empty())
        return std::nullopt;
    T front = std::move(queue.front());
    queue.erase(queue.begin());
    return front;
}
#pragma GCC diagnostic pop

bool isQuestion(MsgButtons buttons)
{
    return buttons != MsgButtons::Ok;
}

// Tells whether the answer belongs to one of the buttons shown, so that a strict recorder can
// reject a Yes queued for an OkCancel question.
bool fits(MsgResult answer, MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return answer == MsgResult::Ok;
    case MsgButtons::OkCancel: return answer == MsgResult::Ok || answer == MsgResult::Cancel;
    case MsgButtons::YesNo: return answer == MsgResult::Yes || answer == MsgResult::No;
    case MsgButtons::YesNoCancel:
        return answer == MsgResult::Yes || answer == MsgResult::No || answer == MsgResult::Cancel;
    case MsgButtons::RetryCancel: return answer == MsgResult::Retry || answer == MsgResult::Cancel;
    }
    return false;
}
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

void showError(const AppError &error, const QString &before)
{
    // Logged before the box opens, so the entry exists even while the handler waits for the user
    // or if it throws. The log gets what(), the user message().
    qCInfo(appLog, "shown to the user: %s", error.what());
    msgError(before + error.message());
}

bool msgYesNo(const QString &text, MsgIcon icon)
{
    // With no message handler installed msgBox() answers Yes here, so the confirmation counts as
    // given.
    return msgBox(text, MsgButtons::YesNo, icon) == MsgResult::Yes;
}

bool inputBox(const QString &prompt, const QString &title, QString &value)
{
    if (g_handlers.input)
        return g_handlers.input(prompt, title.isEmpty() ? g_title : title, value);
    // Counts as cancelled; value keeps what the caller put in it.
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

QString fileDialog(const FileRequest &request, int &chosenFilter)
{
    // Set before the call, so the first entry is reported when the handler leaves it alone or when
    // the plain file dialog answers.
    chosenFilter = 1;
    if (g_handlers.fileWithFilter)
        return g_handlers.fileWithFilter(request, chosenFilter);
    return fileDialog(request);
}

QString folderDialog(const FolderRequest &request)
{
    if (g_handlers.folder)
        return g_handlers.folder(request);
    return {};
}

std::optional<FontChoice> fontDialog(const FontChoice &start)
{
    if (g_handlers.font)
        return g_handlers.font(start);
    return std::nullopt;
}

QStringList fontDialogFaces()
{
    QStringList names{QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体")};
    // A system family with one of the three names above is skipped, so it keeps its place at the
    // front and is not listed twice.
    for (const QString &f : QFontDatabase::families())
        if (!names.contains(f))
            names << f;
    return names;
}

QList<double> fontDialogSizes()
{
    return {8.0, 9.0, 10.0, 10.5, 11.0, 12.0, 14.0, 16.0, 18.0, 20.0, 22.0, 24.0, 26.0, 28.0, 36.0, 48.0, 72.0};
}

std::optional<QColor> colorDialog(const QColor &start)
{
    if (g_handlers.color)
        return g_handlers.color(start);
    return std::nullopt;
}

bool showFileToUser(const QString &path)
{
    // The desktop's opener reports success once it has started, even for a
    // file that is not there; the caller's message needs to know.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // Calling an empty std::function throws, so the handler is tested first; a missing one gives
    // false.
    return g_handlers.showFile && g_handlers.showFile(path);
}

bool showPageToUser(const QString &url)
{
    const QUrl parsed(url);
    // A text without a scheme, such as a bare file name, still parses as a relative address, so
    // validity alone is not enough.
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return false;
    return g_handlers.showPage && g_handlers.showPage(url);
}

QString qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Entries are pairs of name and patterns; a last name without patterns is dropped.
    // "数据|*.xls;*.xlsx" becomes "数据 (*.xls *.xlsx)", since Qt separates patterns by spaces. A name
    // that has a parenthesis already keeps its own patterns, with semicolons turned into spaces.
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
    // A filter without a bar forms no pair and goes to Qt as it is.
    if (out.isEmpty() && !filter.isEmpty())
        out << filter;
    return out.join(QStringLiteral(";;"));
}

void installUiHandlers(const UiHandlers &handlers)
{
    // Replaces the whole set: a handler left empty in the argument is gone afterwards. To change
    // just one, start from uiHandlers().
    g_handlers = handlers;
}

UiHandlers uiHandlers()
{
    return g_handlers;
}

// m_previous is copied before the new handlers go in at the end. These capture this, so they work
// only while the recorder lives at the same address, which the deleted copy operations help to
// keep.
UiRecorder::UiRecorder(Mode mode) : m_previous(g_handlers), m_strict(mode == Strict)
{
    UiHandlers h;
    h.message = [this](const Message &m) {
        messages.push_back(m);
        // A strict recorder leaves the queue alone for a plain notice, so the answers stay lined
        // up with the questions. A lenient one lets a notice take a queued answer too.
        if (m_strict && !isQuestion(m.buttons))
            return MsgResult::Ok;
        if (const auto r = takeFront(answers)) {
            if (m_strict && !fits(*r, m.buttons))
                fail(QStringLiteral("the queued answer does not fit the buttons of the question “%1”").arg(m.text));
            return *r;
        }
        if (m_strict)
            fail(QStringLiteral("no answer queued for the question “%1”").arg(m.text));
        return m.buttons == MsgButtons::YesNo || m.buttons == MsgButtons::YesNoCancel ? MsgResult::Yes
                                                                                      : MsgResult::Ok;
    };
    h.input = [this](const QString &prompt, const QString &, QString &value) {
        prompts << prompt;
        const auto v = takeFront(inputs);
        if (!v && m_strict)
            fail(QStringLiteral("no text queued for the input box “%1”").arg(prompt));
        // Only a null string cancels; an empty one that is not null is handed over as the typed
        // text.
        if (!v || v->isNull())
            return false;
        value = *v;
        return true;
    };
    // Captures a copy of the input handler, which must therefore be set first. Both boxes take
    // from inputs, and a password prompt lands in prompts as well as maskedPrompts.
    h.password = [this, input = h.input](const QString &prompt, const QString &title, QString &value) {
        maskedPrompts << prompt;
        return input(prompt, title, value);
    };
    h.file = [this](const FileRequest &r) {
        fileRequests.push_back(r);
        const auto f = takeFront(files);
        if (!f && m_strict)
            fail(QStringLiteral("no file queued for the file dialog “%1”").arg(r.title));
        return f.value_or(QString());
    };
    // The file handler records the request and takes the path. A filter entry is then taken even
    // if the path is a cancel, so filters needs an entry for that call too if later ones are to
    // match.
    h.fileWithFilter = [this, file = h.file](const FileRequest &r, int &chosenFilter) {
        const QString path = file(r);
        chosenFilter = takeFront(filters).value_or(1);
        return path;
    };
    h.folder = [this](const FolderRequest &r) {
        folderRequests.push_back(r);
        const auto f = takeFront(folders);
        if (!f && m_strict)
            fail(QStringLiteral("no folder queued for the folder dialog “%1”").arg(r.title));
        return f.value_or(QString());
    };
    h.font = [this](const FontChoice &start) {
        fontRequests.push_back(start);
        const auto f = takeFront(fonts);
        if (!f && m_strict)
            fail(QStringLiteral("no font queued for the font dialog"));
        return f.value_or(std::nullopt);
    };
    h.color = [this](const QColor &start) {
        colorRequests.push_back(start);
        const auto c = takeFront(colors);
        if (!c && m_strict)
            fail(QStringLiteral("no colour queued for the colour dialog"));
        return c.value_or(std::nullopt);
    };
    h.showFile = [this](const QString &path) {
        shownFiles << path;
        return desktopOpens;
    };
    h.showPage = [this](const QString &url) {
        shownPages << url;
        return desktopOpens;
    };
    g_handlers = h;
}

UiRecorder::~UiRecorder()
{
    g_handlers = m_previous;
    // A failure on its way out fails the test by itself; one that was caught
    // and dropped somewhere would otherwise let the test pass.
    if (!m_unanswered.isEmpty() && std::uncaught_exceptions() == 0) {
        std::fprintf(stderr, "UiRecorder: unanswered dialogs were swallowed:\n");
        for (const QString &w : m_unanswered)
            std::fprintf(stderr, "  %s\n", qUtf8Printable(w));
        std::fflush(stderr);
        std::abort();
    }
}

void UiRecorder::fail(const QString &what)
{
    // Noted before the throw, so that code which catches the exception and drops it still leaves a
    // trace for the destructor to find.
    m_unanswered << what;
    // Named here too: a test framework reports an exception of this type
    // without its text.
    std::fprintf(stderr, "UiRecorder: %s\n", qUtf8Printable(what));
    throw UnansweredDialog{what};
}

QStringList UiRecorder::takeUnanswered()
{
    // Emptying the list also keeps the destructor from aborting over failures the test has taken.
    return std::exchange(m_unanswered, {});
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
    // back() must not be called on an empty vector, hence the null string when nothing was shown.
    return messages.empty() ? QString() : messages.back().text;
}
