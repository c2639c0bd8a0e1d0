#pragma once

#include "platform/base/AppError.h"

// An arrangement that cannot run as asked (an order it does not know); the
// message is for the user as it stands. Failures of the database come as
// DbError.
class ExamRoomError : public AppError {
public:
    using AppError::AppError;
};
