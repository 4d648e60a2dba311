#pragma once
// What a screen reader is told about the window's own controls. Qt's own
// item-view interface would call every row a plain tree item whose "Toggle"
// selects it; here a file's row is checkable, "Toggle" ticks it, a folder's
// row tells whether it is open and "Toggle" opens or closes it. The link is a
// link that "Press" follows.
#include <QModelIndex>

namespace quorvane {

class CheckTreeView;

// Installs the interfaces once for the application; the window calls it
// before it makes its controls.
void installAccessibleInterfaces();

// Tells a listening screen reader that the row's tick changed.
void announceCheckStateChange(CheckTreeView* view, const QModelIndex& index);

}  // namespace quorvane
