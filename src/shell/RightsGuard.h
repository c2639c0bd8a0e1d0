#pragma once

#include <QString>

// The rights the database connection itself holds. While a user whose
// rights are not the whole school is logged in, the program's connection
// (gDB) carries TEMP triggers that refuse every insert, update or delete of
// a row or cell outside those rights (RightsModel), and an authorizer that
// refuses a change of the schema but those a SchemaGrant the model allows
// covers. They live in the connection, not the file: the file check, the
// standard shell and other copies of the program never see them.
//
// The doors still ask the rights question first and name the rows; the
// guard is the net under them. A refusal fails the statement as
// DbError::refusal, which every step passes on, so the action's unit is
// rolled back whole and the user reads one Chinese message.
//
// The guards follow the login by themselves: before each statement on gDB
// they are made anew when the user, the rights text, the file, or (after a
// unit was rolled back, which takes TEMP objects made in it along) the
// connection's state has moved since they were made; after the program
// changed a table's columns, the guards of every table are made anew in the
// same unit.

// Sets the hooks once; every writer's rights question calls it, and so does
// the program's start.
void installRightsGuardHooks();

// True while the connection carries guards (a limited user is logged in).
bool rightsGuardsActive();

// The triggers the guard would make now for the logged-in user, as SQL:
// for the tests and the benchmark.
QStringList rightsGuardSql();
