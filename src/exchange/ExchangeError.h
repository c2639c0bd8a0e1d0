#pragma once

#include <QString>
#include <stdexcept>

// A spreadsheet exchange that cannot go on for a reason of its own (a sheet
// missing from the workbook, a caption too long for a subject name, an
// unknown grade); the message is for the user as it stands. Failures of the
// file itself come as WorkbookError, of the database as DbError.
class ExchangeError : public std::runtime_error {
public:
    explicit ExchangeError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
