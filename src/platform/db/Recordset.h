#pragma once

#include "Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

// A keyset over the rows of a SELECT on one table (or a table name): the
// rowids chosen when it opens plus the rows added through it. Field values
// are read by rowid when a row becomes current, so they show changes made by
// other statements; every write goes by rowid. A query over several tables,
// or one that groups, is read-only. A set belongs to the connection it was
// opened on: once the database is closed or reopened, using it throws.
class Recordset {
public:
    Recordset(Database &db, const QString &sqlOrTable, const QVariantList &params = {});
    Database &database() const { return m_db; }

    bool updatable() const { return !m_table.isEmpty(); }
    QString table() const { return m_table; }
    QStringList fieldNames() const { return m_fields; }
    // The declared type of a field that is a plain column of the table;
    // Text of no size for expressions.
    FieldDef fieldDef(int index) const;
    int fieldIndex(const QString &name) const; // case-insensitive, -1 if absent

    int recordCount() const { return int(m_rowids.size()) - m_deletedCount; }
    bool eof() const { return m_pos >= int(m_rowids.size()) || recordCount() == 0; }
    bool bof() const { return m_pos < 0 || recordCount() == 0; }
    int position() const { return m_pos; }
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int position);
    qint64 rowid() const; // of the current row

    QVariant field(const QString &name) const; // null QVariant for Null
    QVariant field(int index) const;
    // The stored value of a field of the row at a position (as position()
    // gives it), read without moving the current row: a view reads the rows
    // it shows while the current row stays where the program put it.
    QVariant fieldAt(int position, int index) const;
    // Sets a value in the pending row of addNew()/edit().
    void setField(const QString &name, const QVariant &value);

    void addNew();
    void edit();
    void update();       // writes the pending row; a refused write throws and keeps it pending
    void cancelUpdate();
    void deleteRow();    // deletes the current row
    bool editing() const { return m_mode != Mode::None; }
    qint64 lastModified() const { return m_lastModified; }

    void requery();

    // Rows shown before they are stored (a dialog's defaults, which the user
    // has not confirmed yet). Called inside a unit that wrote them and is
    // taken back afterwards, after requery(): the rows of rowids this set
    // shows keep their place and read their values from memory. The first
    // update() or deleteRow() calls store in the same unit, which stores
    // them and gives each row's stored rowid by its place in rowids. A row
    // store did not give (0) stays unstored, shown with its values: a write
    // to it is refused as to a deleted row. requery() forgets them.
    void showUnstored(const std::vector<qint64> &rowids, std::function<std::vector<qint64>()> store);
    bool hasUnstored() const { return bool(m_store); }

private:
    enum class Mode { None, AddNew, Edit };
    const QVariantList &currentValues() const;
    void requireRow() const;
    const QVariantList &valuesAt(int position) const;
    void skipDeleted(int step);
    void requireConnection() const;

    Database &m_db;
    quint64 m_generation = 0;
    QString m_sql;
    QVariantList m_params;
    QString m_table;       // empty when read-only
    QString m_selectList;  // the column list of the SELECT
    QStringList m_fields;
    std::vector<FieldDef> m_defs;
    std::vector<qint64> m_rowids;
    std::vector<char> m_deleted;
    int m_deletedCount = 0;
    std::vector<QVariantList> m_snapshot; // read-only sets keep their rows
    std::unique_ptr<Statement> m_fetch;   // SELECT <list> FROM t WHERE rowid=?
    int m_pos = 0;
    static constexpr qint64 kNoRow = std::numeric_limits<qint64>::min();
    mutable qint64 m_cachedRowid = kNoRow;
    mutable QVariantList m_cached;
    Mode m_mode = Mode::None;
    QHash<int, QVariant> m_pending; // field index -> value
    qint64 m_lastModified = -1;
    // Unstored rows have rowids below 0: -1 is rows[0].
    std::vector<QVariantList> m_unstored;
    std::function<std::vector<qint64>()> m_store;
    void storeUnstored();
};
