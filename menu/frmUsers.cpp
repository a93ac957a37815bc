/*
 * Edits the user-name flags in GlobalSettings and the list of user names. The Enable and Disable
 * options set or clear bit 1 of UserNameFlags, and the individual and common options do the same
 * for bit 2. Add and Delete change UserNames, save the list and create or remove the matching
 * per-user .DAT file together. The flags at load are kept in flagsAtLoad_, so a failed add or
 * delete can put back both names and flags and close the window. OK saves the global settings and
 * loads the settings file now in force into ActiveSettings.
 */
#include "menu/frmUsers.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/Layout.h"
#include "core/Settings.h"
#include "core/Users.h"
#include "core/WindowShaping.h"
#include "core/frmSplash.h"
#include "menu/SettingsEdit.h"
#include "menu/UserList.h"
#include "platform/Boxes.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Lang.h"
#include "platform/Mouse.h"
#include "platform/WholeFile.h"

namespace {

// A copy of the teacher's settings as the new user's own; a file of that name is replaced
// only once the whole copy is written.
bool copyTeacherSettings(const QString& target) {
    // The teacher file is read whole. A file that cannot be opened, or is empty, counts as
    // failure; otherwise wholefile::replace writes the copy.
    QFile source(ProgramFile(QStringLiteral("TEACHER.DAT")));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    return !bytes.isEmpty() && wholefile::replace(target, bytes);
}

// Shared message for each refusal in Add, under a fixed first line.
void illegalName(const QString& text) {
    MsgBox(QStringLiteral("Please choose a different name.") + gCrLf + gCrLf + text, mb::OKOnly + mb::Exclamation,
           QStringLiteral("Illegal name"));
}

void deletingWarning(const QString& text) {
    MsgBox(text, mb::OKOnly + mb::Exclamation, QStringLiteral("Deleting a user"));
}

}  // namespace

frmUsers::frmUsers(QWidget* parent) : ChildForm(QStringLiteral("frmUsers"), parent) {
    setCaption(QStringLiteral("User Details"));
    layout::setBackground(this, palette().color(QPalette::Base));
    // A transparent rectangle with a border, placed around the three frames.
    Shape1 = new ShapeBox(this, Qt::transparent, 1);

    Frame3D1 = new Frame3D(QStringLiteral("Enable/Disable"), this);
    Label1 = new Label(Frame3D1);
    Label1->setCaption(
        QStringLiteral("ENABLE User Names to make each user give their name whenever they use the software."));
    optEnable = new OptionButton(QStringLiteral("User names ENABLED"), Frame3D1);
    optDisable = new OptionButton(QStringLiteral("User names DISABLED"), Frame3D1);
    Frame3D2 = new Frame3D(QStringLiteral("Individual settings"), this);
    Label4 = new Label(Frame3D2);
    Label4->setCaption(QStringLiteral(
        "Do you want users (if you have enabled User Names) to have their own individual settings?"));
    optsetind = new OptionButton(QStringLiteral("Yes; individual settings"), Frame3D2);
    optsetcommon = new OptionButton(QStringLiteral("No; common settings"), Frame3D2);
    Frame3D3 = new Frame3D(QStringLiteral("List of names"), this);
    listnames = new ListBox(Frame3D3);
    cmdAdd = new QPushButton(QStringLiteral("Add"), Frame3D3);
    cmdDelete = new QPushButton(QStringLiteral("Delete"), Frame3D3);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    Label3 = new Label(this);
    Label3->setCaption(QStringLiteral("Click on OK when you have finished."));
    Label2 = new Label(this);
    Label2->setCaption(QStringLiteral("Instructions"));

    // Option Clicks receive the new value, which is 0 when an option is turned off; each handler
    // ignores that case.
    on(optEnable, &frmUsers::optEnable_Click);
    on(optDisable, &frmUsers::optDisable_Click);
    on(optsetind, &frmUsers::optsetind_Click);
    on(optsetcommon, &frmUsers::optsetcommon_Click);
    on(cmdAdd, &frmUsers::cmdAdd_Click);
    on(cmdDelete, &frmUsers::cmdDelete_Click);
    on(cmdOK, &frmUsers::cmdOK_Click);

    mnuFile = menus()->addMenu(QStringLiteral("&File"));
    // "To menu" has no action: the teacher options lie between this window and the menu.
    addFileTail(mnuFile, false, {.toMenu = &mnuMenu, .exit = &mnuExit});
    addHelpMenu({&mnuHelp, &mnuHelpLocal, &mnuHelpContents, &mnuHelpSearch, nullptr, &mnuHelpAbout},
                QStringLiteral("&Help on User Details"), kUsersHelpTopic);
}

