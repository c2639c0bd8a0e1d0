#pragma once

// Installs the Qt message boxes, input box and file dialogs behind msgBox,
// inputBox and fileDialog, and the window system's clipboard.
void installQtUi();
