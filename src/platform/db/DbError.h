#pragma once

#include <QString>
#include <stdexcept>

// A failure of the database engine or of the layer above it. what() carries
// the message in UTF-8; message() the same as QString.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code) {}
    const QString &message() const { return m_message; }
    // The engine's extended result code, 0 when the layer raised it itself.
    int code() const { return m_code; }

private:
    QString m_message;
    int m_code = 0;
};
