#pragma once

#include "platform/base/AppError.h"

#include <QString>

// A spreadsheet exchange that cannot go on for a reason of its own (a sheet
// missing from the workbook, a caption too long for a subject name, an
// unknown grade); the message is for the user as it stands. Failures of the
// file itself come as WorkbookError, of the database as DbError.
class ExchangeError : public AppError {
public:
    using AppError::AppError;
};
