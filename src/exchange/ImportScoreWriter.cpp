#include "ImportScoreWriter.h"
#include "ImportNames.h"

#include "core/StudentNames.h"
#include "shell/WriteRights.h"

#include "core/References.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Schema.h"

#include <QSet>
#include <tuple>

namespace importrows {

namespace {

// The carried fields of a table, none where it has no such field.
CarriedFields carriedFieldsOf(const TableDef &def)
{
    CarriedFields out;
    for (int i = 0; i < kCarriedCount; ++i)
        if (const FieldDef *f = def.field(fieldName(kCarried + i)))
            out[size_t(i)] = *f;
    return out;
}


// What the sheet's row gives of the carried fields, into given; a blank cell
// gives none.
Mask givenFields(const ScoreSheetRow &r, Carried &given)
{
    Mask givenMask;
    const auto give = [&](int field, Value v) {
        given[size_t(field - kCarried)] = std::move(v);
        givenMask |= bit(field);
    };
    for (auto [field, text] :
         {std::pair{StCode, &r.stCode}, std::pair{Zkh, &r.zkh}, std::pair{StSex, &r.sex}, std::pair{Stfrom, &r.stfrom}})
        if (*text)
            give(field, Value::of(**text));
    for (auto [field, flag] : {std::pair{LiKe, &r.like}, std::pair{Benxiao, &r.ownSchool}})
        if (*flag)
            give(field, Value::of(qint64(**flag ? 1 : 0)));
    return givenMask;
}

// Whether a file's name is the roll row's stored name, in the one form
// every import compares names in.
bool restatesName(const RollRow &roll, const QString &name)
{
    const Value &stored = (*roll.stored)[size_t(StName)];
    return !stored.isNull() && sameStudentName(stored.variant().toString(), name);
}

} // namespace

ScoreWriter::ScoreWriter(const ImportLayout &layout, const Exam &exam, const ScoreSheet &sheet)
    : m_layout(layout), m_sheet(sheet), m_stu(QStringLiteral("tStu"), QString(), {QStringLiteral("StName")}),
      m_rollTable(QStringLiteral("tXNCN"), rowKeyOf(QStringLiteral("tXNCN")), fieldNames(sheet)),
      m_hsrTable(QStringLiteral("tHSR"), layout.writesHsr ? rowKeyOf(QStringLiteral("tHSR")) : QString(),
                 fieldNames(sheet)),
      m_absrTable(QStringLiteral("tABSR"), layout.writesAbsr ? rowKeyOf(QStringLiteral("tABSR")) : QString(),
                  fieldNames(sheet)),
      m_values(kFieldCount + sheet.columns.size())
{
    const TableDef roll = gDB.tableDef(QStringLiteral("tXNCN"));
    for (int i = 0; i < kCarriedCount; ++i)
        if (roll.field(fieldName(kCarried + i)))
            m_rollCarried.set(size_t(kCarried + i));
    for (const int field : {Jisu, XpAddress})
        if (roll.field(fieldName(field)))
            m_rollHas.set(size_t(field));
    // The fields the layout can write into the roll; the others are
    // not read.
    m_rollWritten = bit(ID) | bit(Year) | bits(Grade, Num) | bit(Zkh) | bit(StSex);
    for (const auto &[field, col] : {std::pair{StCode, layout.stCodeCol},
                                     {Stfrom, layout.fromCol},
                                     {LiKe, layout.streamCol},
                                     {Benxiao, layout.ownSchoolCol},
                                     {Jisu, layout.boardingCol},
                                     {XpAddress, layout.photoCol}})
        if (col > 0)
            m_rollWritten.set(size_t(field));
    if (layout.writesHsr)
        m_hsrCarried = carriedFieldsOf(gDB.tableDef(QStringLiteral("tHSR")));
    if (layout.writesAbsr)
        m_absrCarried = carriedFieldsOf(gDB.tableDef(QStringLiteral("tABSR")));
    // The grades of the rows: the exam's, or each row's own.
    QSet<qint64> grades;
    if (layout.gradePerRow()) {
        for (const ScoreSheetRow &r : sheet.rows)
            grades.insert(r.grade);
    } else {
        grades.insert(exam.gcode);
    }
    for (const qint64 grade : grades)
        load(exam, grade);
    for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
        if (sheet.columns[i].inHsr && layout.writesHsr)
            m_hsrSubjects |= bit(kFieldCount + int(i));
        if (sheet.columns[i].inAbsr && layout.writesAbsr)
            m_absrSubjects |= bit(kFieldCount + int(i));
    }
    m_year = exam.year;
    m_values[Year] = Value::of(exam.year);
    m_values[XueQi] = Value::of(exam.xueqi);
    m_values[TestT] = Value::of(exam.testt);
    m_examGrade = exam.gcode;
    // The student information file corrects names: a student whose name
    // also stands in rows outside the user's rights (his roll row of another
    // year, in another grade or class) keeps it, and the rest of his row is
    // written.
    if (layout.captions == CaptionMeaning::None) {
        QList<qint64> renamed;
        for (const ScoreSheetRow &r : sheet.rows) {
            const auto roll = m_roll.constFind(keyOf(exam.gcode, r.cls, r.num));
            if (roll != m_roll.cend() && roll->id > 0 && roll->stored && !r.name.isEmpty() && !restatesName(*roll, r.name)
                && sharedPlace(r).isEmpty())
                renamed << roll->id;
        }
        m_namesOutside = namesOutsideRights(renamed);
    }
    if (layout.captions == CaptionMeaning::Paper) {
        m_paperSums.emplace(exam, sheet);
        // The sums take a position beside the sheet's columns for each
        // subject whose own column the sheet lacks.
        QSet<QString> columns, sums;
        for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
            columns.insert(sheet.columns[i].subject.toLower());
            const QString subject = paperSubjectOf(sheet.columns[i].subject);
            if (subject.isEmpty())
                continue;
            sums.insert(subject.toLower());
            if (sheet.columns[i].inAbsr)
                m_papers.set(size_t(kFieldCount) + i);
        }
        if (sheet.columns.size() + size_t((sums - columns).size()) <= size_t(kMaxScoreColumns))
            m_absrTable.deferUpdates();
    }
}

