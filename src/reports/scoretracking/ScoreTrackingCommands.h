#pragma once

// "双次成绩跟踪表" and "多次成绩跟踪表" in the command registry.
void registerScoreTrackingCommands();
