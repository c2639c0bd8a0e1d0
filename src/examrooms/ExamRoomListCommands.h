#pragma once

// The exam-room lists and printouts of the menu "考试管理(&A)".
void registerExamRoomListCommands();
