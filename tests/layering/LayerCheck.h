#pragma once

#include <QString>
#include <QStringList>

// The include rule of the source tree: dependencies point downwards only.
// platform/* sits below every subsystem; the subsystems follow the order in
// which they are built. Folders of one level (the platform layers, the
// report families) may include one another, but never in a circle.

// The level of a layer folder such as "core" or "platform/db"; -1 when the
// folder has no place in the order.
int layerLevel(const QString &layer);

// One message per include that breaks the rule, per folder that has no
// place in the order and per circle between folders; empty when the tree
// under srcRoot is sound.
QStringList checkLayers(const QString &srcRoot);
