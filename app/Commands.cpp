/*
 * Runs the registration functions of the program's subsystems one after another, so that startup
 * needs a single call. Nothing is passed between them and no result comes back, which leaves an
 * exception as the only sign of failure that could reach the caller. The main function makes the
 * call once the application object and the Qt dialogs are set up, and before the login and the
 * main window run.
 */
#include "Commands.h"

#include "custom/CustomCommands.h"
#include "division/DivisionCommands.h"
#include "entry/EntryCommands.h"
#include "examrooms/ExamRoomCommands.h"
#include "examrooms/ExamRoomListCommands.h"
#include "reports/scoredetail/ScoreDetailCommands.h"
#include "exchange/ExchangeCommands.h"
#include "reports/scorebands/frmZongFenRpt.h"
#include "reports/division/frmDicStsZFFenBuRpt.h"
#include "exchange/ExportCommands.h"
#include "reports/quality/QualityCommands.h"
#include "reports/quality_docs/OverviewDocument.h"
#include "reports/qualitytracking/TrackingCommands.h"
#include "reports/ranking/RankingCommands.h"
#include "reports/cards/CardCommands.h"
#include "reports/letters/LetterCommands.h"
#include "reports/office/frmShangJiaoRpt.h"
#include "reports/teacher_eval/TeacherEvalCommands.h"
#include "reports/headteacher_eval/HeadTeacherEvalCommands.h"
#include "reports/scoretracking/ScoreTrackingCommands.h"
#include "roster/addOrDelSub.h"
#include "roster/frmDimSchool.h"
#include "sheet/frmmain.h"
#include "shell/ShellCommands.h"

// A subsystem left out here gets no call at startup, so a new one needs its header included above
// and its line in this list.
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
    registerExamRoomListCommands();
    registerDivisionCommands();
    registerScoreDetailCommands();
    registerScoreBandCommands();
    registerQualityCommands();
    installOverviewDocumentWriters();
    registerQualityTrackingCommands();
    registerDivisionReportCommands();
    registerRankingCommands();
    registerLetterCommands();
    registerCustomCommands();
    registerCardCommands();
    registerOfficeCommands();
    registerTeacherEvalCommands();
    registerHeadTeacherEvalCommands();
    registerScoreTrackingCommands();
}
