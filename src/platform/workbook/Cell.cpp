#include "Cell.h"

#include <cmath>

Cell Cell::fromNumber(double value)
{
    Cell c;
    c.m_type = Type::Number;
    c.m_number = value;
    return c;
}

Cell Cell::fromText(const QString &text)
{
    Cell c;
    if (!text.isEmpty()) {
        c.m_type = Type::Text;
        c.m_text = text;
    }
    return c;
}

Cell Cell::fromBoolean(bool value)
{
    Cell c;
    c.m_type = Type::Boolean;
    c.m_number = value ? 1 : 0;
    return c;
}

Cell Cell::fromError(const QString &code)
{
    Cell c;
    c.m_type = Type::Error;
    c.m_text = code;
    return c;
}

Cell Cell::uncalculated()
{
    Cell c;
    c.m_type = Type::Uncalculated;
    return c;
}

double Cell::number() const
{
    return (m_type == Type::Number || m_type == Type::Boolean) ? m_number : 0.0;
}

bool Cell::boolean() const
{
    return (m_type == Type::Number || m_type == Type::Boolean) && m_number != 0;
}

QString Cell::text() const
{
    switch (m_type) {
    case Type::Empty:
    case Type::Uncalculated:
        return QString();
    case Type::Number:
        return numberText(m_number);
    case Type::Boolean:
        return m_number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Type::Text:
    case Type::Error:
        return m_text;
    }
    return QString();
}

QVariant Cell::toVariant() const
{
    switch (m_type) {
    case Type::Empty:
    case Type::Uncalculated:
        return QVariant();
    case Type::Number:
        return QVariant(m_number);
    case Type::Boolean:
        return QVariant(m_number != 0);
    case Type::Text:
    case Type::Error:
        return QVariant(m_text);
    }
    return QVariant();
}

bool Cell::operator==(const Cell &other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Type::Empty:
    case Type::Uncalculated:
        return true;
    case Type::Number:
    case Type::Boolean:
        return m_number == other.m_number;
    case Type::Text:
    case Type::Error:
        return m_text == other.m_text;
    }
    return false;
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // Fifteen significant digits, as the spreadsheet keeps them: 0.1+0.2 shows 0.3.
    QString s = QString::number(value, 'g', 15);
    s.replace(QStringLiteral("e+"), QStringLiteral("E+"));
    s.replace(QStringLiteral("e-"), QStringLiteral("E-"));
    return s;
}
