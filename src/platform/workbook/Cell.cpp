/*
 * Makes and converts the values of single cells, and translates between dates and the
 * spreadsheet's day numbers. The from... functions set a type and the one member that belongs to
 * it, and the readers switch on that type, so a value asked for in the wrong form gives a neutral
 * result instead of failing. numberText gives numbers their text form. isDateNumberFormat decides
 * from a format alone whether a number is to be read as a date, and serialOfDate and dateOfSerial
 * convert between the two.
 */
#include "Cell.h"

#include <cmath>

Cell Cell::fromNumber(double value)
{
    Cell c;
    c.m_type = Type::Number;
    c.m_number = value;
    return c;
}

// A date stays a Number and differs by the flag alone, so number() and text() give its serial.
Cell Cell::fromDate(double serial)
{
    Cell c = fromNumber(serial);
    c.m_date = true;
    return c;
}

bool isDateNumberFormat(int id, const QString &code)
{
    // The built-in date and time formats are known by number and need no code.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    // Only the first section counts: that of positive numbers.
    bool quoted = false, bracket = false;
    // Looks for a date letter outside quotes, brackets and escapes. "[Red]yyyy" skips the colour
    // and stops at y with true; "0;yyyy" ends at the semicolon with false.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            bracket = c != QLatin1Char(']');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            // Elapsed time ([h], [mm], [ss]) is a time; colours and locales are not.
            const QChar next = i + 1 < code.size() ? code[i + 1].toLower() : QChar();
            if (next == QLatin1Char('h') || next == QLatin1Char('m') || next == QLatin1Char('s'))
                return true;
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the next character is shown as it stands
        } else if (c == QLatin1Char(';')) {
            break;
        } else {
            switch (c.toLower().unicode()) {
            case 'y': case 'm': case 'd': case 'h': case 's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

Cell Cell::fromText(const QString &text)
{
    Cell c;
    // Empty text leaves the cell of type Empty, so it equals a cell that was never filled.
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

// The date flag is not compared: fromDate(5) equals fromNumber(5). Cells of different types
// differ, even a text and an error with the same characters.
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

namespace {

// The day a plain count of days starts from, and the serial of 1900-03-01,
// from where on the plain count holds.
const QDate kSerialZero(1899, 12, 30);
constexpr double kFirstPlainSerial = 61;

} // namespace

bool serialOfDate(const QDateTime &at, double &serial)
{
    const QDateTime zero(kSerialZero, QTime(0, 0), at.timeSpec());
    const double plain = double(zero.msecsTo(at)) / 86400000.0;
    if (plain < 2) // before 1900-01-01
        return false;
    // The spreadsheet counts a 29 February 1900 that never was, as serial 60. Days before 1 March
    // are therefore one less than the plain count: 1900-01-01 is plain 2 and serial 1, 1900-02-28
    // is plain 60 and serial 59, and 1900-03-01 is 61 in both.
    serial = plain < kFirstPlainSerial ? plain - 1 : plain;
    return true;
}

QDateTime dateOfSerial(double serial)
{
    // Undoes that shift: 1 becomes 2, thus 1900-01-01. Serial 60 has no real day and, left as it
    // is, falls on 28 February like 59; below 1 the serial is a mere time of day on the zero date.
    const double plain = serial >= 1 && serial < 60 ? serial + 1 : serial;
    // Rounded to the nearest millisecond, as cutting off could turn a fraction stored slightly low
    // into the millisecond before.
    return QDateTime(kSerialZero, QTime(0, 0)).addMSecs(qint64(std::llround(plain * 86400000.0)));
}
