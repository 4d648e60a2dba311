#pragma once
// What a screen reader is told about the Win32 window's tree. The list draws
// the tree itself, so the system's own object for a list would call every
// row a list item by its name alone. This object (the list's answer to
// WM_GETOBJECT for its client area) tells it as a tree, as the system does
// for a tree view: the tree by its name, each row as an outline item with its
// text, its level as its value (0 at the top), whether a folder is open, and
// whether a file is ticked; the default action ticks a file or opens and
// closes a folder. Where the list and the window answer for themselves (the
// parent, the keyboard shortcut, ...) the system's own object answers.
#include <windows.h>
#include <oleacc.h>

#include "tree/selection_tree.h"

namespace quorvane {

class CheckTreeList;

// The list's IAccessible; the list holds one reference and detaches it when
// it goes, after which every call fails as for an object whose window is gone.
class TreeAccessible;
TreeAccessible* makeTreeAccessible(CheckTreeList& list);
void detachTreeAccessible(TreeAccessible* accessible);  // and releases the list's reference
// The answer to WM_GETOBJECT for the client area (0 when it cannot be given).
LRESULT treeAccessibleResult(TreeAccessible* accessible, WPARAM wParam);

}  // namespace quorvane
