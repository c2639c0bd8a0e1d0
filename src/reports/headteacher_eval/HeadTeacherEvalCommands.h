#pragma once

// Registers "班主任工作质量评估" (mnu_ClsMasterZhiliang): the evaluation
// dialog, a fresh one at every opening.
void registerHeadTeacherEvalCommands();
