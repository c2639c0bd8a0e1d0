#pragma once

#include <QString>
#include <QVariant>
#include <QStringList>
#include <vector>

// Field types as the score database knows them. Each maps to one SQLite
// declared type, so a column's type can be read back from the file itself.
enum class FieldType {
    Boolean,   // 0/1
    Byte,      // 0..255
    Integer,   // 16-bit
    Long,      // 32-bit
    Single,    // rounded to single precision by the layer on every write
    Double,
    DateTime,  // ISO-8601 text
    Text,      // size in characters, case-insensitive comparison
    Memo,
    Counter,   // rising number handed out by the database, never reused
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;                 // Text only
    QVariant defaultValue;        // null: no default
    bool allowZeroLength = false; // Text and Memo only

    static FieldDef text(const QString &name, int size, bool zeroLength = false,
                         const QVariant &def = {});
    static FieldDef memo(const QString &name, bool zeroLength = false);
    static FieldDef of(const QString &name, FieldType type, const QVariant &def = {});
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;

    const FieldDef *field(const QString &name) const; // case-insensitive
    QStringList fieldNames() const;
};

// Quotes a table or field name in square brackets. Names that come from data
// (subjects) must pass checkIdentifier() before they reach a schema change.
QString quoteName(const QString &name);
// The names quoted and joined by commas, as a select list: [a],[b].
QString quoteNames(const QStringList &names);
// Empty when the name is usable as a table or field name, otherwise the reason.
QString checkIdentifier(const QString &name);
// Which characters a name may hold besides those every name refuses.
enum class NameCharacters {
    // Subjects, students, teachers: a private-use character is how a school
    // types a rare character of a name.
    Typed,
    // User and backup names, told apart by sight alone: only letters, digits,
    // punctuation, symbols and the plain blank.
    Seen,
};
// Empty unless the text holds a character that shows nothing or turns the
// writing direction (control characters such as U+0000, zero width space and
// joiners, U+202E, fillers), so that it would look like another name, or half
// of a surrogate pair, which cannot be stored; with Seen also a combining
// mark, a private-use character or a blank other than U+0020. Otherwise the
// reason.
QString hiddenCharacterProblem(const QString &text, NameCharacters allowed = NameCharacters::Typed);

// Whether the field stores the value as it is, by the same rules as the
// checks of its DDL: Null always; a text within the size (in characters)
// and not empty unless the field allows it; a Yes/No of 0 or 1; a whole-number
// field a number within its range; a counter a whole number.
bool fieldAccepts(const FieldDef &field, const QVariant &value);
// The largest number a whole-number field (Byte, Integer, Long) takes;
// infinity for any other field.
double fieldMost(const FieldDef &field);

// DDL of the whole table, and of one column for ALTER TABLE ... ADD COLUMN.
QString createTableSql(const TableDef &table);
// The same, where each column keeps the definition that the stored CREATE
// statement stored gives it when that is one of the column's own forms
// (columnForms): a table rebuilt keeps the form its file had.
QString createTableSql(const TableDef &table, const QString &stored);
// A CREATE TABLE statement cut into what stands before its list, the items
// of the list and what follows it; false when it does not read so.
bool splitTableSql(const QString &sql, QString &head, QStringList &items, QString &tail);
QString columnSql(const FieldDef &field);
// The check in the column's DDL, as an expression that is false for a value
// the column refuses (Null passes, as in any check); empty when it has none.
QString columnCheck(const FieldDef &field);
// Every definition of the column that this program writes or has written,
// the present one first, each with the check it holds (empty for none).
struct ColumnForm {
    QString sql;
    QString check;
};
std::vector<ColumnForm> columnForms(const FieldDef &field);
// The declared type that stands for a field type (with size and zero-length
// flag for texts), and the reverse, used when reading a file's own schema.
QString declaredType(const FieldDef &field);
bool parseDeclaredType(const QString &declared, bool primaryKey, FieldDef &out);
