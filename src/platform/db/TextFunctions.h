#pragma once

#include <QStringView>

#include <optional>

// A function of one value that every connection opened afterwards knows by
// name, for the program's queries (the schema calls none): a text gives
// what read finds in it, Null where read finds no number; Null gives Null
// and a number itself. Process-wide; a function added by a static object
// is known to the first connection.
using TextNumberFunction = std::optional<double> (*)(QStringView text);
void addTextNumberFunction(const char *name, TextNumberFunction read);
