#pragma once

#include "platform/base/AppError.h"

// A score procedure that cannot go on for a reason of its own (no subject
// chosen, a divisor of 0, a result too long for its field, a name that
// cannot be a subject); the message is for the user as it stands. Failures
// of the database come as DbError.
class ScoreError : public AppError {
public:
    using AppError::AppError;
};
