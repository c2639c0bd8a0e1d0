#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The value of one spreadsheet cell as read from a file. A cell holding the
// empty text reads as Empty, as the spreadsheet treats it. Dates are numbers
// (serial days), as they are stored, marked as shown in a date or time format. Formula cells give their cached result;
// a formula whose file holds no result (as scripts write them) is a kind of
// its own, Uncalculated: its value is unknown, which is not blank. Numbers
// are always finite: what a file gives as NaN, infinity or out of range
// reads as the error #NUM!.
class Cell {
public:
    enum class Type { Empty, Number, Text, Boolean, Error, Uncalculated };

    Cell() = default;
    static Cell fromNumber(double value);
    static Cell fromDate(double serial); // a number shown as a date or time
    static Cell fromText(const QString &text); // the empty text gives Empty
    static Cell fromBoolean(bool value);
    static Cell fromError(const QString &code); // "#DIV/0!", "#N/A", ...
    static Cell uncalculated();

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isText() const { return m_type == Type::Text; }
    bool isBoolean() const { return m_type == Type::Boolean; }
    bool isError() const { return m_type == Type::Error; }
    bool isUncalculated() const { return m_type == Type::Uncalculated; }
    bool isDate() const { return m_date; }

    // A number; a Boolean gives 1 or 0, anything else 0.
    double number() const;
    // True only for the Boolean true and for a number other than 0.
    bool boolean() const;
    // The value as text: a number in its shortest form with up to 15
    // significant digits ("2008", "95.5"), "TRUE"/"FALSE", the error code,
    // the empty text for Empty and Uncalculated.
    QString text() const;
    // Invalid for Empty and Uncalculated, double, QString (also for an error
    // code) or bool.
    QVariant toVariant() const;

    bool operator==(const Cell &other) const;

private:
    Type m_type = Type::Empty;
    double m_number = 0;
    bool m_date = false;
    QString m_text;
};

// Whether a number format shows a date or a time: a built-in format id of
// one (14 to 22, 27 to 36, 45 to 47, 50 to 58), or a format code with a
// day, month, year, hour or second outside its quoted texts and brackets.
bool isDateNumberFormat(int id, const QString &code = QString());

// Serial day numbers of the 1900 date system the spreadsheets use: 1 is
// 1900-01-01 and 60 a 29 February 1900 they count though it never was, so
// 61 is 1900-03-01 and each day before it stands one lower than a plain
// count from 1899-12-30. A date before 1900-01-01 has no serial: false.
bool serialOfDate(const QDateTime &at, double &serial);
// The date and time of a serial, in local time; 60 reads as 1900-02-28, a
// serial below 1 (a time of day alone) as that time on 1899-12-30.
QDateTime dateOfSerial(double serial);

// The shortest text of a number as a spreadsheet shows it in general format.
QString numberText(double value);
