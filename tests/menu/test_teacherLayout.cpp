// The teacher screens' tick boxes and option buttons at both ends of the screen sizes: at the
// design size (scale exactly 1) every caption shows whole, on a large screen the boxes and
// buttons grow with their text, and on a small one their marks come down to their rows and the
// frames' borders keep clear of them.
#include <QCheckBox>
#include <QGroupBox>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <functional>

#include "TeacherFixture.h"
#include "menu/frmLog.h"
#include "menu/frmSettings.h"
#include "menu/frmUsers.h"
#include "support/Drawn.h"
#include "support/Press.h"

using testsupport::click;

using teachertest::settle;
using teachertest::TeacherTest;
using testsupport::drawnBorder;
using testsupport::showWindow;

namespace {

class TeacherLayout : public TeacherTest {
protected:
    void SetUp() override {
        TeacherTest::SetUp();
        GlobalSettings.UserNameFlags = 3;
        GlobalSettings.TrackingOn = 1;
    }
    // Every visible tick box and option button of the window.
    static QList<QAbstractButton*> buttonsOf(QWidget* w) {
        QList<QAbstractButton*> out;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if ((qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) && b->isVisibleTo(w))
                out << b;
        return out;
    }
    static QRect indicator(QAbstractButton* b) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        const bool box = qobject_cast<QCheckBox*>(b) != nullptr;
        return b->style()->subElementRect(box ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt,
                                          b);
    }
    void check(QWidget* w, const char* name) {
        const QList<QAbstractButton*> buttons = buttonsOf(w);
        ASSERT_FALSE(buttons.isEmpty()) << name;
        for (QAbstractButton* b : buttons) {
            const std::string what = std::string(name) + " \"" + b->text().toStdString() + "\"";
            EXPECT_LE(b->sizeHint().width(), b->width()) << what << ": the caption is cut";
            // The box or button keeps to the text's size, as the design's 3-D controls did.
            EXPECT_GE(indicator(b).height(), b->fontMetrics().height() * 0.6) << what;
            EXPECT_LE(indicator(b).height(), b->height()) << what;
            // The captions of one frame, fitted or not, keep one size.
            for (QAbstractButton* other : buttons)
                if (other->parentWidget() == b->parentWidget()) {
                    EXPECT_DOUBLE_EQ(other->font().pointSizeF(), b->font().pointSizeF())
                        << what << " and \"" << other->text().toStdString() << "\"";
                }
        }
    }
    // On a small screen: each box or option mark lies inside its own control, clear of the
    // marks of the other controls of its frame; at the design size and above it keeps at least
    // the style's own size.
    void checkMarks(QWidget* w, const char* name, bool small) {
        const QList<QAbstractButton*> buttons = buttonsOf(w);
        ASSERT_FALSE(buttons.isEmpty()) << name;
        for (QAbstractButton* b : buttons) {
            const std::string what = std::string(name) + " \"" + b->text().toStdString() + "\"";
            const QRect mark = indicator(b);
            EXPECT_TRUE(b->rect().contains(mark)) << what << ": the mark stands out of its control";
            if (!small) {
                const auto* proxy = qobject_cast<const QProxyStyle*>(b->style());
                ASSERT_NE(proxy, nullptr) << what;
                EXPECT_GE(mark.height(), proxy->baseStyle()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, b)) << what;
            }
            for (QAbstractButton* other : buttons)
                if (other != b && other->parentWidget() == b->parentWidget()) {
                    EXPECT_FALSE(mark.translated(b->pos()).intersects(indicator(other).translated(other->pos())))
                        << what << " and \"" << other->text().toStdString() << "\"";
                }
        }
    }
    // Every mark in a frame lies inside the frame's border, touching none of it.
    static void checkBorders(QWidget* w, const char* name) {
        int framed = 0;
        for (QAbstractButton* b : buttonsOf(w)) {
            auto* frame = qobject_cast<QGroupBox*>(b->parentWidget());
            if (!frame)
                continue;
            ++framed;
            const QRect inside = drawnBorder(frame).adjusted(1, 1, -1, -1);
            EXPECT_TRUE(inside.contains(indicator(b).translated(b->pos())))
                << name << " \"" << b->text().toStdString() << "\" in \"" << frame->title().toStdString() << "\"";
        }
        EXPECT_GT(framed, 0) << name;
    }
    // Each teacher screen with tick boxes or option buttons, shown at `size`, checked and closed.
    static void eachWindow(QSize size, const std::function<void(QWidget*, const char*)>& checkOne) {
        frmUsers* u = showWindow<frmUsers>(size);
        checkOne(u, "frmUsers");
        u->Unload();
        frmLog* l = showWindow<frmLog>(size);
        checkOne(l, "frmLog");
        l->Unload();
        frmSettings* s = showWindow<frmSettings>(size);
        checkOne(s, "frmSettings");
        click(s->cmdCancel);
        settle();
    }
    void checkAll(QSize size) {
        eachWindow(size, [this](QWidget* w, const char* name) { check(w, name); });
    }
};

}  // namespace

TEST_F(TeacherLayout, AtTheDesignSizeEveryCaptionShowsWhole) {
    // 640 x 442 pixels is the design surface at 15 twips a pixel: scale exactly 1.
    checkAll(QSize(640, 442));
}

TEST_F(TeacherLayout, OnALargeScreenTheBoxesGrowWithTheirText) {
    // A 1920 x 1080 screen, less the menu bar.
    gScaleX = 3.0f;
    gScaleY = float(1020 * 15 / 6630.0);
    gScale = gScaleY;
    checkAll(QSize(1920, 1020));
}

TEST_F(TeacherLayout, OnASmallScreenTheMarksComeDownToTheirRows) {
    const struct {
        QSize window;
        bool small;
    } cases[] = {{{440, 330}, true}, {{320, 240}, true}, {testsupport::kDesignSize, false}, {{1024, 768}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.width());
        eachWindow(c.window, [&](QWidget* w, const char* name) { checkMarks(w, name, c.small); });
    }
}

TEST_F(TeacherLayout, OnASmallScreenTheFramesBordersKeepClearOfTheirMarks) {
    for (QSize window : {QSize(440, 330), QSize(320, 240), testsupport::kDesignSize, QSize(1024, 768)}) {
        SCOPED_TRACE(window.width());
        eachWindow(window, checkBorders);
    }
}
