// The test support's way of choosing menu items and pulling menus down: only an item a person
// could reach is used, through the menu it stands in and every menu above it to the menu bar.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/Press.h"

namespace {

// A window's menus: File > Open, and Edit > Find > Again two levels down.
struct Menus {
    // The window is the bar's parent, and Qt's addMenu and addAction parent each new menu and
    // action to the menu or bar they are added to, so one Menus value holds the whole tree and
    // deleting the window deletes all of it.
    QWidget window;
    QMenuBar* bar = new QMenuBar(&window);
    // Members initialise in declaration order, so bar must come before file and edit, and find
    // before again; reordering these fields would read a pointer before it is set.
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    QAction* open = file->addAction(QStringLiteral("&Open"));
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    QMenu* find = edit->addMenu(QStringLiteral("&Find"));
    QAction* again = find->addAction(QStringLiteral("&Again"));
};

// One way of spoiling the menus, with the failure text the support code must report because of it.
struct Case {
    const char* what;
    std::function<void(Menus&)> spoil;  // what puts the item out of reach; nothing: it is in reach
    const char* failure;                // part of the failure; "" when the item is used
};

struct ItemCase : Case {
    // A pointer to member lets one table aim at again or open, read from the fresh Menus built for
    // each case.
    QAction* Menus::*item;
};

// The last three cases check that only menus on the item's own path count: disabling File leaves
// Again reachable, disabling Edit leaves Open reachable, and disabling File refuses Open.
const ItemCase kItemCases[] = {
    {{"an item in reach", [](Menus&) {}, ""}, &Menus::again},
    {{"the item disabled", [](Menus& m) { m.again->setEnabled(false); }, "&Again is disabled"}, &Menus::again},
    {{"the item hidden", [](Menus& m) { m.again->setVisible(false); }, "&Again is hidden"}, &Menus::again},
    {{"its menu's title disabled", [](Menus& m) { m.find->menuAction()->setEnabled(false); },
      "menu &Find (on the way to &Again) is disabled"},
     &Menus::again},
    {{"its menu disabled as a widget", [](Menus& m) { m.find->setEnabled(false); },
      "menu &Find (on the way to &Again) is disabled"},
     &Menus::again},
    {{"its menu's title hidden", [](Menus& m) { m.find->menuAction()->setVisible(false); },
      "menu &Find (on the way to &Again) is hidden"},
     &Menus::again},
    {{"the menu above disabled", [](Menus& m) { m.edit->menuAction()->setEnabled(false); },
      "menu &Edit (on the way to &Again) is disabled"},
     &Menus::again},
    {{"the menu above hidden", [](Menus& m) { m.edit->menuAction()->setVisible(false); },
      "menu &Edit (on the way to &Again) is hidden"},
     &Menus::again},
    {{"another menu disabled", [](Menus& m) { m.file->menuAction()->setEnabled(false); }, ""}, &Menus::again},
    {{"an item of a menu on the bar", [](Menus& m) { m.edit->menuAction()->setEnabled(false); }, ""}, &Menus::open},
    {{"an item of a disabled menu on the bar", [](Menus& m) { m.file->menuAction()->setEnabled(false); },
      "menu &File (on the way to &Open) is disabled"},
     &Menus::open},
};

TEST(Choose, TakesOnlyAnItemThatEveryMenuOnTheWayShowsAndEnables) {
    for (const ItemCase& c : kItemCases) {
        SCOPED_TRACE(c.what);
        // A fresh set of menus for every case, so one case's spoiling never carries into the next.
        Menus m;
        c.spoil(m);
        QAction* item = m.*c.item;
        int chosen = 0;
        // Counts triggered signals, so the test can tell whether choose actually ran the item or
        // only reported on it.
        QObject::connect(item, &QAction::triggered, [&chosen] { ++chosen; });
        // An empty failure text means the case expects success; otherwise choose must raise a
        // nonfatal failure containing that text, and EXPECT_NONFATAL_FAILURE absorbs it so the
        // loop still passes.
        if (*c.failure)
            EXPECT_NONFATAL_FAILURE(testsupport::choose(item), c.failure);
        else
            testsupport::choose(item);
        // For example, "the item disabled" expects the failure "&Again is disabled" and zero
        // triggers, and "an item in reach" expects exactly one trigger.
        EXPECT_EQ(chosen, *c.failure ? 0 : 1) << "a refused item does not run";
    }
}

// Every case here pulls down find; the failures name find itself when its own title is spoiled,
// and Edit when the menu above it is.
const Case kMenuCases[] = {
    {"a menu in reach", [](Menus&) {}, ""},
    {"its own title disabled", [](Menus& m) { m.find->menuAction()->setEnabled(false); }, "&Find is disabled"},
    {"its own title hidden", [](Menus& m) { m.find->menuAction()->setVisible(false); }, "&Find is hidden"},
    {"the menu above disabled", [](Menus& m) { m.edit->menuAction()->setEnabled(false); },
     "menu &Edit (on the way to &Find) is disabled"},
    {"the menu above hidden", [](Menus& m) { m.edit->menuAction()->setVisible(false); },
     "menu &Edit (on the way to &Find) is hidden"},
};

TEST(PullDown, OpensOnlyAMenuThatEveryMenuOnTheWayShowsAndEnables) {
    for (const Case& c : kMenuCases) {
        SCOPED_TRACE(c.what);
        Menus m;
        c.spoil(m);
        int opened = 0;
        // Counts aboutToShow so the test sees whether pullDown really showed the menu.
        QObject::connect(m.find, &QMenu::aboutToShow, [&opened] { ++opened; });
        if (*c.failure)
            EXPECT_NONFATAL_FAILURE(testsupport::pullDown(m.find), c.failure);
        else
            testsupport::pullDown(m.find);
        EXPECT_EQ(opened, *c.failure ? 0 : 1) << "a refused menu does not open";
        // Whether pullDown opened the menu or refused it, it must be closed afterwards.
        EXPECT_FALSE(m.find->isVisible()) << "closed again";
    }
}

}  // namespace
