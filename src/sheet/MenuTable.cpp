/*
 * Holds the main window's menus, pop-up menus and toolbar as plain data and answers questions
 * about them by item name. Small builder functions make the items, one function makes each menu,
 * and buildMenus joins them in order; the result is built on first use and shared for the rest of
 * the run. Items refer to each other by name: runs names the item whose command is used instead of
 * an own one, and toolbar buttons point at menu items the same way. A renamed item must therefore
 * be changed in the runs texts, in the toolbar and in actingItems too.
 */
#include "MenuTable.h"

namespace {

// The optional texts are positional, so an item that has runs but no key or right must pass empty
// texts for those before it. right and runs are independent: 删除科目 carries its own right *12* while
// it runs mnu_AddSubject, whose right is *11*.
MenuItemDef item(const char *name, const char *caption, const char *key = "", const char *right = "",
                  const char *runs = "")
{
    MenuItemDef i;
    // fromUtf8 is needed for the Chinese captions, which a Latin-1 conversion would garble.
    i.name = QString::fromUtf8(name);
    i.caption = QString::fromUtf8(caption);
    i.key = QString::fromUtf8(key);
    i.right = QString::fromUtf8(right);
    i.runs = QString::fromUtf8(runs);
    return i;
}

// An item that exists but is never shown.
MenuItemDef hidden(const char *name, const char *caption, const char *right = "")
{
    // No key can be given here, so a hidden item has no shortcut text. It stays in the table all
    // the same: findMenuItem finds it, and dialogItems lists it unless another of its conditions
    // leaves it out.
    MenuItemDef i = item(name, caption, "", right);
    i.hidden = true;
    return i;
}

// An item that needs no database.
MenuItemDef needsNoDatabase(MenuItemDef i)
{
    // The flag is set on the passed copy and everything else is kept, so this can wrap a full
    // item: 数据恢复 keeps its right *49* and its runs text mnu_Backup.
    i.withoutDatabase = true;
    return i;
}

// A default item with none of its texts set. The lookups below skip separators through
// isSeparator.
MenuItemDef separator()
{
    return {};
}

// Goes with a group of hidden items, so that their dividing line is hidden with them: in 文件 one
// visible separator is left between 另存文件 and 退出系统.
MenuItemDef hiddenSeparator()
{
    MenuItemDef i;
    i.hidden = true;
    return i;
}

// popup is left false for the menus of the bar and passed as true by the two pop-up menus at the
// end.
MenuDef menu(const char *name, const char *caption, QVector<MenuItemDef> items, bool popup = false)
{
    return {QString::fromUtf8(name), QString::fromUtf8(caption), popup, std::move(items)};
}

// A new database or another, and leaving.
MenuDef fileMenu()
{
    // 另存文件 is not wrapped in needsNoDatabase, unlike 新建文件, 打开文件 and 退出系统, as it has nothing to
    // save until a database is open.
    return menu("mnu_file", "文件(&F)",
                {needsNoDatabase(item("mnu_new", "新建文件", "Ctrl+N", "*0*")),
                 needsNoDatabase(item("mnu_open", "打开文件", "Ctrl+O", "*1*")),
                 item("mnu_Save", "另存文件", "Ctrl+S", "*2*"),
                 hiddenSeparator(),
                 hidden("mnu_output", "导出mdb"),
                 hidden("mnu_input", "导入mdb"),
                 separator(),
                 needsNoDatabase(item("mnu_logoff", "退出系统", "Ctrl+Q"))});
}

// The lists of students and teachers.
MenuDef namesMenu()
{
    return menu("mnu_Names", "名单(&M)",
                {item("mnu_StName", "学生信息名单", "", "*3*"),
                 item("mnu_tename", "科任教师名单", "", "*4*"),
                 separator(),
                 item("mnu_ExcelStsDataFormat", "Excel学生信息格式")});
}

// Editing the sheet: finding, copying, filling, subjects, fields, order and deleting.
MenuDef editMenu()
{
    // Two items borrow a command here: 删除科目 runs mnu_AddSubject and 显示字段 runs mnu_HideFields, each
    // under a right of its own. 复制数据 and 粘贴数据 share the right *7*. The hidden mnu_CopyAll and
    // mnu_PasteAll stand in actingItems, but mnu_DimSubs does not, so dialogItems still lists it.
    return menu("mnu_edit", "编辑(&E)",
                {item("mnu_FindandReplace", "查找替换", "Ctrl+F", "*5*"),
                 item("mnu_SoundCheck", "语音校对", "", "*6*"),
                 separator(),
                 item("mnu_Copy", "复制数据", "Ctrl+C", "*7*"),
                 item("mnu_Paste", "粘贴数据", "Ctrl+P", "*7*"),
                 hiddenSeparator(),
                 hidden("mnu_CopyAll", "复制所有数据"),
                 hidden("mnu_PasteAll", "粘贴所有数据"),
                 separator(),
                 item("mnu_autoApplend", "自动填充", "", "*8*"),
                 item("mnu_UpApplend", "向上填充", "", "*9*"),
                 item("mnu_DownApplend", "向下填充", "", "*10*"),
                 separator(),
                 item("mnu_AddSubject", "增加科目", "", "*11*"),
                 item("mnu_DelSubs", "删除科目", "", "*12*", "mnu_AddSubject"),
                 hidden("mnu_DimSubs", "定义科目"),
                 separator(),
                 item("mnu_HideFields", "隐藏字段", "", "*13*"),
                 item("mnu_DisPlayFlds", "显示字段", "", "*14*", "mnu_HideFields"),
                 item("mnu_locked", "解锁字段", "", "*15*"),
                 separator(),
                 item("mnu_MShengxu", "升序排列", "", "*16*"),
                 item("mnu_MJiangxu", "降序排列", "", "*17*"),
                 separator(),
                 item("mnu_Refresh", "刷新班级", "F5", "*18*"),
                 separator(),
                 item("mnu_DelRecord", "删除记录", "", "*19*"),
                 item("mnu_DelCls", "删除班级", "", "*20*"),
                 item("mnu_DelScoreTest", "删除考试成绩", "", "*21*")});
}

// Entering, importing and exporting scores, and the blank score files.
MenuDef scoresMenu()
{
    // The score entry items share the right *22* and the visible Excel imports *23*, so a change
    // to either text must be made at all of them. 重新生成成绩 and mnu_ScoreInputByKSEX run other items
    // of this menu, which keeps them out of dialogItems. Names that differ only in their ending,
    // such as mnu_BlankExcel and mnu_BlankExcelAB, are separate items.
    return menu("mnu_Scores", "成绩(&N)",
                {item("mnu_Scoresinput", "通用成绩录入", "Ctrl+I", "*22*"),
                 item("mnu_ABScoresinput", "AB卷成绩录入", "", "*22*"),
                 separator(),
                 item("mnu_RegenScores", "重新生成成绩", "", "*22*", "mnu_Scoresinput"),
                 separator(),
                 item("mnu_ScoreInputByKS", "按考室成绩录入", "", "*22*"),
                 item("mnu_ScoreInputByKSEX", "按考室导入导出Excel成绩", "", "*22*", "mnu_ScoreInputByKS"),
                 separator(),
                 item("mnu_GeneralS", "通用分班成绩录入", "", "*22*"),
                 item("mnu_WenliS", "文理分班成绩录入", "", "*22*"),
                 separator(),
                 item("mnu_importFromExcel", "导入Excel成绩", "", "*23*"),
                 item("mnu_OutPortExcell", "导出Excel成绩", "", "*24*"),
                 separator(),
                 item("mnu_importFromExcelAB", "导入Excel成绩(AB卷)", "", "*23*"),
                 item("mnu_OutPortExcellAB", "导出Excel成绩(AB卷)"),
                 hiddenSeparator(),
                 hidden("mnu_importFromAccess", "导入mdb数据"),
                 hidden("mnu_outPortAccess", "导出mdb数据"),
                 separator(),
                 item("mnu_TwoNjExcelScore", "导入Excel成绩(双年级考室合编)", "", "*23*"),
                 separator(),
                 item("mnu_BlankExcel", "空白Excel成绩文件(不含学生信息)"),
                 item("mnu_blankExcelwithSts", "空白Excel成绩文件(包含学生信息)", "", "*24*"),
                 separator(),
                 item("mnu_BlankExcelAB", "空白Excel成绩文件AB卷(不含学生信息)"),
                 item("mnu_blankExcelwithStsAB", "空白Excel成绩文件AB卷(含学生信息)"),
                 separator(),
                 item("mnu_ExcelScoreDataFormat", "Excel成绩文件格式"),
                 item("mnu_ExcelScoreDataFormatAB", "Excel成绩文件格式(AB卷)"),
                 item("mnu_ExcelScoreDataFormatDNJ", "双年级考场合并Excel成绩文件格式")});
}

// The score detail sheets.
MenuDef scoreDetailMenu()
{
    // Related sheets share a right, as the two tracking sheets do with *27*. No item here has a
    // runs text, so dialogItems lists them all except the hidden mnu_blankABScore, which stands in
    // actingItems.
    return menu("mnu_ScoreDetail", "成绩明细表(&B)",
                {item("mnu_ScoresRpt", "成绩明细一览表", "", "*25*"),
                 item("mnu_YanShiAndStandardScore", "成绩明细(含标准分)", "", "*25*"),
                 separator(),
                 item("mnu_ABCDScoreDetail", "ABCD成绩详细表", "", "*26*"),
                 item("mnu_ABCDScore", "ABCD成绩简明表", "", "*26*"),
                 separator(),
                 item("mnu_TwoTestGenZong", "双次成绩跟踪表", "", "*27*"),
                 item("mnu_MoreTestgenZong", "多次成绩跟踪表", "", "*27*"),
                 separator(),
                 item("mnu_BlankScore", "空白学生成绩表"),
                 hidden("mnu_blankABScore", "空白AB卷成绩表"),
                 separator(),
                 item("mnu_SinSub", "单科分数段细化表", "", "*28*"),
                 separator(),
                 item("mnu_SinScoreBaoSong", "单次成绩报送单", "", "*29*"),
                 item("mnu_MoreScoreBaoSong", "多次成绩报送单", "", "*29*"),
                 separator(),
                 item("mnu_Score", "自定义复杂成绩单"),
                 item("mnu_Genzhong", "自定义复杂跟踪表"),
                 item("mnu_PJF", "自定义平均分排名表")});
}

// The summary reports.
MenuDef summaryMenu()
{
    // Each report here has its own command and none is in actingItems, so a report added to this
    // menu is listed by dialogItems without further steps. mnu_JiaoXueZhiLiang is also named by
    // the toolbar's print button.
    return menu("mnu_reportsall", "综合报表(&P)",
                {item("mnu_ZongFenQianN", "总分前N名分布表(自定义)", "", "*30*"),
                 item("mnu_ZongFenFenbu", "总分分布及各班前N名一览表", "", "*31*"),
                 item("mnu_SubAndCls", "各班各科分数段人数分布表", "", "*32*"),
                 separator(),
                 item("mnu_JiaoXueZhiLiang", "教学质量一览表(交叉统计)①", "", "*33*"),
                 item("mnu_JiaoXueZhiLiangEX", "教学质量一览表(分段统计)②"),
                 separator(),
                 item("mnu_JiaoXueZhiLiangGenZong", "教学质量跟踪表(交叉统计)①", "", "*34*"),
                 item("mnu_JiaoXueZhiLiangGenZongEX", "教学质量跟踪表(分段统计)②", "", "*34*"),
                 separator(),
                 item("mnu_ShongjiaoBiao", "送交上级部门统计表", "", "*35*"),
                 separator(),
                 item("mnu_ClsMasterZhiliang", "班主任工作质量评估", "", "*36*"),
                 item("mnu_TeJiaoXue", "教师教学质量评价表", "", "*37*"),
                 separator(),
                 item("mnu_LiangDuanFenBu", "各科两端人数分布表", "", "*38*"),
                 item("mnu_ZongPingScore", "各类型成绩总评表", "", "*39*"),
                 separator(),
                 item("mnu_ZongFenMingci", "各班总分名次明细表", "", "*40*"),
                 item("mnu_DankeMingci", "各班单科名次明细表", "", "*41*")});
}

// Dividing students into classes.
MenuDef divisionMenu()
{
    return menu("mnu_dividingCls", "分班(&D)",
                {item("mnu_generalDiC", "通用分班", "", "*42*"),
                 item("mnu_ShengjiDic", "升级分班", "", "*43*"),
                 item("mnu_WenliDic", "文理分班", "", "*44*"),
                 separator(),
                 item("mnu_StsMingdan", "分班学生花名册", "", "*45*"),
                 item("mnu_DicstsFenbu", "分班人数分布表", "", "*45*")});
}

// Exam rooms and their printouts.
MenuDef examMenu()
{
    // The visible items share the one right *46*. The hidden mnu_JianKaoAnPai has no runs text,
    // and only its place in actingItems keeps it out of dialogItems.
    return menu("mnu_TestAdminstrator", "考试管理(&A)",
                {item("mnu_TestCanShuAndZhuoYi", "考场参数...", "", "*46*"),
                 separator(),
                 item("mnu_KaoShiBianPai", "考场编排...", "", "*46*"),
                 hidden("mnu_JianKaoAnPai", "监考安排..."),
                 separator(),
                 item("mnu_KaoShiAnPaiBiaoByCls", "考场安排表(按班级分页)", "", "*46*"),
                 item("mnu_KaoShiAnPaiBiaoByKS", "考场安排表(按考室分页①)", "", "*46*"),
                 item("mnu_KaoShiAnPaiBiaoByKSex", "考场安排表(按考室分页②)", "", "*46*"),
                 item("mnu_KaoShiAnPaiByZuomian", "考场安排表(按桌面排列)", "", "*46*"),
                 separator(),
                 item("mnu_ZhuomianTietiao", "考场桌面贴条①", "", "*46*"),
                 item("mnu_ZhuomianTietiaoex", "考场桌面贴条②", "", "*46*"),
                 separator(),
                 item("mnu_PrintMenQian", "打印考场门签", "", "*46*"),
                 item("mnu_PrintKaoShiZheng", "打印考试证表(按班级)", "", "*46*"),
                 separator(),
                 item("mnu_KaoShiBlankScore", "含有学生信息考试成绩空表(按考室)", "", "*46*"),
                 item("mnu_BlankExcelScore", "含有学生信息Excel成绩空表(按考室)", "", "*46*")});
}

// The system: settings, skins, backup and conversions.
MenuDef systemMenu()
{
    // 数据恢复 runs mnu_Backup but differs from it in two ways: it has its own right, *49* instead of
    // *48*, and it needs no database. mnu_up stands in actingItems, so it is not listed among the
    // dialogs.
    return menu("Mnu_syssetting", "系统(&S)",
                {item("mnu_SysSet", "系统参数", "", "*47*"),
                 needsNoDatabase(item("mnu_Skn", "界面皮肤")),
                 separator(),
                 item("mnu_Backup", "数据备份", "", "*48*"),
                 needsNoDatabase(item("mnu_Restore", "数据恢复", "", "*49*", "mnu_Backup")),
                 item("mnu_up", "升级数据库"),
                 separator(),
                 item("mnu_ScoreCal", "成绩换算", "", "*50*"),
                 item("mnu_ZHCal", "综合科换算", "", "*50*")});
}

// Help and the website.
MenuDef helpMenu()
{
    // The whole menu works without a database. 关于版本 is the one item that dialogItems takes from
    // it, since the others are in actingItems; 报告错误 also runs mnu_liuyan.
    return menu("mnu_Help", "帮助(&H)",
                {needsNoDatabase(item("mnu_HelpNet", "帮助文件")),
                 needsNoDatabase(item("mnu_Web", "访问网站")),
                 separator(),
                 needsNoDatabase(item("mnu_About", "关于版本")),
                 separator(),
                 needsNoDatabase(item("mnu_liuyan", "有奖调查")),
                 needsNoDatabase(item("mnu_ReportErr", "报告错误", "", "", "mnu_liuyan"))});
}

// The sheet's pop-up menus, whose items check the right of the item whose
// command they run.
MenuDef sheetPopup()
{
    // The names differ from those of the menu bar because findMenuItem gives the first match, and
    // the bar's menus come first. Each item leaves its key empty and names its counterpart in
    // runs, so none of them reaches dialogItems.
    return menu("Pop_menu", "快捷菜单",
                {item("mnu_kCopy", "复制数据", "", "*7*", "mnu_Copy"),
                 item("mnu_kPaste", "粘贴数据", "", "*7*", "mnu_Paste"),
                 separator(),
                 item("mnu_kDeleRecord", "删除记录", "", "*19*", "mnu_DelRecord"),
                 item("mnu_DelScoreT", "删除考试", "", "*21*", "mnu_DelScoreTest"),
                 separator(),
                 item("mnu_Refreshcls", "刷新班级", "", "*18*", "mnu_Refresh")},
                true);
}

MenuDef sheetPopupEx()
{
    // Four items have no runs text. mnu_lockFlds, mnu_UnlockFlds and mnu_DelSub are kept out of
    // dialogItems by actingItems; kHideFields is in neither list of exceptions, so dialogItems
    // gives it and windowItems takes it out again.
    return menu("Pop_menuex", "快捷菜单ex",
                {item("mnu_Shengxu", "升序排列", "", "*16*", "mnu_MShengxu"),
                 item("mnu_Jiangxu", "降序排列", "", "*17*", "mnu_MJiangxu"),
                 separator(),
                 item("kHideFields", "隐藏字段", "", "*13*"),
                 item("mnu_KdisplayFields", "显示字段", "", "*14*", "mnu_HideFields"),
                 separator(),
                 item("mnu_lockFlds", "锁定字段", "", "*15*"),
                 item("mnu_UnlockFlds", "解锁字段", "", "*15*"),
                 separator(),
                 item("mnu_AddSubs", "增加科目", "", "*11*", "mnu_AddSubject"),
                 item("mnu_DelSub", "删除科目", "", "*12*")},
                true);
}

// The order here is also the search order of findMenuItem and the order of the names from
// dialogItems. The pop-up menus stand last, after the menus of the bar.
QVector<MenuDef> buildMenus()
{
    return {fileMenu(),     namesMenu(),  editMenu(),   scoresMenu(), scoreDetailMenu(), summaryMenu(),
            divisionMenu(), examMenu(),   systemMenu(), helpMenu(),   sheetPopup(),      sheetPopupEx()};
}

} // namespace

