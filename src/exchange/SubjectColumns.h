#pragma once

// The import's subject columns are made by the shared procedures of core.
#include "core/SubjectColumns.h"
