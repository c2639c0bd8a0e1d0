// Roll copies: backup, new roll, seats by ID, promotion, restore, TdicT.
#include "DicMol.h"
#include "DicRows.h"

#include "core/ExamKey.h"
#include "db/ColumnOwners.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QSet>

namespace dic {

QVariant orDefault(const TableDef &table, const QString &field, const QVariant &value)
{
    if (!value.isNull())
        return value;
    // A field name the table does not know gives Null, just as a field without a default does.
    const FieldDef *f = table.field(field);
    return f ? f->defaultValue : QVariant();
}

int copyRollRows(const QString &srcTable, const QString &dstTable, const QString &year, int gcode,
                 const QVariant &setYear, const QVariant &setGrade)
{
    // The target's fields drive the statement. Columns, expressions and bound values grow
    // together, so each mark in the select list meets its own value; the year and grade of the
    // WHERE are bound last because their marks come after.
    const TableDef dst = gDB.tableDef(dstTable);
    const TableDef src = gDB.tableDef(srcTable);
    QStringList cols, exprs;
    QVariantList params;
    for (const FieldDef &f : dst.fields) {
        const bool isYear = f.name.compare(QLatin1String("Year"), Qt::CaseInsensitive) == 0;
        const bool isGrade = f.name.compare(QLatin1String("Grade"), Qt::CaseInsensitive) == 0;
        // A null setYear or setGrade falls through to the branches below, which copy the source's
        // value. backupRoll passes neither, restoreXncn passes both.
        if (isYear && !setYear.isNull()) {
            exprs << QStringLiteral("?");
            params << setYear;
        } else if (isGrade && !setGrade.isNull()) {
            exprs << QStringLiteral("?");
            params << setGrade;
        } else if (!src.field(f.name) || f.type == FieldType::Counter) {
            // A field the source lacks cannot be selected, and a counter's number is not carried
            // over. Both stay out of the insert, so the target table fills them itself.
            continue;
        } else if (!f.defaultValue.isNull()) {
            exprs << QStringLiteral("COALESCE(%1,?)").arg(quoteName(f.name));
            params << f.defaultValue;
        } else {
            exprs << quoteName(f.name);
        }
        cols << quoteName(f.name);
    }
    params << year << gcode;
    // Rows keep their storage order, which matters later: when an ID occurs twice, copyDicToXncn
    // and copyNumById go by the row with the lowest rowid.
    gDB.exec(QStringLiteral("INSERT INTO %1(%2) SELECT %3 FROM %4 WHERE [Year]=? AND [Grade]=? ORDER BY rowid")
                 .arg(quoteName(dst.name), cols.join(QLatin1Char(',')), exprs.join(QLatin1Char(',')),
                      quoteName(src.name)),
             params);
    return gDB.changes();
}

// The order is fixed: the old backup goes first so that rows do not pile up, and the roll is
// emptied only after it has been copied. An empty roll leaves an empty backup. There is no
// transaction here; runDivision and shengjiXncn call it inside their own.
void backupRoll(const QString &year, int gcode)
{
    gDB.exec(QStringLiteral("DELETE FROM [backUptXNCN] WHERE [Year]=? AND [Grade]=?"), {year, gcode});
    copyRollRows(QStringLiteral("tXNCN"), QStringLiteral("backUptXNCN"), year, gcode, {}, {});
    gDB.exec(QStringLiteral("DELETE FROM [tXNCN] WHERE [Year]=? AND [Grade]=?"), {year, gcode});
}

int rowCount(const QString &table, const QString &year, int gcode)
{
    return gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE [Year]=? AND [Grade]=?").arg(quoteName(table)),
                      {year, gcode})
        .toInt();
}

} // namespace dic

// This text and that of dicTestt mark the division rows among the exams in tHSR. Stored rows are
// found by exact match, so changing either text would cut off the rows already stored.
QString dicXueqi()
{
    return QStringLiteral("上学期");
}