// Built at the first call and never changed afterwards, so the reference, and the item pointers
// that findMenuItem takes from it, stay valid for the rest of the run.
const QVector<MenuDef> &mainMenus()
{
    static const QVector<MenuDef> menus = buildMenus();
    return menus;
}

// Each runs text is the name of an item in the menus above, except for toolHX, which has none.
// Some buttons have an empty key, so a key does not identify every button.
const QVector<ToolButtonDef> &toolbarButtons()
{
    static const QVector<ToolButtonDef> buttons = [] {
        // The image number is written out for each button and is not its position: del is the
        // eighth button but has image 9.
        const auto b = [](const char *key, const char *tip, int image, const char *runs) {
            return ToolButtonDef{QString::fromUtf8(key), QString::fromUtf8(tip), image, QString::fromUtf8(runs)};
        };
        return QVector<ToolButtonDef>{
            b("toolNew", "新建数据库", 1, "mnu_new"),
            b("toolOpen", "打开数据库", 2, "mnu_open"),
            b("toolSave", "保存数据库", 3, "mnu_Save"),
            b("toolcopy", "复制选定区域", 4, "mnu_Copy"),
            b("mnu_Paste", "粘贴选定区域", 5, "mnu_Paste"),
            b("toolprintJXZL", "打印教学质量一览表", 6, "mnu_JiaoXueZhiLiang"),
            b("toolHX", "改变回车时光标跳转的方向", 7, ""),
            b("del", "删除当前记录", 9, "mnu_DelRecord"),
            b("", "语音校对", 10, "mnu_SoundCheck"),
            b("", "生成成绩记录", 11, "mnu_Scoresinput"),
            b("", "查找", 12, "mnu_FindandReplace"),
        };
    }();
    return buttons;
}

