/*
 * Runs checkLayers on the program's own source folder, where a single message fails the test, and
 * then on small trees written to disk, one temporary folder for each. A row of the table holds a
 * tree's paths and contents together with the exact list of messages it must give. An empty list
 * therefore checks that permitted includes stay unreported, as much as a filled one checks that a
 * breach is found.
 */
#include "LayerCheck.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <map>

TEST(Layering, TheSourceTreeIncludesOnlyDownwards)
{
    // The macro must expand to a string literal, since it is joined to "/src" while compiling.
    const QStringList problems = checkLayers(QStringLiteral(TALLYRA_SOURCE_DIR "/src"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// Small trees that show what the check catches and what it lets pass.
TEST(Layering, SmallTrees)
{
    struct Case {
        const char *what;
        // The keys compare by address, not by text, so the order of writing is not fixed. It does
        // not matter, because checkLayers sorts the paths it finds.
        std::map<const char *, const char *> files; // path -> content
        // Compared in order: messages follow the sorted paths, with circles last. "Stray.cpp"
        // comes before "reprots/Totals.cpp" because capitals sort before small letters.
        QStringList expected;
    };
    // The levels come from layerLevel. For example, examrooms is 10 and reports/cards is 11, so
    // that include points upwards, while reports/roomlists may include reports/cards because both
    // are 11.
    const Case cases[] = {
        {"a platform layer reaching up into a subsystem",
         {{"core/Totals.h", ""}, {"platform/db/Database.cpp", "#include <QString>\n#include \"core/Totals.h\"\n"}},
         {u("platform/db/Database.cpp:2 includes core/Totals.h: platform/db is below core")}},
        {"the main window including a later subsystem's dialog",
         {{"exchange/frmImportExcel.h", ""}, {"sheet/frmmain.cpp", "  #  include \"exchange/frmImportExcel.h\"\n"}},
         {u("sheet/frmmain.cpp:1 includes exchange/frmImportExcel.h: sheet is below exchange")}},
        {"a relative path upwards is the same include",
         {{"core/Totals.h", ""}, {"db/Globals.cpp", "#include \"../core/Totals.h\"\n"}},
         {u("db/Globals.cpp:1 includes core/Totals.h: db is below core")}},
        {"downwards, beside, commented out, and names outside the tree pass",
         {{"sheet/frmmain.h", ""},
          {"platform/db/Database.h", ""},
          {"exchange/ExchangeError.h", ""},
          {"core/Totals.h", ""},
          {"exchange/frmImportExcel.cpp",
           "#include \"ExchangeError.h\"\n#include \"sheet/frmmain.h\"\n#include <platform/db/Database.h>\n"
           "// #include \"core/Totals.h\"\n#include <QString>\n#include \"gtest/gtest.h\"\n"}},
         {}},
        {"division and exam rooms come before the report families",
         {{"examrooms/Arrangement.h", ""},
          {"reports/framework/ReportFrame.h", ""},
          {"reports/cards/Card.h", ""},
          {"reports/roomlists/RoomList.cpp", "#include \"examrooms/Arrangement.h\"\n#include \"reports/cards/Card.h\"\n"},
          {"division/Division.cpp", "#include \"reports/framework/ReportFrame.h\"\n"},
          {"examrooms/Arrangement.cpp", "#include \"reports/cards/Card.h\"\n"}},
         {u("examrooms/Arrangement.cpp:1 includes reports/cards/Card.h: examrooms is below reports/cards")}},
        {"layers of one level in a circle",
         {{"platform/grid/RecordsetModel.cpp", "#include \"platform/ui/Messages.h\"\n"},
          {"platform/ui/Messages.h", ""},
          {"platform/ui/Messages.cpp", "#include \"platform/grid/RecordsetModel.h\"\n"},
          {"platform/grid/RecordsetModel.h", ""}},
         {u("folders include one another: platform/grid -> platform/ui -> platform/grid")}},
        {"a folder with no place in the order",
         {{"reprots/Totals.cpp", ""}, {"Stray.cpp", ""}},
         {u("Stray.cpp: the folder (root) has no place in the layer order"),
          u("reprots/Totals.cpp: the folder reprots has no place in the layer order")}},
    };
    for (const Case &c : cases) {
        // A new folder for each case, so that no file of an earlier tree is found; it is removed
        // at the end of the round.
        QTemporaryDir root;
        for (const auto &[path, content] : c.files) {
            const QString file = root.filePath(u(path));
            // Makes platform/db for "platform/db/Database.cpp"; for "Stray.cpp" the folder is the
            // root itself, which mkpath accepts as already there.
            QDir().mkpath(QFileInfo(file).path());
            writeFile(file, QByteArray(content));
        }
        EXPECT_EQ(checkLayers(root.path()), c.expected) << c.what;
    }
}