void frmUsers::Form_Load() {
    LayoutUsers();
    // The flags are remembered before the options below change them, so abandon can restore them.
    flagsAtLoad_ = GlobalSettings.UserNameFlags;
    LoadUsers();
    fillList();
    // Selecting the option runs its Click, which sets the rest of the screen.
    if (GlobalSettings.UserNameFlags & 1)
        optEnable->setValue(-1);
    else
        optDisable->setValue(-1);
    Label2->setCaption(
        "The User Names feature allows you to control and track each pupil individually." + gCrLf + gCrLf +
        "If you ENABLE User Names, pupils must give their name whenever they start the software.  You can inspect "
        "and edit the list of approved names.  You can then give each pupil their own individual settings if you "
        "wish.  Also, if tracking is enabled, you can check to see how long each pupil has spent using the "
        "software." +
        gCrLf + gCrLf +
        "If you DISABLE User Names, pupils will not be asked for their names, and the software will not know which "
        "pupil is using the computer.");
    Label2->show();
    layout::fitCaption(Label2);

    // Old or hand-made lists may hold names that Add refuses; the teacher is asked to delete them.
    const QStringList toRemove = userlist::namesToRemove(UserNames);
    if (!toRemove.isEmpty())
        MsgBox(QStringLiteral("Please delete these names.") + gCrLf + gCrLf +
                   QStringLiteral("These names are not permitted:") + gCrLf + toRemove.join(gCrLf),
               mb::OKOnly + mb::Exclamation, QStringLiteral("Illegal name"));
}

// UserNames keeps its names from index 1, so list row i shows UserNames.at(i + 1); countOf gives
// how many names there are.
void frmUsers::fillList() {
    listnames->Clear();
    const int n = userlist::countOf(UserNames);
    for (int i = 1; i <= n; ++i)
        listnames->AddItem(UserNames.at(i));
}

// ---- the two choices ----

void frmUsers::optEnable_Click(int value) {
    if (value == 0)
        return;
    GlobalSettings.UserNameFlags = int16_t(GlobalSettings.UserNameFlags | 1);
    optsetcommon->setEnabled(true);
    optsetind->setEnabled(true);
    // Bit 2 decides which settings option comes back, so an earlier individual choice survives a
    // Disable followed by an Enable.
    if (GlobalSettings.UserNameFlags & 2)
        optsetind->setValue(-1);
    else
        optsetcommon->setValue(-1);
    cmdAdd->setEnabled(true);
    cmdDelete->setEnabled(true);
    listnames->show();
    Label4->setForeColor(Qt::black);
}

void frmUsers::optDisable_Click(int value) {
    if (value == 0)
        return;
    // Subtracting the masked bit clears only bit 1: flags 3 become 2 and flags 2 stay 2, so the
    // individual choice is kept while names are off.
    GlobalSettings.UserNameFlags = int16_t(GlobalSettings.UserNameFlags - (GlobalSettings.UserNameFlags & 1));
    optsetcommon->setEnabled(false);
    optsetind->setEnabled(false);
    // Both settings options are cleared without touching bit 2, because their Clicks ignore the
    // value 0.
    optsetcommon->setValue(0);
    optsetind->setValue(0);
    cmdAdd->setEnabled(false);
    cmdDelete->setEnabled(false);
    listnames->hide();
    Label4->setForeColor(QBColor(8));
}

void frmUsers::optsetind_Click(int value) {
    if (value != 0)
        GlobalSettings.UserNameFlags = int16_t(GlobalSettings.UserNameFlags | 2);
}

