#pragma once

// The menu items that open a dialog a user can leave, for the tests that
// open every one of them: dialogItems() and actingItems() of the menu table.

#include "TestSupport.h"
#include "sheet/MenuTable.h"

#include <QStringList>