QString dicTestt()
{
    return QStringLiteral("分班成绩");
}

// When this holds, readRows keeps the stored rows and writeRows updates them by rowid. Otherwise
// the division rows are deleted and replaced by copies from the source exam.
bool dicSourceIsOwn(const QString &desYear, const QString &desGrade, const DicSource &source)
{
    return source.grade == desGrade && source.year == desYear && source.xueqi == dicXueqi()
           && source.testt == dicTestt();
}

// Finds the subjects whose scores a run would change, in either of two ways: scores copied in from
// the source exam, and scores lost with the division rows being replaced. A subject with nothing
// on either side is left out.
QStringList dicScoreSubjects(const QString &desYear, const QString &desGrade, const DicSource &source,
                             const QStringList &copied)
{
    // A run on its own rows updates only class, seat, First and the total, so no subject's scores
    // change.
    if (dicSourceIsOwn(desYear, desGrade, source))
        return {};
    QStringList subjects;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY rowid")))
        if (!r[0].toString().isEmpty() && !subjects.contains(r[0].toString(), Qt::CaseInsensitive))
            subjects << r[0].toString();
    // Copied subjects that tsubs does not list follow after those it does, so the result keeps the
    // order of tsubs first.
    for (const QString &s : copied)
        if (!subjects.contains(s, Qt::CaseInsensitive))
            subjects << s;
    QStringList columns;
    for (const FieldDef &f : gDB.columns(QStringLiteral("tHSR")))
        columns << f.name;
    // Subjects without a column in tHSR must be dropped here, since naming a missing column would
    // make the count query fail.
    const auto hasColumn = [&](const QString &c) { return columns.contains(c, Qt::CaseInsensitive); };

    // Which of the columns given hold something in the rows of one exam.
    const auto holding = [](const QStringList &cols, const QVariantList &exam) {
        QSet<QString> out;
        // Without columns the SELECT would have an empty list, which is not valid SQL.
        if (cols.isEmpty())
            return out;
        QStringList counts;
        for (const QString &c : cols)
            counts << QStringLiteral("COUNT(%1)").arg(quoteName(c));
        // COUNT of a column skips Nulls, and the single row returned has one count per column in
        // the order of cols. Counts of 0 and 12 for two columns put only the second in the set.
        const auto rows = gDB.rows(QStringLiteral("SELECT %1 FROM [tHSR] WHERE [Year]=? AND [Grade]=? AND [XueQi]=? "
                                                  "AND [TestT]=?")
                                       .arg(counts.join(QLatin1Char(','))),
                                   exam);
        for (int i = 0; i < cols.size(); ++i)
            if (!rows.empty() && rows.front().value(i).toLongLong() > 0)
                out.insert(cols[i].toLower());
        return out;
    };
    // The copy writes the copied subjects' own columns; the rows it
    // replaces go with every column of every subject.
    QStringList copiedCols, replacedCols;
    QHash<QString, QStringList> forms;
    for (const QString &s : subjects) {
        if (copied.contains(s, Qt::CaseInsensitive) && hasColumn(s))
            copiedCols << s;
        // A subject may own several columns in tHSR, and deleting a row loses them all. They are
        // kept under the subject so that the test below can go from column back to subject.
        for (const OwnedColumn &c : ColumnOwners::ofSubjectIn(QStringLiteral("tHSR"), s))
            if (hasColumn(c.column)) {
                replacedCols << c.column;
                forms[s] << c.column;
            }
    }
    const QSet<QString> written =
        holding(copiedCols, {source.year, getGcode(source.grade), source.xueqi, source.testt});
    const QSet<QString> removed = holding(replacedCols, {desYear, getGcode(desGrade), dicXueqi(), dicTestt()});
    QStringList out;
    for (const QString &s : subjects) {
        // The copy side is looked up by the subject itself, as its column bears the same name; the
        // removed side goes through the subject's own columns. Both sets hold lower-case names,
        // hence toLower on each lookup.
        bool held = written.contains(s.toLower());
        for (const QString &form : forms.value(s))
            held = held || removed.contains(form.toLower());
        if (held)
            out << s;
    }
    return out;
}

