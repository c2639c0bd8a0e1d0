#pragma once

#include <QString>
#include <stdexcept>

// A failure of the database engine or of the layer above it. The cause is
// said in Chinese for the user; the engine's own text, when there is one,
// follows it only as detail. what() carries message() in UTF-8.
class DbError : public std::runtime_error {
public:
    // A message already written for the user.
    explicit DbError(const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_cause(message), m_code(code) {}
    // A cause for the user and the engine's text behind it.
    DbError(const QString &cause, const QString &detail, int code)
        : DbError(withDetail(cause, detail), code)
    {
        m_cause = cause;
        m_detail = detail;
    }

    // The cause followed by the detail: what a message box shows.
    const QString &message() const { return m_message; }
    const QString &cause() const { return m_cause; }
    // The engine's own text; empty when the layer raised the error itself.
    const QString &detail() const { return m_detail; }
    // The engine's extended result code, 0 when the layer raised it itself.
    int code() const { return m_code; }

    // The same failure with its cause put in the words of the caller,
    // e.g. "无法打开数据库文件“x”：" before it.
    DbError prefixed(const QString &prefix) const { return DbError(prefix + m_cause, m_detail, m_code); }

private:
    static QString withDetail(const QString &cause, const QString &detail)
    {
        return detail.isEmpty() ? cause : cause + QStringLiteral("（详细信息：") + detail + QStringLiteral("）");
    }

    QString m_message;
    QString m_cause;
    QString m_detail;
    int m_code = 0;
};
