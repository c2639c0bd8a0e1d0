#pragma once

#include "platform/base/AppError.h"

// A report's figures that cannot be worked out as asked (an unknown tag or
// item, a weight that is no number); the message is for the user as it
// stands. Failures of the database come as DbError.
class ReportError : public AppError {
public:
    using AppError::AppError;
};
