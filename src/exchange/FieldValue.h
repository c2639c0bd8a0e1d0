#pragma once

// A value of one field as the row writers keep it: by type, so that it binds
// without conversion, with the texts read from a table made once each.

#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>
#include <cstring>

namespace importrows {

// The texts read from the tables. A score column holds a few hundred texts
// over thousands of rows: each short one is made once.
class TextPool {
public:
    QString of(QByteArrayView utf8)
    {
        if (utf8.size() >= qsizetype(sizeof(quint64)))
            return QString::fromUtf8(utf8);
        // The length, then the bytes.
        quint64 key = quint64(utf8.size());
        if (!utf8.isEmpty())
            std::memcpy(reinterpret_cast<char *>(&key) + 1, utf8.data(), size_t(utf8.size()));
        auto it = m_texts.constFind(key);
        if (it == m_texts.cend())
            it = m_texts.insert(key, QString::fromUtf8(utf8));
        return *it;
    }

private:
    QHash<quint64, QString> m_texts;
};

// A value of one field, kept by type so that it binds without conversion.
// A stored value is kept as the engine gave it: a real number as such, and
// the bytes of a blob (which only another tool writes) one per character.
struct Value {
    enum Kind : unsigned char { Null, Int, Real, Text, Blob } kind = Null;
    union {
        qint64 number = 0;
        double real;
    };
    QString text;

    static Value of(qint64 v) { return {Int, {v}, {}}; }
    static Value of(const QString &v) { return {Text, {0}, v}; }
    static Value ofReal(double v)
    {
        Value r{Real, {0}, {}};
        r.real = v;
        return r;
    }
    // A value as Statement::value() gives it.
    static Value of(const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::UnknownType: return {};
        case QMetaType::LongLong:
        case QMetaType::Int: return of(qint64(v.toLongLong()));
        case QMetaType::Double:
        case QMetaType::Float: return ofReal(v.toDouble());
        case QMetaType::QByteArray: return {Blob, {0}, QString::fromLatin1(v.toByteArray())};
        default: return v.isNull() ? Value() : of(v.toString());
        }
    }
    // The value as a QVariant, as of(const QVariant &) takes it.
    QVariant variant() const
    {
        switch (kind) {
        case Int: return number;
        case Real: return real;
        case Text:
        case Blob: return text;
        default: return QVariant();
        }
    }
    static Value read(const Statement &st, int column, TextPool &texts)
    {
        switch (st.type(column)) {
        case Statement::Type::Null: return {};
        case Statement::Type::Integer: return of(st.integer(column));
        case Statement::Type::Real: return ofReal(st.number(column));
        case Statement::Type::Blob: return {Blob, {0}, QString::fromLatin1(st.value(column).toByteArray())};
        default: return of(texts.of(st.utf8(column)));
        }
    }

    bool isNull() const { return kind == Null; }

    // Writing one over the other changes nothing.
    bool sameAs(const Value &o) const
    {
        if (kind != o.kind)
            return false;
        switch (kind) {
        case Null: return true;
        case Int: return number == o.number;
        case Real: return real == o.real;
        default: return text == o.text;
        }
    }

    void bind(Statement &st, int index) const
    {
        switch (kind) {
        case Null: st.bindNull(index); break;
        case Int: st.bindInt(index, number); break;
        case Real: st.bindDouble(index, real); break;
        case Text: st.bindText(index, text); break;
        case Blob: st.bind(index, text.toLatin1()); break;
        }
    }
};

// Whether field takes v (fieldAccepts), asked for each field of each row: a
// null, and a text within a text field's size, are taken without a QVariant.
inline bool fieldTakes(const FieldDef &field, const Value &v)
{
    if (v.isNull())
        return true;
    if (v.kind == Value::Text && field.type == FieldType::Text && !v.text.isEmpty() && v.text.size() <= field.size)
        return true;
    return fieldAccepts(field, v.variant());
}

} // namespace importrows
