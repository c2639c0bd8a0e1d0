#pragma once

#include <QString>

// Room numbers and desk layouts as a school uses them, checked the same way
// by the room dialog, its grid and the room workbook.

// The admission number puts the room before the seat; three digits of room
// keep it readable, and no school has more rooms than that.
constexpr qint64 kMostRoomNumber = 999;
// A desk column longer than this is a typing slip, not a room.
constexpr int kMostDesksInColumn = 99;

// Why a room number cannot be stored ("考室编号0不在1到999之间"), empty
// when it can.
QString roomNumberProblem(double number);

// A desk layout as every reader takes it and as it is stored: full-width
// digits, as a Chinese input method types them, are its digits; every other
// character stays as typed (a full-width comma separates nothing).
QString kaoShiPaiLieText(const QString &layout);

// Why a desk layout cannot be stored, empty when it can: every part between
// commas a whole number of desks from 1 up. An empty layout is the default
// one and passes.
QString kaoShiPaiLieProblem(const QString &layout);
