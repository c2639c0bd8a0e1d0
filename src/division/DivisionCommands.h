#pragma once

// Registers the division's menu commands: 通用分班, 文理分班 and 升级分班.
void registerDivisionCommands();
