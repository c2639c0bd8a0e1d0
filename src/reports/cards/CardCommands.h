#pragma once

// Registers 空白学生成绩表, 单次成绩报送单 and 多次成绩报送单.
void registerCardCommands();