// Each name gets a plus in front, the first one too: 语文 and 数学 give "+语文+数学". An empty list gives
// an empty text.
QString dicSubjectText(const QStringList &subjects)
{
    QString s;
    for (const QString &sub : subjects)
        s += QLatin1Char('+') + sub;
    return s;
}

// Classes 1 and 2 give "+1班+2班". The order is the caller's; wenliOrder sorts its lists first.
QString dicClassText(const QVector<qint16> &classes)
{
    QString s;
    for (qint16 c : classes)
        s += QLatin1Char('+') + QString::number(c) + QStringLiteral("班");
    return s;
}

void swapClsLabels(const QString &year, const QString &grade, qint16 a, qint16 b)
{
    if (a == b)
        return;
    const int g = getGcode(grade);
    // Roll and division rows must change together, or a student would stand in different classes
    // in the two tables.
    Transaction t(gDB, Transaction::Join);
    // Each row is read with its old class, so one statement per table swaps.
    const QString swap = QStringLiteral("UPDATE %1 SET [cls]=CASE WHEN [cls]=? THEN ? ELSE ? END "
                                        "WHERE [Year]=? AND [Grade]=? AND [cls] IN (?,?)");
    // With a = 3 and b = 5, a row of class 3 gets 5 and the ELSE gives 3. The ELSE can only meet
    // class 5, because the WHERE admits no other class.
    gDB.exec(swap.arg(QStringLiteral("[tXNCN]")), {a, b, a, year, g, a, b});
    gDB.exec(swap.arg(QStringLiteral("[tHSR]")) + QStringLiteral(" AND [XueQi]=? AND [TestT]=?"),
             {a, b, a, year, g, a, b, dicXueqi(), dicTestt()});
    t.commit();
}

