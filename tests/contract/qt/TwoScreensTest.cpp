// Boxes on a desktop of two screens. These cases run apart from the others, on the screens of
// two-screens.json.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Dialogs.h"
#include "Driver.h"
#include "Forms.h"

namespace {

// A box opens centred in the work area of its owner's screen, the second one here, not on the
// primary screen.
TEST(QtTwoScreens, ABoxOpensOnItsOwnersScreen) {
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with two-screens.json";
    const QRect right = QGuiApplication::screens()[1]->availableGeometry();
    forms::TForm owner;
    owner.SetBounds(right.x() + 100, right.y() + 100, 400, 300);
    contract::ShowActive(owner);
    const contract::Rect work{right.x(), right.y(), right.width(), right.height()};
    ASSERT_EQ(contract::WorkArea(owner), work);
    const std::vector<std::pair<const char*, std::function<void()>>> boxes = {
        {"report", [] { forms::ShowMessage("Ошибок нет"); }},
        {"error", [] { forms::Application->ShowException(std::runtime_error("File not found")); }},
        {"text", [] { forms::ShowText("Ошибок 1\nОшибки:\nЗадание 3позиция 2"); }},
    };
    for (const auto& [name, opens] : boxes) {
        SCOPED_TRACE(name);
        contract::ShowActive(owner);
        const contract::Box box = contract::ReadAndClose(opens);
        ASSERT_TRUE(box.opened);
        EXPECT_TRUE(work.Contains(box.outer)) << ::testing::PrintToString(box.outer);
        EXPECT_NEAR(box.outer.left + box.outer.Right(), work.left + work.Right(), 3);
        EXPECT_NEAR(box.outer.top + box.outer.Bottom(), work.top + work.Bottom(), 3);
    }
}

}  // namespace
