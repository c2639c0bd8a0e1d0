#pragma once

// Registers the score detail reports' menu command and installs the class
// top-X dialog for every report dialog's "定义".
void registerScoreDetailCommands();

