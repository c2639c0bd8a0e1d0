#pragma once

#include "platform/base/AppError.h"

#include <QString>

// A failure of the database engine or of the layer above it. The cause is
// said in Chinese for the user and is what message() shows; the engine's
// own text (English), when there is one, is kept apart as detail() for the
// log (what() carries both), never shown. detail() is empty when the layer
// raised the error itself.
class DbError : public AppError {
public:
    // A message already written for the user.
    explicit DbError(const QString &message, int code = 0) : AppError(message), m_code(code) {}
    // A cause for the user and the engine's text behind it.
    DbError(const QString &cause, const QString &detail, int code)
        : AppError(cause, cause, detail), m_code(code)
    {
    }

    // A statement the connection's own guard refused (a write outside the
    // user's rights): the message is written for the user, and every step
    // passes it on, so that the whole action is undone and says why.
    static DbError refusal(const QString &message)
    {
        DbError e(message, kRefusalCode);
        e.m_refusal = true;
        return e;
    }

    // The engine's extended result code, 0 when the layer raised it itself.
    int code() const { return m_code; }
    bool isRefusal() const { return m_refusal; }
    bool passedOnByEveryStep() const override { return m_refusal; }

    // The same failure with its cause put in the words of the caller,
    // e.g. "无法打开数据库文件“x”：" before it.
    DbError prefixed(const QString &prefix) const
    {
        DbError e(prefix + cause(), detail(), m_code);
        e.m_refusal = m_refusal;
        return e;
    }

private:
    // The engine's code of a trigger's refusal (SQLITE_CONSTRAINT_TRIGGER).
    static constexpr int kRefusalCode = 1811;
    int m_code = 0;
    bool m_refusal = false;
};
