#pragma once

#include "Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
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

private:
    enum class Mode { None, AddNew, Edit };
    const QVariantList &currentValues() const;
    void requireRow() const;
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
    mutable qint64 m_cachedRowid = -1;
    mutable QVariantList m_cached;
    Mode m_mode = Mode::None;
    QHash<int, QVariant> m_pending; // field index -> value
    qint64 m_lastModified = -1;
};
