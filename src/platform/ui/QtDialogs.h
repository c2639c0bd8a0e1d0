#pragma once

// Installs the Qt message boxes, input box and file dialogs behind msgBox,
// inputBox and fileDialog, and the window system's clipboard.
void installQtUi();

// The folder, font and colour dialogs and the desktop's opener behind
// folderDialog, fontDialog, colorDialog, showFileToUser and showPageToUser;
// installQtUi calls it.
void installQtChoosers();
