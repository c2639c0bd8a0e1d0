#pragma once

// Registers the menu commands of every subsystem in the command registry.
void registerAllCommands();
