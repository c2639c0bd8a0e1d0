#pragma once

// The menu items of the overview: mnu_JiaoXueZhiLiang (its toolbar button
// too) and mnu_JiaoXueZhiLiangEX open the two dialogs on the main window's
// exam, with their captions, titles and report kind 1.
void registerQualityCommands();