QString ScoreWriter::sharedPlace(const ScoreSheetRow &r) const
{
    const qint64 grade = m_layout.gradePerRow() ? r.grade : m_examGrade;
    const qint64 key = keyOf(grade, r.cls, r.num);
    QString place = QStringLiteral("班级%1、编号%2").arg(r.cls).arg(r.num);
    if (m_layout.gradePerRow())
        place.prepend(QStringLiteral("年级%1、").arg(getGradeName(int(grade))));
    for (const auto &[shared, where] : {std::pair{&m_rollShared, QStringLiteral("花名册中")},
                                        std::pair{&m_hsrShared, QStringLiteral("成绩表中")},
                                        std::pair{&m_absrShared, QStringLiteral("AB卷成绩表中")}})
        if (QString why = sharedPlaceRefusal(place, where, shared->of(key)); !why.isEmpty())
            return why;
    return {};
}

bool ScoreWriter::write(const ScoreSheetRow &r, ImportResult &report)
{
    const qint64 grade = m_layout.gradePerRow() ? r.grade : m_examGrade;
    const qint64 key = keyOf(grade, r.cls, r.num);
    if (QString why = sharedPlace(r); !why.isEmpty()) {
        report.refused.push_back({r.row, 0, std::move(why)});
        return false;
    }
    m_values[Grade] = Value::of(grade);
    qint64 id = 0;
    const auto rollAt = m_roll.find(key);
    RollRow *roll = rollAt == m_roll.end() ? nullptr : &*rollAt;
    if (roll) {
        id = roll->id;
        if (id <= 0) {
            report.refused.push_back(
                {r.row, 0, QStringLiteral("花名册中%1班%2号的学生没有学生ID，无法导入").arg(r.cls).arg(r.num)});
            return false;
        }
    } else {
        id = m_stu.insert(bit(0), {Value::of(r.name)});
        ++report.studentsAdded;
    }

    Carried given;
    Mask givenMask = givenFields(r, given);
    // A score file finds its students by class and number and brings
    // scores: a student the roll holds keeps his name, codes and the rest
    // as the roll holds them now (a file made before a correction in the
    // student list would undo it). Only the student information file
    // writes the fields of a student who is there.
    const bool keepsRoster = roll && m_layout.captions != CaptionMeaning::None;
    if (keepsRoster) {
        given = {};
        givenMask = {};
    }
    m_values[ID] = Value::of(id);
    m_values[Cls] = Value::of(qint64(r.cls));
    // A file's class 0 finds the student without a class however his roll
    // row stores that (none, or 0): the row keeps it, and so do the score
    // rows the import adds for him.
    if (roll && roll->stored && r.cls < 1)
        if (const Value &stored = (*roll->stored)[size_t(Cls)];
            stored.isNull() || (stored.kind == Value::Int && stored.number < 1))
            m_values[Cls] = stored;
    m_values[Num] = Value::of(qint64(r.num));
    m_values[StName] = Value::of(r.name);
    if (keepsRoster && roll->stored && !(*roll->stored)[size_t(StName)].isNull()) {
        m_values[StName] = (*roll->stored)[size_t(StName)];
        // The scores go to the roll's student; a file row naming another is told.
        noteOtherName(report, m_layout, r, m_values[StName].text);
    }
    setCarried(given);
    // The student information file renames a listed student in the roll
    // and in his own record alike, or not at all. A name it restates in
    // another form keeps the form it is stored in.
    if (roll && !keepsRoster && roll->stored && !r.name.isEmpty() && restatesName(*roll, r.name))
        m_values[StName] = (*roll->stored)[size_t(StName)];
    if (roll && !keepsRoster && roll->stored && !r.name.isEmpty()
        && !(*roll->stored)[size_t(StName)].sameAs(m_values[StName])) {
        if (const auto outside = m_namesOutside.constFind(id); outside != m_namesOutside.cend()) {
            const Value &held = (*roll->stored)[size_t(StName)];
            m_values[StName] = held;
            report.skipped.push_back(
                {r.row, ScoreFile::kName,
                 QStringLiteral("姓名“%1”没有导入，仍是“%2”：")
                         .arg(shownStudentName(r.name), shownStudentName(held.variant().toString()))
                     + renameOutsideText(*outside)});
        } else {
            renameStudent(id, r.name);
        }
    }
    // A layout without a registration code gives none; a new score row
    // still takes the roll's.
    const std::optional<Carried> &student = writeRoll(roll, key, id, r, given, givenMask, keepsRoster).student;
    const Mask studentFields = keepsRoster ? Mask() : bit(StName) | givenMask;
    // The scores this row changes: only their subjects are summed again. A
    // score restated as it stands, or a blank cell over no score, is not
    // among them.
    const Mask scores = takeScores(r, grade, key, report);
    if (m_layout.writesHsr)
        writeScoreRow(m_hsrTable, m_hsr, m_hsrCarried, m_hsrRead, key, scores & m_hsrSubjects, given,
                      studentFields, student, nullptr);
    if (m_layout.writesAbsr) {
        // Beside the score rows, a two-paper row follows only the scores the
        // row changes: a file that restates them adds no two-paper row (the
        // two-paper window copies the score rows when it opens) and writes
        // none but to mend the fields that find it.
        const Mask paperScores = scores & m_absrSubjects;
        const bool follows = m_layout.writesHsr && !paperScores.any();
        if (!follows || m_absr.contains(key))
            writeScoreRow(m_absrTable, m_absr, m_absrCarried, m_absrRead, key, paperScores, given,
                          follows ? Mask() : studentFields, student, m_layout.writesHsr ? &m_hsr : nullptr);
    }
    if (m_paperSums)
        // The student as the sheet gives him goes on into the score row
        // with the sums; what the sheet leaves out is not the import's.
        m_paperRows[m_absr.value(key).rowid] |= scores | (keepsRoster ? Mask() : bits(StName, Num) | givenMask);
    return true;
}

