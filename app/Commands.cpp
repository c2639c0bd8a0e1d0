#include "Commands.h"

#include "division/DivisionCommands.h"
#include "entry/EntryCommands.h"
#include "examrooms/ExamRoomCommands.h"
#include "reports/scoredetail/ScoreDetailCommands.h"
#include "exchange/ExchangeCommands.h"
#include "reports/scorebands/frmZongFenRpt.h"
#include "reports/division/frmDicStsZFFenBuRpt.h"
#include "exchange/ExportCommands.h"
#include "reports/quality/QualityCommands.h"
#include "reports/quality_docs/OverviewDocument.h"
#include "reports/ranking/RankingCommands.h"
#include "reports/letters/LetterCommands.h"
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
    registerExportCommands();
    registerExamRoomCommands();
    registerDivisionCommands();
    registerScoreDetailCommands();
    registerScoreBandCommands();
    registerQualityCommands();
    installOverviewDocumentWriters();
    registerDivisionReportCommands();
    registerRankingCommands();
    registerLetterCommands();
}
