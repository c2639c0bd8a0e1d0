#include "Commands.h"

#include "exchange/ExchangeCommands.h"
#include "roster/addOrDelSub.h"
#include "roster/frmDimSchool.h"
#include "sheet/frmmain.h"

void registerAllCommands()
{
    registerSheetCommands();
    registerRosterCommands();
    registerSubjectCommands();
    registerExchangeCommands();
}
