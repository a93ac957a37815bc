#pragma once
// What the book window tests look at and drive inside the window: its controls, menus and
// state, which its header keeps private as no other window uses them. The probe of a const
// window only looks: it gives the window's members as const, the controls, devices and
// windows they point to as const too, and none of the procedures, handlers and ticks that
// change the window.
#include <type_traits>

#include "book/frmBook.h"
namespace testsupport {

// A smart pointer of the window (unique_ptr, QPointer) as a looking probe gives it: followed,
// it reaches a const object. It follows the window's pointer, whatever that holds now.
template <class Pointer>
class ConstPointer {
public:
    using Element = std::remove_pointer_t<decltype(std::declval<const Pointer&>().get())>;
    ConstPointer(const Pointer& p) : p_(p) {}
    const Element* get() const { return p_.get(); }
    const Element* operator->() const { return get(); }
    operator const Element*() const { return get(); }

private:
    const Pointer& p_;
};

// A control array of the window as a looking probe gives it: each control as const.
template <class T>
class ConstItems {
public:
    ConstItems(const std::vector<T*>& items) : items_(items) {}
    const T* operator[](size_t i) const { return items_[i]; }
    size_t size() const { return items_.size(); }

private:
    const std::vector<T*>& items_;
};

// What a looking probe gives for a member of type T: the member as const, and what it points
// to as const too, so that a control reached through it can be looked at and not driven.
template <class T>
struct Looked {
    using type = const T&;
};
template <class T>
struct Looked<T*> {
    using type = const T*;
};
template <class T>
struct Looked<std::vector<T*>> {
    using type = ConstItems<T>;
};
template <class T>
struct Looked<std::unique_ptr<T>> {
    using type = ConstPointer<std::unique_ptr<T>>;
};
template <class T>
struct Looked<QPointer<T>> {
    using type = ConstPointer<QPointer<T>>;
};

template <class Window>
struct BasicBookProbe {
    static constexpr bool drives = !std::is_const_v<Window>;
    template <class T>
    using Member = std::conditional_t<drives, T&, typename Looked<T>::type>;
    Window& w;
    // ---- controls ----
    Member<std::vector<ImageBox*>> picframe = w.picframe;
    Member<std::vector<Label*>> label = w.label;
    Member<std::vector<TextBox*>> text = w.text;
    Member<std::vector<ShapeBox*>> box = w.box;
    Member<TextBox*> TextTitle = w.TextTitle;
    Member<TextBox*> Cloze = w.Cloze;
    Member<ShapeBox*> Shape2 = w.Shape2;
    Member<Label*> lblCredits = w.lblCredits;
    Member<ShapeBox*> shpmargin = w.shpmargin;
    Member<ShapeBox*> linmargin = w.linmargin;
    Member<GraphicalButton*> cmdNext = w.cmdNext;
    Member<GraphicalButton*> cmdRestart = w.cmdRestart;
    Member<GraphicalButton*> cmdBack = w.cmdBack;
    Member<GraphicalButton*> cmdEarSmall = w.cmdEarSmall;
    Member<GraphicalButton*> cmdEar = w.cmdEar;
    Member<GraphicalButton*> cmdMenu = w.cmdMenu;
    Member<GraphicalButton*> cmdCancel = w.cmdCancel;
    Member<QTimer*> cloze_timer = w.cloze_timer;
    Member<std::unique_ptr<WaveDevice>> MMControl1 = w.MMControl1;
    Member<std::unique_ptr<WaveDevice>> MMControl2 = w.MMControl2;
    Member<QImage> ImageNext = w.ImageNext;
    Member<QImage> picclipbig = w.picclipbig;
    Member<QImage> picclipsmall = w.picclipsmall;
    // ---- menus ----
    Member<QMenu*> mnuFile = w.mnuFile;
    Member<QAction*> mnuFileOpen = w.mnuFileOpen;
    Member<QAction*> mnuFileSave = w.mnuFileSave;
    Member<QAction*> mnuFileSaveAs = w.mnuFileSaveAs;
    Member<QAction*> mnuBlank = w.mnuBlank;
    Member<QAction*> mnuMenu = w.mnuMenu;
    Member<QAction*> mnuExit = w.mnuExit;
    Member<QMenu*> mnuPrint = w.mnuPrint;
    Member<QAction*> mnuPrintText = w.mnuPrintText;
    Member<QAction*> mnuPrintPic = w.mnuPrintPic;
    Member<QAction*> mnuPrintAll = w.mnuPrintAll;
    Member<QAction*> mnuBlank4 = w.mnuBlank4;
    Member<QAction*> mnuPrintStory = w.mnuPrintStory;
    Member<QAction*> mnuPrintCol = w.mnuPrintCol;
    Member<QAction*> mnuPrintMono = w.mnuPrintMono;
    Member<QAction*> mnuPlayAll = w.mnuPlayAll;
    Member<QAction*> mnuScale = w.mnuScale;
    Member<QMenu*> mnuHelp = w.mnuHelp;
    Member<QAction*> mnuHelpLocal = w.mnuHelpLocal;
    Member<QAction*> mnuHelpContents = w.mnuHelpContents;
    Member<QAction*> mnuHelpSearch = w.mnuHelpSearch;
    // ---- the book ----
    Member<BookData> Book = w.Book;
    Member<int> MaxPictures = w.MaxPictures;
    Member<int> MaxBlocks = w.MaxBlocks;
    Member<int> BookFontSize = w.BookFontSize;
    // ---- window state ----
    Member<int> PageButtonsShown = w.PageButtonsShown;
    Member<int> TextLoading = w.TextLoading;
    Member<int> LineFitMode = w.LineFitMode;
    Member<QString> PreloadedPictureName = w.PreloadedPictureName;
    Member<QString> TextFilePath = w.TextFilePath;
    Member<int> ClozeWordIndex = w.ClozeWordIndex;
    Member<int> ClozeFlashDone = w.ClozeFlashDone;
    Member<int> HearNesting = w.HearNesting;
    Member<int> TellingStory = w.TellingStory;
    Member<QPointer<frmCloze>> ChoicesWindow = w.ChoicesWindow;
    Member<booklayout::FrameWordTable> Words = w.Words;
    int FrameWordCount() const { return w.FrameWordCount(); }
    Member<int> CurrentBlock = w.CurrentBlock;
    // ---- procedures ----
    void ShowFrame() requires drives { w.ShowFrame(); }
    double TextWidth(const QString& s) const { return w.TextWidth(s); }
    QString fontName() const { return w.fontName(); }
    double fontSize() const { return w.fontSize(); }
    bool CheckBlockTexts() requires drives { return w.CheckBlockTexts(); }
    // ---- handlers that no click reaches ----
    // Past the title page of a Cloze activity Next is hidden and a page is left by answering
    // it: a test about a later page gets there through Next's handler.
    void cmdNext_Click() requires drives { w.cmdNext_Click(); }
    // The Clue button is hidden in Reading, yet its handler refuses while the window is busy
    // as well; only the handler shows it.
    void cmdEarSmall_Click() requires drives { w.cmdEarSmall_Click(); }
    // ---- timer ticks ----
    // The tests control time: a tick of the Cloze timer comes when the test's clock says.
    void cloze_timer_Timer() requires drives { w.cloze_timer_Timer(); }
};
using BookProbe = BasicBookProbe<frmBook>;
// The probe of a window: probe(book).cmdNext, or `auto in = probe(book);` where a test uses many.
inline BookProbe probe(frmBook* window) { return BookProbe{*window}; }
// Helpers that only look take the window as const, and the probe they get only looks.
inline BasicBookProbe<const frmBook> probe(const frmBook* window) { return BasicBookProbe<const frmBook>{*window}; }
}  // namespace testsupport