RollRow &ScoreWriter::writeRoll(RollRow *roll, qint64 key, qint64 id, const ScoreSheetRow &r, const Carried &given,
                                Mask givenMask, bool keepsRoster)
{
    if (keepsRoster)
        return *roll; // found by the fields that find it: nothing to write
    Mask rollMask = bit(ID) | bit(Year) | bits(Grade, Num) | givenMask;
    if (r.boarding) {
        m_values[Jisu] = Value::of(qint64(*r.boarding ? 1 : 0));
        rollMask |= bit(Jisu);
    }
    if (r.photo) {
        m_values[XpAddress] = Value::of(*r.photo);
        rollMask |= bit(XpAddress);
    }
    // The student as the roll holds it after this row, for a new score
    // row: what the sheet leaves blank is what the roll had.
    if (roll) {
        if (!roll->holds(rollMask, m_values)) {
            m_rollTable.update(roll->rowid, rollMask, m_values);
            roll->wrote(rollMask, m_values);
        }
        if (roll->student)
            for (int i = 0; i < kCarriedCount; ++i)
                if (givenMask.test(size_t(kCarried + i)))
                    (*roll->student)[size_t(i)] = given[size_t(i)];
    } else {
        RollRow added{m_rollTable.insert(rollMask, m_values), id, {}, {}};
        // A new roll row holds the table's defaults besides what the
        // sheet gives: its score rows take them from there.
        if (lacksScoreRow(key))
            added.student = readRoll(added.rowid);
        roll = &*m_roll.emplace(key, std::move(added));
    }
    return *roll;
}

