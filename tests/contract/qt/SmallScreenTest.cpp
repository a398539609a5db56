// The main window's bounds on a screen too small for them. These cases run apart from the
// others, once on each screen of small-screen.json and netbook-screen.json.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "Driver.h"
#include "Forms.h"
#include "Native.h"
#include "StdCtrls.h"

namespace {

// Moved up and left as far as needed, shrunk where larger than the screen; the client area
// then scrolls, so «Далее» at the lower right can be reached.
TEST(QtSmallScreen, TheMainWindowIsPlacedOnTheScreen) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const contract::Rect expected = screen == QSize(640, 480)    ? contract::Rect{0, 0, 640, 480}
                                    : screen == QSize(1024, 600) ? contract::Rect{96, 120, 928, 480}
                                                                 : contract::Rect{};
    ASSERT_GT(expected.width, 0) << "run with a 640x480 or a 1024x600 screen";

    forms::TForm form;
    auto* button = new forms::TButton(form);
    form.SetBounds(192, 125, 928, 480);
    button->SetBounds(720, 384, 75, 25);
    button->SetCaption("Далее");
    contract::ShowActive(form);
    EXPECT_EQ(contract::OuterBounds(form), expected);

    const bool narrow = expected.width < 928;
    EXPECT_EQ(contract::ScrollBarsOf(form).horizontal, narrow);
    if (narrow) {
        contract::ScrollToEnd(form);
        const QRect view = forms::qt::ClientArea(form)->viewport()->rect();
        const contract::Rect shown = contract::ShownBounds(*button);
        EXPECT_TRUE(view.contains(QRect(shown.left, shown.top, shown.width, shown.height)))
            << "«Далее» scrolls into view";
    }
}

}  // namespace