// Matches the whole name without regard to case, so mnu_DelSub does not give mnu_DelSubs. Only
// items are searched: the name of a menu itself, such as mnu_file, gives null, as an unknown name
// does. The caller gets a pointer into the shared table and must not delete it.
const MenuItemDef *findMenuItem(const QString &name)
{
    for (const MenuDef &m : mainMenus())
        for (const MenuItemDef &i : m.items)
            if (!i.isSeparator() && i.name.compare(name, Qt::CaseInsensitive) == 0)
                return &i;
    return nullptr;
}

// The items without a runs text that must not count as dialogs have to be named here; dialogItems
// takes any other item for one. Some names, such as mnu_kCopy, have a runs text as well and would
// be left out by that alone.
const QStringList &actingItems()
{
    // The literals join into one text, so each line must end in a space; without it the last name
    // of a line and the first of the next would become one. The space after the very last name
    // leaves an empty part, which SkipEmptyParts drops.
    static const QStringList items =
        QStringLiteral("mnu_logoff mnu_new mnu_open mnu_Restore mnu_Backup mnu_up mnu_Save mnu_output mnu_input "
                       "mnu_Paste mnu_PasteAll mnu_kPaste mnu_DelRecord mnu_kDeleRecord mnu_DelCls "
                       "mnu_DelScoreTest mnu_DelScoreT mnu_RegenScores mnu_AddSubject mnu_AddSubs mnu_DelSubs "
                       "mnu_DelSub mnu_UpApplend mnu_DownApplend mnu_Web mnu_HelpNet mnu_liuyan mnu_ReportErr "
                       "mnu_Copy mnu_CopyAll mnu_kCopy mnu_MShengxu mnu_MJiangxu mnu_Shengxu mnu_Jiangxu "
                       "mnu_Refresh mnu_Refreshcls mnu_SoundCheck mnu_lockFlds mnu_UnlockFlds "
                       "mnu_importFromExcel mnu_importFromExcelAB mnu_TwoNjExcelScore mnu_importFromAccess "
                       "mnu_outPortAccess mnu_Scoresinput mnu_GeneralS mnu_WenliS mnu_BlankExcel "
                       "mnu_BlankExcelAB mnu_blankABScore mnu_JianKaoAnPai ")
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return items;
}

// Works by exclusion: an item is listed when it is no separator, has no runs text and is not in
// actingItems. mnu_StName passes; mnu_DelSubs fails because it runs mnu_AddSubject, and mnu_new
// because it is an acting item. Hidden items are not filtered out. Names come in menu order, each
// once whatever its case.
QStringList dialogItems()
{
    QStringList out;
    for (const MenuDef &menu : mainMenus())
        for (const MenuItemDef &item : menu.items)
            if (!item.isSeparator() && item.runs.isEmpty() && !actingItems().contains(item.name, Qt::CaseInsensitive)
                && !out.contains(item.name, Qt::CaseInsensitive))
                out << item.name;
    return out;
}

QStringList windowItems()
{
    QStringList out = dialogItems();
    // removeAll compares with case, so this spelling must stay the same as in sheetPopupEx. It
    // changes only the copy that dialogItems returned.
    out.removeAll(QStringLiteral("kHideFields"));
    return out;
}
