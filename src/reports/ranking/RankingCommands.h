#pragma once

// Opens the ranking dialogs for the main window's exam: mnu_ZongFenQianN,
// mnu_LiangDuanFenBu, mnu_ZongFenMingci, mnu_DankeMingci.
void registerRankingCommands();