Mask ScoreWriter::takeScores(const ScoreSheetRow &r, qint64 grade, qint64 key, ImportResult &report)
{
    if (m_sheet.columns.empty())
        return {}; // the student information file
    const auto stored = [&](std::size_t i) { return storedScore(key, i); };
    // Papers are checked as the sums they make.
    if (m_paperSums) {
        std::vector<PaperCell> paperCells;
        const std::vector<std::optional<QString>> cells = m_paperSums->cells(r, report, paperCells);
        return takeScoreCells(
            cells, [](std::size_t, const QString &) { return false; }, stored, m_counts, m_values, &paperCells);
    }
    FullMarkCheck &marks = fullMarks(grade);
    return takeScoreCells(
        r.scores,
        [&](std::size_t i, const QString &score) { return marks.keeps(m_sheet.columns[i], score, r.row, report); },
        stored, m_counts, m_values);
}

void ScoreWriter::load(const Exam &exam, qint64 grade)
{
    loadScoreRows(exam, grade);
    loadRoll(exam, grade);
}

// The score rows. The look-up ignores letter case: whether the exam's
// fields hold these very texts is asked as well.
void ScoreWriter::loadScoreRows(const Exam &exam, qint64 grade)
{
    const QVariantList key{exam.year, exam.xueqi, exam.testt, grade};
    const std::size_t columns = m_sheet.columns.size();
    for (auto [table, rows, written, in, shared] :
         {std::tuple{&m_hsrTable, &m_hsr, m_layout.writesHsr, &ScoreColumn::inHsr, &m_hsrShared},
          std::tuple{&m_absrTable, &m_absr, m_layout.writesAbsr, &ScoreColumn::inAbsr, &m_absrShared}}) {
        if (!written)
            continue;
        // A score that tHSR holds is compared with tHSR's: the other
        // table's is not read.
        std::vector<bool> read(columns);
        for (std::size_t i = 0; i < columns; ++i)
            read[i] = m_sheet.columns[i].*in && (rows == &m_hsr || !m_layout.writesHsr || !m_sheet.columns[i].inHsr);
        QString list;
        // Whether a row can be seen to hold the sheet's values: only
        // with every score it receives read.
        bool comparable = true;
        for (std::size_t i = 0; i < columns; ++i) {
            list += QLatin1Char(',') + (read[i] ? quoteName(m_sheet.columns[i].subject) : QStringLiteral("NULL"));
            if (read[i])
                (rows == &m_hsr ? m_hsrRead : m_absrRead).set(size_t(kFieldCount) + i);
            else if (m_sheet.columns[i].*in)
                comparable = false;
        }
        if (comparable) {
            list += QStringLiteral(",[StName]");
            for (const std::optional<FieldDef> &f : rows == &m_hsr ? m_hsrCarried : m_absrCarried)
                list += QLatin1Char(',') + (f ? quoteName(f->name) : QStringLiteral("NULL"));
        }
        loadFirstRows(*rows, grade,
                      QStringLiteral("SELECT %1,[cls],[num],[ID],(typeof([cls])='integer' OR [cls] IS NULL) AND typeof([num])='integer',"
                                     "[Year]=?1 COLLATE BINARY AND [XueQi]=?2 COLLATE BINARY "
                                     "AND [TestT]=?3 COLLATE BINARY AND typeof([Grade])='integer'%3 "
                                     "FROM %2 WHERE [Year]=?1 AND [XueQi]=?2 AND [TestT]=?3 AND [Grade]=?4")
                          .arg(table->rowKey(), quoteName(table->name()), list),
                      key, [this, columns, comparable, &read](const Statement &st, StoredScoreRow &row) {
                          row.id = Value::read(st, 3, m_texts);
                          row.keyAsStored = st.integer(4) == 1;
                          row.examAsStored = st.integer(5) == 1;
                          row.scores.reserve(columns);
                          for (std::size_t i = 0; i < columns; ++i)
                              row.scores.push_back(read[i] ? Value::read(st, 6 + int(i), m_texts) : Value());
                          if (!comparable)
                              return;
                          auto &student = row.student.emplace();
                          for (std::size_t i = 0; i < student.size(); ++i)
                              student[i] = Value::read(st, 6 + int(columns + i), m_texts);
                      },
                      shared);
    }
}

