#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

namespace {

// Opens the database named by DBpath.Sys, or the demo database in the program
// folder, building a new one there when none exists yet.
QString openDatabase()
{
    QString path = QDir(gstrAppPath).filePath(QStringLiteral("示范数据库.mdb"));
    QFile pathFile(QDir(gstrAppPath).filePath(QStringLiteral("DBpath.Sys")));
    if (pathFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString line = QString::fromUtf8(pathFile.readLine()).trimmed();
        const int comma = line.lastIndexOf(QLatin1Char(','));
        const QString named = comma > 0 ? line.left(comma) : line;
        if (!named.isEmpty())
            path = named;
    }
    if (!QFileInfo::exists(path)) {
        CreateDB builder;
        builder.CreateDatabase(path, false, false, QString());
    }
    gDB.open(path, ScoreSchema::dbPassword());
    return path;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Set explicitly: the fallback font depends on the locale and can pick
    // Japanese glyph forms.
    app.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    initAppPath(QCoreApplication::applicationDirPath());

    QString text;
    try {
        text = QStringLiteral("当前数据库：%1").arg(QDir::toNativeSeparators(openDatabase()));
    } catch (const DbError &e) {
        text = QStringLiteral("无法打开数据库：%1").arg(e.message());
    }

    QMainWindow window;
    window.setWindowTitle(gstrTitle);
    auto *label = new QLabel(text, &window);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(24);
    window.setCentralWidget(label);
    window.resize(720, 360);
    window.show();

    // TALLYRA_GRAB=file.png saves a picture of the window and quits: a way to
    // look at the program on a machine without a screen.
    const QString grab = qEnvironmentVariable("TALLYRA_GRAB");
    if (!grab.isEmpty())
        QTimer::singleShot(300, &app, [&] {
            window.grab().save(grab);
            app.quit();
        });
    return app.exec();
}
