#pragma once

// The selectors of the roster dialogs are the platform's pick boxes.
#include "platform/ui/PickBox.h"
