#pragma once

#include <QLoggingCategory>
#include <QString>
#include <stdexcept>

// The base of every failure the program reports to the user: the database, spreadsheet files, the canvas, path
// files, exchange; thrown as it is, an input refused with a message written for the user (no class chosen, a
// target that is the working file), while a failure of one layer comes as that layer's subclass. message() is
// what a message box shows, after the caller's framing; cause() is the reason in the user's words without that
// framing; detail() is the text of the library or engine below, empty when the program raised the failure
// itself and never reaches a message box. what() carries message() and, after it, the detail, in UTF-8, for logs
// and for handlers that know only std::exception.
class AppError : public std::runtime_error {
public:
    // A message already written for the user: it is also the cause.
    explicit AppError(const QString &message) : AppError(message, message, QString()) {}
    AppError(const QString &message, const QString &cause, const QString &detail)
        : std::runtime_error(logText(message, detail).toStdString()), m_message(message), m_cause(cause),
          m_detail(detail)
    {
    }

    const QString &message() const { return m_message; }
    const QString &cause() const { return m_cause; }
    const QString &detail() const { return m_detail; }
    // A refusal that no step may let pass, not even one that goes on past
    // its own failures: the rights guard of the database connection.
    virtual bool passedOnByEveryStep() const { return false; }

private:
    static QString logText(const QString &message, const QString &detail)
    {
        return detail.isEmpty() ? message : message + QStringLiteral("（详细信息：") + detail + QStringLiteral("）");
    }

    QString m_message;
    QString m_cause;
    QString m_detail;
};

// The one logging category of the program: failures let pass on purpose (warnings) and errors shown to the
// user (info), every level on, to the standard error. QT_LOGGING_RULES="tallyra.info=false" quiets the info
// lines, QT_LOGGING_RULES="tallyra=false" the whole category.
inline const QLoggingCategory &appLog()
{
    static const QLoggingCategory category("tallyra");
    return category;
}

// Logs a failure that a caller lets pass on purpose; why says what goes on
// without the failed step. Called only in the handler of e: a refusal that
// no step may let pass is thrown on from there.
inline void logPassed(const std::exception &e, const char *why)
{
    if (const auto *a = dynamic_cast<const AppError *>(&e); a && a->passedOnByEveryStep())
        throw;
    qCWarning(appLog, "%s: %s", why, e.what());
}
