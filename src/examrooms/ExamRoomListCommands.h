#pragma once

// The exam-room lists of the menu "考试管理(&A)".
void registerExamRoomListCommands();
