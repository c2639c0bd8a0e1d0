#pragma once

// The room parameters and arrangement dialogs in the command registry.
void registerExamRoomCommands();
