#pragma once

#include "platform/ui/ListBox.h"

#include <QString>
#include <QVariant>

void moveListItemUp(ListBox &list);
void moveListItemDown(ListBox &list);
// One cell of a tab- and line-separated table on the clipboard, rows and
// columns from 1; a null QVariant when there is no text or no such cell.
QVariant getClipboardCell(int row, int col);
// Keeps a percentage box between 0 and 100; called on every change.
void checkPercentText(QString &text);