void frmUsers::optsetcommon_Click(int value) {
    // Clears bit 2 by subtraction, in the same way optDisable_Click clears bit 1.
    if (value != 0)
        GlobalSettings.UserNameFlags = int16_t(GlobalSettings.UserNameFlags - (GlobalSettings.UserNameFlags & 2));
}

// ---- adding and deleting ----

void frmUsers::cmdAdd_Click() {
    // The window is checked through the QPointer and isUnloaded after the input box and again
    // after the length question, in case it was closed while either was open.
    QPointer<frmUsers> self(this);
    QString name = lang::Trim(InputBox(QStringLiteral("Type the new name, then hit ENTER.") + gCrLf + gCrLf +
                                           QStringLiteral("Use up to 16 characters, upper or lower case, plus spaces "
                                                          "or other symbols if you wish."),
                                       QStringLiteral("New user")));
    if (!self || isUnloaded())
        return;
    // A name over kMaxName is cut to that length only if the teacher agrees. For example, a
    // 20-letter name offers its first 16 letters, and No gives an empty name, which ends the add.
    if (name.size() > userlist::kMaxName) {
        const QString cut = name.left(userlist::kMaxName);
        const int answer = MsgBox("Names must not exceed 16 characters." + gCrLf + gCrLf + "Do you want to use" +
                                      gCrLf + cut + gCrLf + "instead?",
                                  mb::YesNo + mb::Question, QStringLiteral("Illegal name"));
        name = answer == mb::Yes ? cut : QString();
    }
    if (name.isEmpty() || !self || isUnloaded())
        return;

    // checkNewName reports one refusal for each kind of unusable name; only Refusal::None goes on
    // to change anything.
    const userlist::Check check = userlist::checkNewName(UserNames, name);
    switch (check.refusal) {
    case userlist::Refusal::CannotStore:
        illegalName("This name has letters the computer cannot store (" + check.letters + ").");
        return;
    case userlist::Refusal::NotPermitted: illegalName(QStringLiteral("This name is not permitted.")); return;
    case userlist::Refusal::Exists: illegalName(QStringLiteral("This name already exists.")); return;
    case userlist::Refusal::Muddled:
        illegalName("The computer would get muddled between " + name + " and " + check.clash + ".");
        return;
    case userlist::Refusal::None: break;
    }

    mouse::setPointer(mouse::Hourglass);
    // The list as it was is kept for abandon before the name is inserted in its sorted place and
    // the list box is refilled.
    const QStringList before = UserNames;
    userlist::insertSorted(UserNames, name);
    fillList();

    // target is only the path shown in the failure message; settingsFile is where the copy is
    // written.
    const QString target = MakeFilePath(gProgramRoot, FileKey(name) + QStringLiteral(".DAT"));
    const QString settingsFile = ProgramFile(FileKey(name) + QStringLiteral(".DAT"));
    if (!copyTeacherSettings(settingsFile)) {
        mouse::setPointer(mouse::Default);
        MsgBox("It was not possible to create a settings file " + gCrLf + target + gCrLf + "for this new user." +
                   gCrLf + gCrLf + "The attempt to create this user will be abandoned.",
               mb::OKOnly + mb::Exclamation, QStringLiteral("Can't create"));
        // abandon restores the names and the load-time flags, then closes the window.
        abandon(before);
        return;
    }
    if (!SaveUsers()) {
        // The list on disk is still the old one, without the name: his settings file goes
        // too, so that the two never disagree.
        QFile::remove(settingsFile);
        abandon(before);
        return;
    }
    mouse::setPointer(mouse::Default);
}

