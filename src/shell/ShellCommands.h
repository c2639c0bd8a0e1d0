#pragma once

// Registers mnu_Skn (the skins), mnu_About (the about box) and mnu_HelpNet
// (the help documents).
void registerShellCommands();