// The roll. The carried fields go only into new score rows.
void ScoreWriter::loadRoll(const Exam &exam, qint64 grade)
{
    const auto orNull = [this](int field) {
        return m_rollHas.test(size_t(field)) ? quoteName(fieldName(field)) : QStringLiteral("NULL");
    };
    loadFirstRows(m_roll, grade,
                  QStringLiteral("SELECT %1,[Cls],[Num],[ID]%2,[Year],[Grade],[StName],%3,%4 FROM [tXNCN] "
                                 "WHERE [Year]=? AND [Grade]=?")
                      .arg(m_rollTable.rowKey(), carriedList(), orNull(Jisu), orNull(XpAddress)),
                  {exam.year, grade}, [this, grade](const Statement &st, RollRow &row) {
                      row.id = st.integer(3);
                      const qint64 key = keyOf(grade, st.integer(1), st.integer(2));
                      std::optional<Carried> carried;
                      if (lacksScoreRow(key))
                          carried = carriedOf(st, 4);
                      auto &stored = row.stored.emplace();
                      const int at = 4 + kCarriedCount;
                      const std::pair<int, int> columns[] = {{Cls, 1},       {Num, 2},           {ID, 3},
                                                             {Year, at},     {Grade, at + 1},    {StName, at + 2},
                                                             {Jisu, at + 3}, {XpAddress, at + 4}};
                      for (const auto &[field, column] : columns)
                          if (m_rollWritten.test(size_t(field)))
                              stored[size_t(field)] = Value::read(st, column, m_texts);
                      for (int i = 0; i < kCarriedCount; ++i)
                          if (m_rollWritten.test(size_t(kCarried + i)))
                              stored[size_t(kCarried + i)] =
                                  carried ? (*carried)[size_t(i)] : Value::read(st, 4 + i, m_texts);
                      row.student = std::move(carried);
                  },
                  &m_rollShared);
}

bool ScoreWriter::lacksScoreRow(qint64 key) const
{
    return (m_layout.writesHsr && !m_hsr.contains(key)) || (m_layout.writesAbsr && !m_absr.contains(key));
}

// The carried fields the roll has, as a select list after a comma; a field
// it lacks reads as null.
QString ScoreWriter::carriedList() const
{
    QString list;
    for (int i = 0; i < kCarriedCount; ++i)
        list +=
            QLatin1Char(',')
            + (m_rollCarried.test(size_t(kCarried + i)) ? quoteName(fieldName(kCarried + i)) : QStringLiteral("NULL"));
    return list;
}

Carried ScoreWriter::carriedOf(const Statement &st, int first)
{
    Carried c;
    for (int i = 0; i < kCarriedCount; ++i)
        c[size_t(i)] = Value::read(st, first + i, m_texts);
    return c;
}

