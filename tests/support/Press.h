#pragma once
// A window's items used as a person uses them: a button clicked with the mouse, a menu item
// chosen, a menu pulled down. Only what its window shows and enables can be used, so the test
// fails on any other item (at the line that used it); what is wired to the item runs, not a
// handler the test names. A menu item is reached through its menus: the menu it stands in and
// every menu above it up to the menu bar must be shown and enabled too, or it is not chosen.
#include <source_location>

class QAction;
class QListWidget;
class QMenu;
class QWidget;

namespace testsupport {

// A left click in the middle of the control.
void click(QWidget* control, std::source_location where = std::source_location::current());
// The list's current row double-clicked.
void doubleClick(QListWidget* list, std::source_location where = std::source_location::current());
// The menu item chosen.
void choose(QAction* item, std::source_location where = std::source_location::current());
// The menu opened (what runs as it opens runs) and closed again; it is reached as an item is.
void pullDown(QMenu* menu, std::source_location where = std::source_location::current());

}  // namespace testsupport
