#pragma once

// Registers the menu items of the two tracking dialogs.
void registerQualityTrackingCommands();