// The carried fields of a roll row as stored.
Carried ScoreWriter::readRoll(qint64 rowid)
{
    if (!m_readRoll)
        m_readRoll = std::make_unique<Statement>(
            gDB, QStringLiteral("SELECT %1 FROM [tXNCN] WHERE %2=?").arg(carriedList().mid(1), m_rollTable.rowKey()));
    Statement &st = *m_readRoll;
    st.reset();
    st.bindInt(1, rowid);
    Carried c;
    if (st.step())
        c = carriedOf(st, 0);
    st.reset();
    return c;
}

void ScoreWriter::renameStudent(qint64 id, const QString &name)
{
    m_renamed.insert(id, name);
}

void ScoreWriter::finish()
{
    // One pass over each table for all the names the file corrects.
    renameStudents(gDB, m_renamed);
    m_renamed.clear();
}

// The score of a sheet column stored before the import: of tHSR where it has
// the column, else of tABSR; none for a row the import adds.
Value ScoreWriter::storedScore(qint64 key, std::size_t column) const
{
    const bool hsr = m_layout.writesHsr && m_sheet.columns[column].inHsr;
    const QHash<qint64, StoredScoreRow> &rows = hsr ? m_hsr : m_absr;
    const auto it = rows.constFind(key);
    return it == rows.cend() || it->scores.size() <= column ? Value() : it->scores[column];
}

void ScoreWriter::setCarried(const Carried &v)
{
    for (int i = 0; i < kCarriedCount; ++i)
        m_values[size_t(kCarried + i)] = v[size_t(i)];
}

// An existing score row receives the fields the sheet gives; a new one
// the carried fields as the roll holds them, not the table's defaults,
// and (with scoresOf, the student's tHSR rows) the scores the import
// left out as that row holds them, so that both tables keep one score.
// Of the fields that find the row, an existing row gets those that
// would change: rewriting the others would rewrite its entry in the
// exam's index for nothing.
void ScoreWriter::writeScoreRow(TableWriter &table, QHash<qint64, StoredScoreRow> &rows, const CarriedFields &fields,
                                const Mask &read, qint64 key, Mask scores, const Carried &given, Mask studentFields,
                                const std::optional<Carried> &student, const QHash<qint64, StoredScoreRow> *scoresOf)
{
    if (const auto found = rows.find(key); found != rows.end()) {
        setCarried(given);
        Mask mask = studentFields | scores;
        if (!found->id.sameAs(m_values[ID]))
            mask |= bit(ID);
        if (!found->keyAsStored)
            mask |= bit(Cls) | bit(Num);
        if (!found->examAsStored)
            mask |= bits(Year, Grade);
        if (!found->holds(mask, m_values, read)) {
            table.update(found->rowid, mask, m_values);
            found->student.reset();
        }
        found->id = m_values[ID];
        found->keyAsStored = found->examAsStored = true;
        return;
    }
    Mask mask = bits(ID, Num) | scores;
    if (student) {
        setCarried(*student);
        for (int i = 0; i < kCarriedCount; ++i) {
            const std::optional<FieldDef> &f = fields[size_t(i)];
            if (m_rollCarried.test(size_t(kCarried + i)) && f && fieldTakes(*f, (*student)[size_t(i)]))
                mask |= bit(kCarried + i);
        }
    }
    if (scoresOf) {
        if (const auto other = scoresOf->constFind(key); other != scoresOf->cend()) {
            for (std::size_t i = 0; i < m_sheet.columns.size() && i < other->scores.size(); ++i) {
                const int field = kFieldCount + int(i);
                if (scores.test(size_t(field)) || !m_sheet.columns[i].inAbsr || other->scores[i].isNull())
                    continue;
                m_values[size_t(field)] = other->scores[i];
                mask |= bit(field);
            }
        }
    }
    rows.insert(key, {table.insert(mask, m_values), m_values[ID], true, true, {}, {}});
}

// The full marks of a grade's subjects, read once a grade.
FullMarkCheck &ScoreWriter::fullMarks(qint64 grade)
{
    auto it = m_fullMarks.find(grade);
    if (it == m_fullMarks.end())
        it = m_fullMarks.emplace(grade, FullMarkCheck(m_year, getGradeName(int(grade)))).first;
    return it->second;
}

} // namespace importrows
