#pragma once

// The menu items "ABCD成绩简明表" and "ABCD成绩详细表".
void registerLetterCommands();
