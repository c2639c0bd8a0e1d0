#pragma once

// The special entry windows and score tools in the command registry.
void registerEntryCommands();
