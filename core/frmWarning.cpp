/*
 * Shows the start-up warning about too few screen colours or a missing Arial font, and lets the
 * user go on or quit. The constructor creates the label, the check box and the two buttons and
 * wires up their clicks. Form_Load chooses the message from gWarningKind, lays out the controls in
 * twips and centres the form. Ticking the box writes the matching GlobalSettings flag and sets
 * SettingChanged. "Yes" saves the settings only when SettingChanged is set, then unloads the form;
 * "No" ends the program at once.
 */
#include "core/frmWarning.h"

#include <QPalette>
#include <QPushButton>
#include <cmath>

#include "core/Globals.h"
#include "core/Layout.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Lang.h"
#include "platform/Mouse.h"
#include "platform/Program.h"
#include "platform/Screen.h"
#include "platform/Twips.h"

namespace {

// Form size in twips, used by Form_Load to centre the form: on a screen 12000 twips wide the left
// edge is (12000 - 6000) / 2 = 3000.
constexpr int kWidth = 6000;
constexpr int kHeight = 4320;

}  // namespace

frmWarning::frmWarning() : Form(QStringLiteral("frmWarning")) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Kestrow Readers"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, layout::lightGrey());
    setPalette(p);
    QFont f(screen::arialFamily());
    f.setPointSize(10);
    setFont(f);

    Label1 = new Label(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Check3D1 = new CheckBox(QStringLiteral("  Omit this warning in future."), this);
    Check3D1->setObjectName(QStringLiteral("Check3D1"));
    Command1 = new QPushButton(QStringLiteral("Yes - proceed"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("No - quit"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    on(Check3D1, &frmWarning::Check3D1_Click);
    on(Command1, &frmWarning::Command1_Click);
    on(Command2, &frmWarning::Command2_Click);
}

void frmWarning::Form_Load() {
    mouse::setPointer(mouse::Default);
    // Reset on every load, so only a click made during this showing leads to a save in
    // Command1_Click.
    SettingChanged = 0;
    const QString nl2 = QStringLiteral("\n\n");
    QString text;
    if (gWarningKind == u"Colour") {
        // The number of colours the display allows, 2 to the power gColourBits: 8 bits gives 256
        // and 4 bits gives 16.
        const double colours = std::pow(2.0, double(gColourBits));
        text = QStringLiteral("The software includes colour illustrations which are designed for display on a screen "
                              "showing at least 256 colours.  ") +
               QStringLiteral("Your present Windows setup allows only") + lang::Str(colours) +
               QStringLiteral(" colours.") + nl2 +
               QStringLiteral("You may proceed, but any colour pictures will be of poor quality, and on some systems "
                              "the software may run very slowly.") +
               nl2 + QStringLiteral("Do you want to proceed?");
    } else if (gWarningKind == u"Font") {
        text = QStringLiteral("This software needs the \"Arial\" font, normally supplied with Windows.  This font "
                              "cannot be found.  Please install it.") +
               nl2 +
               QStringLiteral("Without it, the software will try to use an alternative font, but the results are "
                              "not guaranteed.") +
               nl2 + QStringLiteral("Do you wish to proceed?");
    }
    Command2->setText(QStringLiteral("No - quit"));
    Label1->setCaption(text);

    // Each control is inset 240 twips from the left, and 240 + 5520 leaves the same 240 free on
    // the right of the 6000-wide form.
    setGeometryTwips(Label1, TwipRect{240, 240, 5520, 2640});
    setGeometryTwips(Check3D1, TwipRect{240, 3000, 5520, 375});
    setGeometryTwips(Command1, TwipRect{600, 3600, 2160, 495});
    setGeometryTwips(Command2, TwipRect{3240, 3600, 2160, 495});
    moveTwips((screen::widthTwips() - kWidth) / 2, (screen::heightTwips() - kHeight) / 2, kWidth, kHeight);
}

void frmWarning::Form_QueryUnload(int& cancel, int unloadMode) {
    // No control box: the two buttons are the ways out.
    if (unloadMode == unload::FormControlMenu)
        cancel = 1;
}

void frmWarning::Check3D1_Click(int value) {
    // Set on every click, whatever the value, so ticking and then clearing the box still triggers
    // a save that stores the cleared value.
    SettingChanged = -1;
    if (gWarningKind == u"Colour")
        GlobalSettings.NoColourWarning = int16_t(value);
    else if (gWarningKind == u"Font")
        GlobalSettings.NoFontWarning = int16_t(value);
}

void frmWarning::Command1_Click() {
    // The settings are written only after a click on the check box; otherwise the stored flags
    // stay as they were.
    if (SettingChanged == -1)
        SaveGlobalSettings(0);
    Unload();
}

void frmWarning::Command2_Click() {
    // At once: no frame unload, so nothing is logged.
    EndProgram(0);
}

void ShowWarningDialog() {
    auto* w = new frmWarning;
    w->Show(true);
}