void frmUsers::cmdDelete_Click() {
    // ListIndex is negative when nothing is selected.
    const int selected = listnames->ListIndex();
    if (selected < 0) {
        deletingWarning(QStringLiteral("First click on the name that you wish to delete."));
        return;
    }
    // List rows start at 0 and UserNames at 1, so row 0 is UserNames.at(1); an index past the end
    // is ignored.
    const int idx = selected + 1;
    if (idx >= UserNames.size())
        return;
    const QString name = UserNames.at(idx);
    // The name Teacher and the session's own name can never be deleted.
    if (name == QStringLiteral("Teacher")) {
        deletingWarning(QStringLiteral("You may not delete the name \"Teacher\".") + gCrLf + gCrLf +
                        QStringLiteral("(Note that anyone wanting to use this name must give the password, if one "
                                       "has been set.)"));
        return;
    }
    if (name == gUserName) {
        deletingWarning(QStringLiteral("You may not delete yourself!") + gCrLf + gCrLf +
                        QStringLiteral("If you really want to delete this identity, start the software again using "
                                       "the name \"Teacher\", then delete this identity."));
        return;
    }
    mouse::setPointer(mouse::Hourglass);
    const QStringList before = UserNames;
    // The list is saved before any file is removed, so a failed save leaves the user's settings
    // file in place and the names as they were.
    userlist::removeAt(UserNames, idx);
    fillList();
    if (!SaveUsers()) {
        abandon(before);
        return;
    }
    // A missing file is no error. The installation's own files, and a file that another listed
    // name still maps to, are no file of this user's.
    const QString key = FileKey(name);
    if (!IsInstallationFileKey(key) && !userlist::keyInUse(UserNames, key))
        QFile::remove(ProgramFile(key + QStringLiteral(".DAT")));
    mouse::setPointer(mouse::Default);
}

void frmUsers::abandon(const QStringList& namesBefore) {
    // Memory goes back to what the files hold, so nothing unsaved is taken for saved later.
    UserNames = namesBefore;
    // The flags also go back to their load values, so Enable or individual-settings choices made
    // during this visit are dropped along with the failed change.
    GlobalSettings.UserNameFlags = flagsAtLoad_;
    mouse::setPointer(mouse::Default);
    Unload();
}

// ---- OK and menus ----

void frmUsers::cmdOK_Click() {
    // The flags chosen here are saved first. fileInForce then names the settings file those flags
    // make apply to the session's user, if any, and that file becomes ActiveSettings.
    SaveGlobalSettings(1);
    if (const auto file = settingsedit::fileInForce(GlobalSettings.UserNameFlags, gUserName)) {
        LoadSettingsFile(*file);
        ActiveSettings = SavedSettings;
    }
    Unload();
}

// ---- layout ----

void frmUsers::Form_Resize() {
    // The controls are laid out again only when ShapeChildWindow returns true.
    if (ShapeChildWindow(*this))
        LayoutUsers();
}

void frmUsers::LayoutUsers() {
    // Fonts scale from 9.75 points, and from 13.5 for the name list; for example, a scale of 2
    // gives 19.5 and 27.
    const double g = gScale;
    layout::setFonts({Frame3D1, Frame3D2, Frame3D3, Label1, Label2, Label3, Label4}, 9.75 * g, false);
    layout::setFonts({cmdAdd, cmdDelete, cmdOK, optEnable, optDisable, optsetind, optsetcommon}, 9.75 * g, true);
    layout::setFont(listnames, 13.5 * g, false);

    // Controls inside a frame are placed relative to that frame, so Label1 and Label4, and the two
    // option pairs, reuse the same rectangles in different frames.
    layout::placeAll({
        {cmdOK, {480, 240, 855, 375}},          {Label3, {1680, 240, 1815, 495}},
        {Shape1, {240, 840, 9135, 3375}},       {Frame3D1, {360, 960, 2655, 3135}},
        {Frame3D2, {3120, 960, 2655, 3135}},    {Frame3D3, {5880, 960, 3375, 3135}},
        {Label2, {480, 4350, 8820, 2190}},      {Label1, {120, 360, 2415, 1575}},
        {optEnable, {120, 2040, 2415, 255}},    {optDisable, {120, 2520, 2415, 255}},
        {Label4, {120, 360, 2295, 1575}},       {optsetind, {120, 2040, 2415, 255}},
        {optsetcommon, {120, 2520, 2415, 255}}, {listnames, {120, 360, 3135, 1920}},
        {cmdAdd, {360, 2640, 975, 375}},        {cmdDelete, {1920, 2640, 975, 375}},
    });
    layout::fitCaptions({Label1, Label2, Label3, Label4});
    layout::fitButtonCaptions(this);
}
