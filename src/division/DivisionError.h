#pragma once

#include "platform/base/AppError.h"

// A division that cannot run as asked (no class to deal into, no subject of
// the total); the message is for the user as it stands. Failures of the
// database come as DbError.
class DivisionError : public AppError {
public:
    using AppError::AppError;
};
