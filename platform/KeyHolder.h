#pragma once
// Who has the keys where no window manager hands them out (kiosk and thin-client sessions, and
// the tests' offscreen screen): a window of the program that is shown takes them, as a window
// manager gives them to a new window; and whenever none of the program's windows has them while
// one is shown, the topmost shown one takes them, and the control with its focus shows its mark
// so the user sees where they went. So the window that opened a modal one, which lies beneath
// it, has them back when it closes, and so has the program's window after a notice at its start
// that no window of ours opened.
// Where a window manager runs it decides: the program never takes the keys from another
// program, and a teacher who switches to one keeps them there. Only where a window of ours that
// had them closes and the manager then leaves them to no window at all (twm does), the window
// that opened it takes them, as with no manager; and so where the manager leaves them to no
// window while a menu of ours is open (twm does as the menu drops down over the pointer), the
// window the menu belongs to takes them back before the menu is closed for the loss.
class QWidget;

namespace keyholder {

// Starts following who has the keys; the first call does it, later ones nothing.
void follow();
// A window of the program has been shown.
void shown(QWidget* window);

}  // namespace keyholder
