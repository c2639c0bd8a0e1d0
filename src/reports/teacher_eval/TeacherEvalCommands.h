#pragma once

// Opens the teacher evaluation dialog for the main window's exam:
// mnu_TeJiaoXue.
void registerTeacherEvalCommands();
