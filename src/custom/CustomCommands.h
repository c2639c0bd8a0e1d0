#pragma once

// The user-defined tables from the main window's menu: mnu_Score, mnu_PJF,
// mnu_Genzhong. No right is asked.
void registerCustomCommands();