// Rebuilds the roll from the division rows, filling in from the backup what those rows do not
// hold. The backup must therefore be made beforehand, as runDivision does through backupRoll.
// Returns how many rows of the old roll were put back without a class.
int copyDicToXncn(const QString &year, const QString &grade, bool carryStreams)
{
    const int g = getGcode(grade);
    Transaction t(gDB, Transaction::Join);
    gDB.exec(QStringLiteral("DELETE FROM [tXNCN] WHERE [Year]=? AND [Grade]=?"), {year, g});

    // Fields that only the roll holds, from the backup by student ID.
    QStringList carried = {QStringLiteral("jisu"),     QStringLiteral("xpAddress"),  QStringLiteral("Stay"),
                           QStringLiteral("Index"),    QStringLiteral("StInDate"),   QStringLiteral("StBornDate"),
                           QStringLiteral("UPdateR"),  QStringLiteral("StJB")};
    // When set, the stream fields come from the old roll and the division rows' own values for
    // them are ignored. An arts/science run passes false, so its division rows decide.
    if (carryStreams)
        carried << QStringLiteral("LiKe") << QStringLiteral("bs");
    QStringList carriedSql;
    for (const QString &c : carried)
        carriedSql << quoteName(c);
    QHash<qint64, QVariantList> old;
    {
        Statement q(gDB, QStringLiteral("SELECT [ID],%1 FROM [backUptXNCN] WHERE [Year]=? AND [Grade]=? ORDER BY rowid")
                             .arg(carriedSql.join(QLatin1Char(','))));
        q.bindAll({year, g});
        while (q.step()) {
            // A row without an ID cannot be matched to a division row; it returns in the second
            // pass below. For a repeated ID the first row supplies the fields.
            if (q.isNull(0))
                continue;
            const qint64 id = qint64(q.number(0));
            if (old.contains(id))
                continue;
            QVariantList v;
            for (int i = 0; i < carried.size(); ++i)
                v << q.value(i + 1);
            old.insert(id, v);
        }
    }

    const QStringList own = {QStringLiteral("num"),   QStringLiteral("cls"),     QStringLiteral("stname"),
                             QStringLiteral("id"),    QStringLiteral("like"),    QStringLiteral("first"),
                             QStringLiteral("bs"),    QStringLiteral("benxiao"), QStringLiteral("stcode"),
                             QStringLiteral("bmh"),   QStringLiteral("zkh"),     QStringLiteral("stsex"),
                             QStringLiteral("stfrom")};
    QStringList ownSql;
    for (const QString &c : own)
        ownSql << quoteName(c);
    // Roll fields in one list: the row's own, then the carried (which win).
    QStringList fields = {QStringLiteral("Year"), QStringLiteral("Grade")};
    // Each column may appear once in the insert. The comparison ignores case because "like" here
    // and "LiKe" among the carried fields are the same column.
    for (const QString &c : own)
        if (!carried.contains(c, Qt::CaseInsensitive))
            fields << c;
    fields << carried;
    QStringList fieldSql, marks;
    for (const QString &f : fields) {
        fieldSql << quoteName(f);
        marks << QStringLiteral("?");
    }
    Statement ins(gDB, QStringLiteral("INSERT INTO [tXNCN](%1) VALUES (%2)")
                           .arg(fieldSql.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    QSet<qint64> dealtIds;
    Statement q(gDB, QStringLiteral("SELECT %1 FROM [tHSR] WHERE [Year]=? AND [Grade]=? AND [XueQi]=? AND [TestT]=? "
                                    "ORDER BY rowid")
                         .arg(ownSql.join(QLatin1Char(','))));
    q.bindAll({year, g, dicXueqi(), dicTestt()});
    const TableDef roll = gDB.tableDef(QStringLiteral("tXNCN"));
    while (q.step()) {
        QHash<QString, QVariant> v;
        // Lower-case keys let a carried field overwrite the row's own value under the same key.
        for (int i = 0; i < own.size(); ++i)
            v.insert(own[i].toLower(), q.value(i));
        const QVariant id = v.value(QStringLiteral("id"));
        // A division row without an ID, or with one the backup lacks, ends at constEnd. Its
        // carried fields then become Null and take the roll's defaults, the stream fields included
        // when they are carried.
        const auto it = id.isNull() ? old.constEnd() : old.constFind(id.toLongLong());
        if (!id.isNull())
            dealtIds.insert(id.toLongLong());
        for (int i = 0; i < carried.size(); ++i)
            v.insert(carried[i].toLower(), it != old.constEnd() ? it.value().at(i) : QVariant());
        QVariantList row = {year, g};
        // Starts at 2 because Year and Grade, the first two fields, are already in the row.
        for (int i = 2; i < fields.size(); ++i)
            row << dic::orDefault(roll, fields[i], v.value(fields[i].toLower()));
        ins.bindAll(row);
        ins.step();
        ins.reset();
    }

    // Students of the old roll whom the run did not reach stay, unplaced.
    int unreached = 0;
    {
        const TableDef &def = roll;
        QStringList cols;
        // Class and seat are left out of the insert, so they take whatever the table gives an
        // unset field. A counter is left out so that the roll numbers the row itself.
        for (const FieldDef &f : def.fields)
            if (f.name.compare(QLatin1String("Cls"), Qt::CaseInsensitive) != 0
                && f.name.compare(QLatin1String("Num"), Qt::CaseInsensitive) != 0 && f.type != FieldType::Counter)
                cols << f.name;
        QStringList colSql, marks2;
        for (const QString &c : cols) {
            colSql << quoteName(c);
            marks2 << QStringLiteral("?");
        }
        Statement back(gDB, QStringLiteral("SELECT %1 FROM [backUptXNCN] WHERE [Year]=? AND [Grade]=? ORDER BY rowid")
                                .arg(colSql.join(QLatin1Char(','))));
        back.bindAll({year, g});
        Statement put(gDB, QStringLiteral("INSERT INTO [tXNCN](%1) VALUES (%2)")
                               .arg(colSql.join(QLatin1Char(',')), marks2.join(QLatin1Char(','))));
        const int idAt = cols.indexOf(QStringLiteral("ID"));
        while (back.step()) {
            const QVariant id = back.value(idAt);
            // Every backup row of a dealt ID is dropped, repeats included. A row without an ID is
            // kept, as nothing shows that its student was dealt.
            if (!id.isNull() && dealtIds.contains(id.toLongLong()))
                continue;
            QVariantList row;
            for (int i = 0; i < cols.size(); ++i) {
                const QString &c = cols[i];
                if (c.compare(QLatin1String("Year"), Qt::CaseInsensitive) == 0)
                    row << year;
                else if (c.compare(QLatin1String("Grade"), Qt::CaseInsensitive) == 0)
                    row << g;
                else
                    row << dic::orDefault(roll, c, back.value(i));
            }
            put.bindAll(row);
            put.step();
            put.reset();
            ++unreached;
        }
    }
    t.commit();
    return unreached;
}

// Carries seat numbers from the division rows into the roll, matching by student ID and leaving
// the roll's class alone. An empty class list means every class. The result counts updates made,
// so two division rows with one ID count twice and the later seat stays.
int copyNumById(const QString &year, int gcode, const QVector<qint16> &classes)
{
    Transaction t(gDB, Transaction::Join);
    QHash<qint64, qint64> firstRow; // student ID -> first roll rowid
    {
        Statement q(gDB, QStringLiteral("SELECT rowid,[ID] FROM [tXNCN] WHERE [Year]=? AND [Grade]=? ORDER BY rowid"));
        q.bindAll({year, gcode});
        // Reading in rowid order makes the first row met the one with the lowest rowid, the same
        // row dicRenumberClasses picks with MIN(rowid). The two must agree, or the rights would be
        // checked against the wrong classes.
        while (q.step())
            if (!q.isNull(1) && !firstRow.contains(qint64(q.number(1))))
                firstRow.insert(qint64(q.number(1)), qint64(q.number(0)));
    }
    const QSet<qint16> ticked(classes.cbegin(), classes.cend());
    Statement q(gDB, QStringLiteral("SELECT [ID],[cls],[num] FROM [tHSR] WHERE [Year]=? AND [Grade]=? AND [XueQi]=? "
                                    "AND [TestT]=? ORDER BY rowid"));
    q.bindAll({year, gcode, dicXueqi(), dicTestt()});
    Statement up(gDB, QStringLiteral("UPDATE [tXNCN] SET [num]=? WHERE rowid=?"));
    int written = 0;
    while (q.step()) {
        // Without an ID there is no roll row to find, and without a seat the roll keeps the number
        // it has.
        if (q.isNull(0) || q.isNull(2))
            continue;
        // The class tested is that of the division row. A student's roll row is updated even if it
        // shows another class.
        if (!ticked.isEmpty() && (q.isNull(1) || !ticked.contains(qint16(q.number(1)))))
            continue;
        const auto it = firstRow.constFind(qint64(q.number(0)));
        if (it == firstRow.constEnd())
            continue;
        up.bindAll({q.value(2), it.value()});
        up.step();
        up.reset();
        ++written;
    }
    t.commit();
    return written;
}

void saveDicT(const QString &desYear, const QString &desGrade, const DicSource &source, const DicTLists &lists,
              bool wenli)
{
    const int g = getGcode(desGrade);
    Transaction t(gDB, Transaction::Join);
    // One record is kept for each target year and grade, so the former one goes before the new one
    // is stored.
    gDB.exec(QStringLiteral("DELETE FROM [TdicT] WHERE [DesYear]=? AND [DesGrade]=?"), {desYear, g});
    // Empty optional lists are stored as Null, as in a general run, which has no second subject
    // list and no stream classes. readDicT turns them back into empty texts.
    auto opt = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    gDB.exec(QStringLiteral("INSERT INTO [TdicT]([DesYear],[DesGrade],[SouYear],[SouGrade],[SouXueQi],[SouTestt],"
                            "[subs],[subsEX],[LikeClss],[WenkeClss],[DicT]) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
             {desYear, g, source.year, getGcode(source.grade), source.xueqi, source.testt, lists.subs, opt(lists.subsEx),
              opt(lists.likeClss), opt(lists.wenkeClss), wenli ? QStringLiteral("文理分班") : QStringLiteral("通用分班")});
    t.commit();
}

QString readDicT(const QString &desYear, const QString &desGrade, DicTLists &lists)
{
    // Cleared first, so a caller who gets an empty result for a missing record does not keep lists
    // from an earlier read.
    lists = {};
    const auto rows = gDB.rows(QStringLiteral("SELECT [subs],[subsEX],[LikeClss],[WenkeClss],[DicT] FROM [TdicT] "
                                              "WHERE [DesYear]=? AND [DesGrade]=? ORDER BY rowid LIMIT 1"),
                               {desYear, getGcode(desGrade)});
    if (rows.empty())
        return QString();
    const QVariantList &r = rows.front();
    lists.subs = r[0].toString();
    lists.subsEx = r[1].toString();
    lists.likeClss = r[2].toString();
    lists.wenkeClss = r[3].toString();
    return r[4].toString();
}

bool shengjiXncn(const QString &desYear, const QString &desGrade, const QString &souYear, const QString &souGrade)
{
    const int s = getGcode(souGrade);
    const int d = getGcode(desGrade);
    Transaction t(gDB, Transaction::Join);
    // Tested before anything is changed: without a source roll the target roll and its backup stay
    // as they were.
    if (dic::rowCount(QStringLiteral("tXNCN"), souYear, s) == 0)
        return false;
    // Grades are compared by code here, as the rows are stored, not by their text.
    const bool same = souYear == desYear && s == d;
    // An empty target roll is not backed up, since backupRoll would wipe the older backup and put
    // nothing in its place.
    if (dic::rowCount(QStringLiteral("tXNCN"), desYear, d) > 0)
        dic::backupRoll(desYear, d);
    // An empty year leaves the placeholder year, which the roll editors
    // clear away; an unknown grade keeps the source's, so that no row is left
    // without a grade where nobody can see it. A destination equal to the
    // source was just moved into its backup: its rows come from there, once.
    const QVariant yearTo = desYear.isEmpty() ? gDB.tableDef(QStringLiteral("tXNCN")).field(QStringLiteral("Year"))->defaultValue
                                              : QVariant(desYear);
    // Promoting between different rolls copies: the source rows stay under their own year and
    // grade. A null grade makes copyRollRows take the grade of the source row.
    dic::copyRollRows(same ? QStringLiteral("backUptXNCN") : QStringLiteral("tXNCN"), QStringLiteral("tXNCN"),
                      souYear, s, yearTo, d < 1 ? QVariant() : QVariant(d));
    t.commit();
    return true;
}

bool restoreXncn(const QString &year, const QString &grade, const QString &backupYear, const QString &backupGrade)
{
    const int g = getGcode(grade);
    const int b = getGcode(backupGrade);
    Transaction t(gDB, Transaction::Join);
    // Checked before the delete below, so a missing backup cannot cost the user the present roll.
    if (dic::rowCount(QStringLiteral("backUptXNCN"), backupYear, b) == 0)
        return false;
    gDB.exec(QStringLiteral("DELETE FROM [tXNCN] WHERE [Year]=? AND [Grade]=?"), {year, g});
    // The backup may belong to another year or grade, so both fields are rewritten to the
    // target's. The backup rows themselves stay and can be restored again.
    dic::copyRollRows(QStringLiteral("backUptXNCN"), QStringLiteral("tXNCN"), backupYear, b, year, g);
    t.commit();
    return true;
}
