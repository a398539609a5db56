/*
 * Drives a button component through the Qt push button behind it and checks when its click handler
 * runs. The tests that count clicks each build their own shown form, send keys, mouse clicks or a
 * direct click() to the native widget, and read a counter that the handler raises. For a handler
 * that throws, the callback that closes the error box is queued before the click, because the box
 * runs its own event loop inside that click.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

#include "Forms.h"
#include "ModalBox.h"
#include "StdCtrls.h"
#include "qt/QtNative.h"

namespace {

// A shown form whose button holds the focus and counts its clicks.
struct ButtonOnForm {
    // Declared before the controls: members are initialised in this order, and both constructors
    // take the form.
    forms::TForm form;
    forms::TButton* button = new forms::TButton(form);
    forms::TComboBox* box = new forms::TComboBox(form);
    int clicks = 0;

    ButtonOnForm() {
        form.SetBounds(100, 100, 400, 300);
        button->SetBounds(20, 20, 75, 25);
        button->SetCaption("Далее");
        button->SetTabOrder(0);
        box->SetBounds(20, 60, 145, 21);
        box->SetTabOrder(1);
        // The handler captures this, so the fixture must stay where it was built; the tests keep
        // it as a local.
        button->SetOnClick([this] { ++clicks; });
        form.Show();
    }

    QPushButton& Widget() const { return *static_cast<QPushButton*>(forms::qt::Widget(*button)); }
};

}  // namespace

class ButtonTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        int argc = 1;
        static char name[] = "tst_button";
        static char* argv[] = {name, nullptr};
        forms::Application->Initialize(argc, argv);
    }

    void captionAsGiven() {
        ButtonOnForm f;
        QCOMPARE(QString::fromStdString(f.button->Caption().Utf8()), QStringLiteral("Далее"));
    }

    void keysPressTheFocusedButton_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
    }
    void keysPressTheFocusedButton() {
        QFETCH(int, key);
        ButtonOnForm f;
        QVERIFY(QTest::qWaitForWindowActive(forms::qt::Widget(f.form)));
        QVERIFY(f.Widget().hasFocus());
        // The key goes to the widget that really holds the focus, which the window has only once
        // it is active.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(f.clicks, 1);
    }

    void otherKeysDoNotPress() {
        ButtonOnForm f;
        QTest::keyClick(&f.Widget(), Qt::Key_A);
        // Return alone presses the button, as shown above; with Ctrl held it must not.
        QTest::keyClick(&f.Widget(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.clicks, 0);
    }

    void mouseClickPresses() {
        ButtonOnForm f;
        QTest::mouseClick(&f.Widget(), Qt::LeftButton);
        QCOMPARE(f.clicks, 1);
    }

    void disabledButtonFiresNothing() {
        ButtonOnForm f;
        f.button->SetEnabled(false);
        QVERIFY(!f.button->Enabled());
        QTest::mouseClick(&f.Widget(), Qt::LeftButton);
        QTest::keyClick(&f.Widget(), Qt::Key_Space);
        QTest::keyClick(&f.Widget(), Qt::Key_Return);
        // click() does nothing on a disabled QPushButton, so the count stays 0 until the same call
        // after enabling raises it to 1.
        f.Widget().click();
        QCOMPARE(f.clicks, 0);
        f.button->SetEnabled(true);
        f.Widget().click();
        QCOMPARE(f.clicks, 1);
    }

    void noHandlerIsNoFault() {
        forms::TForm form;
        auto* button = new forms::TButton(form);
        static_cast<QPushButton*>(forms::qt::Widget(*button))->click();
    }

    // An exception from the handler is shown in the error box instead of crossing the
    // event loop.
    void exceptionFromHandlerIsShown() {
        ButtonOnForm f;
        f.button->SetOnClick([] { throw std::runtime_error("Invalid input"); });
        ModalBox box;
        QString text;
        box.Expect([&](QDialog& dialog) {
            text = dialog.findChild<QLabel*>(QStringLiteral("text"))->text();
            dialog.accept();
        });
        f.Widget().click();
        QVERIFY(box.seen);
        QCOMPARE(text, QStringLiteral("Invalid input."));
    }
};

QTEST_MAIN(ButtonTest)
#include "tst_button.moc"
