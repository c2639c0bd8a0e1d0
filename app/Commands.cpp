#include "Commands.h"

#include "division/frmShengjiDic.h"
#include "entry/EntryCommands.h"
#include "examrooms/ExamRoomCommands.h"
#include "exchange/ExchangeCommands.h"
#include "reports/quality/QualityCommands.h"
#include "roster/addOrDelSub.h"
#include "roster/frmDimSchool.h"
#include "sheet/frmmain.h"
#include "shell/ShellCommands.h"

void registerAllCommands()
{
    registerShellCommands();
    registerSheetCommands();
    registerRosterCommands();
    registerSubjectCommands();
    registerEntryCommands();
    registerExchangeCommands();
    registerExamRoomCommands();
    registerDivisionCommands();
    registerQualityCommands();
}
