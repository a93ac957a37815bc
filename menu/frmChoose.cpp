/*
 * A child window for choosing the current book. On load it lists the rows that bookchoice gives
 * for the global book files, the active settings and the current book code, with the current book
 * preselected. Confirming a row sets gBookCode and gBookTitle for the session and gives the menu
 * window beneath the new title, then unloads. Cancel, Escape and the File menu's return to the
 * menu unload without changing anything. Keys reach Form_KeyDown first, so F1, Escape and Return
 * work while the list has focus.
 */
#include "menu/frmChoose.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/Layout.h"
#include "core/Shell.h"
#include "core/WindowShaping.h"
#include "core/frmPass.h"
#include "core/frmSplash.h"
#include "menu/BookChoice.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Mouse.h"

frmChoose::frmChoose(Form* menuWindow, QWidget* parent)
    : ChildForm(QStringLiteral("frmChoose"), parent), menuWindow_(menuWindow) {
    layout::setBackground(this, layout::paleYellow());
    drop_book = new ListBox(this);
    QPalette p = drop_book->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    drop_book->setPalette(p);
    // A double-click on a row acts just like the tick button.
    drop_book->DblClick = [this] { drop_book_DblClick(); };
    cmdOK = new PictureButton(this);
    cmdOK->setPicture(tickPicture(32));
    on(cmdOK, &frmChoose::cmdOK_Click);
    cmdCancel = new PictureButton(this);
    cmdCancel->setPicture(crossPicture(32));
    on(cmdCancel, &frmChoose::cmdCancel_Click);

    mnuFile = menus()->addMenu(QStringLiteral("&File"));
    addFileTail(mnuFile, true, {.toMenu = &mnuMenu, .exit = &mnuExit});
    on(mnuMenu, &frmChoose::mnuMenu_Click);
    // F1 is heard by the window's key handler, so the item carries it in its caption only.
    addHelpMenu({&mnuHelp, &mnuHelpLocal, &mnuHelpContents, &mnuHelpSearch, nullptr, &mnuHelpAbout},
                QStringLiteral("&Help on choosing a book"), kChooseHelpTopic, false,
                QStringLiteral("&Search for Help on..."), QStringLiteral("&About Kestrow Readers ...       "));
    on(mnuHelp, &frmChoose::mnuHelp_Click);

    // Without key preview the list box would take Return and Escape, and Form_KeyDown would never
    // see them.
    setKeyPreview(true);
}

void frmChoose::Form_Load() {
    LayoutChoose();
    shell::setFrameCaption(QStringLiteral("Kestrow Readers"));
    setCaption(QStringLiteral("Choose book"));
    const bookchoice::Rows rows = bookchoice::listedRows(gBookFiles, gBookListText, ActiveSettings.BookChoice,
                                                         ActiveSettings.Book.rawText(), gBookCode);
    for (const QString& text : rows.texts)
        drop_book->AddItem(text);
    // A current book that is not listed leaves row 0 chosen; an empty list leaves nothing chosen.
    drop_book->setListIndex(bookchoice::preselectedRow(rows.texts, rows.currentText));
    drop_book->setFocus();  // the arrow keys move through the books from the start
    mouse::setPointer(mouse::Default);
}

void frmChoose::Form_Resize() {
    // Relaid out only when ShapeChildWindow() reports true.
    if (ShapeChildWindow(*this))
        LayoutChoose();
}

void frmChoose::LayoutChoose() {
    layout::place(drop_book, {1320, 360, 7095, 4230});
    // The font size follows gScale, the same global factor used by the other forms' layouts.
    layout::setFont(drop_book, 18 * gScale, true);
    layout::place(cmdOK, {3060, 4860, 855, 855});
    layout::place(cmdCancel, {5820, 4860, 855, 855});
}

void frmChoose::Form_Unload(int& cancel) {
    (void)cancel;
    // Puts back the frame caption that Form_Load replaced.
    shell::setFrameCaption(QStringLiteral("Kestrow Menu"));
}

// ---- confirming and leaving ----

void frmChoose::cmdOK_Click() {
    const int row = drop_book->ListIndex();
    // ListIndex() is negative when no row is chosen, for example when the list is empty.
    if (row < 0) {
        MsgBox(QStringLiteral("Click on a story, or click on the red cross to cancel."), mb::OKOnly + mb::Exclamation,
               QStringLiteral("No story selected"));
        return;
    }
    // When the row's text matches no book, gBookCode stays as it was, but the title is still read
    // again from it.
    if (const auto book = bookchoice::bookOfRow(gBookFiles, gBookListText, drop_book->List(row)))
        gBookCode = *book;
    // The menu stays loaded beneath and is not loaded again: its title follows the book here.
    gBookTitle = GetBookTitle(gBookCode);
    // menuWindow_ is a QPointer, so it is null if the menu has been destroyed.
    if (menuWindow_ && !menuWindow_->isUnloaded())
        menuWindow_->setCaption(gBookTitle);
    Unload();
}

void frmChoose::drop_book_DblClick() { cmdOK_Click(); }
void frmChoose::cmdCancel_Click() { Unload(); }
void frmChoose::mnuMenu_Click() { cmdCancel_Click(); }

void frmChoose::Form_KeyDown(int& keyCode, int shift) {
    (void)shift;
    // Help, Escape and Return can each open a dialog or unload this window. The checks after each
    // step stop later steps from running on a window that is gone or unloaded.
    QPointer<frmChoose> self(this);
    if (keyCode == keycode::F1)
        mnuHelpLocal->trigger();
    if (!self || isUnloaded())
        return;
    if (keyCode == keycode::Escape)
        cmdCancel_Click();
    if (!self || isUnloaded())
        return;
    if (keyCode == keycode::Return)
        cmdOK_Click();
}

// ---- help ----

void frmChoose::mnuHelp_Click() { mnuHelpLocal->setText(QStringLiteral("&Help on choosing a book    F1")); }
