/*
 * Checks a form as a live Qt window: outer size, title, control positions, scrolling, colours,
 * font, focus and closing. The tests set values through the forms classes and read the outcome
 * from the Qt widgets behind them, reached with Widget, Content and ClientArea. Every test builds
 * its own form, and all but the title test use LaidOutForm, so no state passes between them. Tests
 * that read focus, visibility or window geometry show the form first with ShowActive.
 */
#include <QApplication>
#include <QFontInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "Forms.h"
#include "StdCtrls.h"
#include "qt/QtNative.h"

using forms::qt::Widget;

namespace {

QString Q(const forms::String& s) { return QString::fromStdString(s.Utf8()); }

// The main window's layout in small: controls created in an order other than their tab order.
struct LaidOutForm {
    // Members are initialised in the order declared, so the form has to come before the controls
    // that take it in their initialisers.
    forms::TForm form;
    forms::TComboBox* second = new forms::TComboBox(form);
    forms::TLabel* label = new forms::TLabel(form);
    forms::TButton* first = new forms::TButton(form);
    forms::TComboBox* third = new forms::TComboBox(form);

    LaidOutForm() {
        form.SetBounds(192, 125, 928, 480);
        form.SetCaption("Form1");
        label->SetBounds(40, 32, 841, 49);
        first->SetBounds(720, 384, 75, 25);
        second->SetBounds(496, 96, 145, 21);
        third->SetBounds(496, 152, 145, 21);
        first->SetTabOrder(0);
        second->SetTabOrder(1);
        third->SetTabOrder(2);
    }

    void ShowActive() {
        form.Show();
        // Waits for activation, not just for the window to appear: without an active window
        // QApplication::focusWidget() gives null, and the focus tests send their keys to it.
        QVERIFY(QTest::qWaitForWindowActive(Widget(form)));
    }
};

}  // namespace

class FormTest : public QObject {
    Q_OBJECT

  private slots:
    void outerGeometryIsTheBounds() {
        LaidOutForm f;
        f.ShowActive();
        QWidget* window = Widget(f.form);
        QVERIFY(window->isWindow());
        // frameGeometry() includes the window frame, which geometry() leaves out, so the bounds
        // are held to the outer size.
        QCOMPARE(window->frameGeometry(), QRect(192, 125, 928, 480));
    }

    void titleShownAsWritten_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("plain") << "Form1";
        // In a window title Qt takes "[*]" as the place of its modified mark and drops it while
        // the window is unmodified.
        QTest::newRow("Qt's placeholder") << "Tasks [*] left";
        QTest::newRow("markup") << "<b>x</b>";
    }
    void titleShownAsWritten() {
        QFETCH(QString, caption);
        forms::TForm form;
        form.SetCaption(forms::String::FromUtf8(caption.toStdString()));
        form.Show();
        QCOMPARE(Q(form.Caption()), caption);
        // The native window's title is read because QWidget::windowTitle() would still show the
        // placeholder. The handle exists only once the form has been shown.
        QCOMPARE(Widget(form)->windowHandle()->title(), caption);
    }

    void controlsKeepTheirPlaces() {
        LaidOutForm f;
        f.ShowActive();
        QCOMPARE(Widget(*f.first)->geometry(), QRect(720, 384, 75, 25));
        QCOMPARE(f.first->Left(), 720);
        QCOMPARE(f.first->Top(), 384);
        QCOMPARE(f.first->Width(), 75);
        QCOMPARE(f.first->Height(), 25);
        QCOMPARE(Widget(*f.label)->parentWidget(), forms::qt::Content(f.form));
        Widget(f.form)->resize(1200, 700);
        QCOMPARE(Widget(*f.first)->geometry(), QRect(720, 384, 75, 25));
    }

    // Smaller than the controls need, the window scrolls its client area.
    void scrollBarsWhenSmaller() {
        LaidOutForm f;
        f.ShowActive();
        QScrollArea* area = forms::qt::ClientArea(f.form);
        QCOMPARE(area->frameShape(), QFrame::NoFrame);
        // The farthest edges decide: the label ends at 40 + 841 = 881 across, the button at 384 +
        // 25 = 409 down.
        QCOMPARE(forms::qt::Content(f.form)->minimumSize(), QSize(881, 409));
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());

        Widget(f.form)->resize(400, 200);
        // The layout may settle only after events have run, hence the retrying check. Once one bar
        // is up, the other is checked directly.
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
        QVERIFY(area->verticalScrollBar()->isVisible());
        QVERIFY(area->horizontalScrollBar()->maximum() > 0);

        // A control that goes away no longer counts.
        delete f.label;
        // With the label gone the button reaches farthest right, 720 + 75 = 795; it also sets the
        // height, which stays 409.
        QCOMPARE(forms::qt::Content(f.form)->minimumSize(), QSize(795, 409));
    }

    void btnFaceBackground() {
        LaidOutForm f;
        f.ShowActive();
        const QImage image = Widget(f.form)->grab().toImage();
        // Both sample points lie clear of the controls, which start at 40, 32 and end at 881, 409.
        QCOMPARE(image.pixelColor(5, 5), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(image.pixelColor(image.width() - 5, image.height() - 5), QColor(0xF0, 0xF0, 0xF0));
    }

    void sansSerifElevenPixels() {
        LaidOutForm f;
        const QFont font = Widget(*f.label)->font();
        QCOMPARE(font.pixelSize(), 11);
        QCOMPARE(font.families().value(0), QStringLiteral("MS Sans Serif"));
        QCOMPARE(Widget(*f.first)->font().pixelSize(), 11);
        // Where the face is missing, one of the close faces stands in.
        const QStringList faces = {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans",
                                   "Arial", "DejaVu Sans"};
        // QFont holds the family asked for, while QFontInfo tells which one the system really
        // supplied.
        const QString used = QFontInfo(font).family();
        QVERIFY2(faces.contains(used), qPrintable(used));
    }

    void lowestTabOrderHasTheFocus() {
        LaidOutForm f;
        f.ShowActive();
        // The button has tab order 0 though it was created after second and the label. Three Tabs
        // come back round to it, and Backtab from there wraps to the last control.
        QCOMPARE(QApplication::focusWidget(), Widget(*f.first));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(Widget(*f.second)->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(Widget(*f.third)->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(Widget(*f.first)->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(Widget(*f.third)->hasFocus());
    }

    void tabOrderChangedLater() {
        LaidOutForm f;
        f.third->SetTabOrder(0);
        f.first->SetTabOrder(3);
        f.ShowActive();
        // third now leads and first has moved behind second, so focus starts at third and Tab goes
        // to second.
        QVERIFY(Widget(*f.third)->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(Widget(*f.second)->hasFocus());
    }

    void closingAsksNothing() {
        LaidOutForm f;
        f.ShowActive();
        // close() returns false if the window refuses. The form outlives the closing: it is shown
        // again and then closed through its own Close().
        QVERIFY(Widget(f.form)->close());
        QVERIFY(!Widget(f.form)->isVisible());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        f.form.Show();
        QVERIFY(Widget(f.form)->isVisible());
        f.form.Close();
        QVERIFY(!Widget(f.form)->isVisible());
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(FormTest)
#include "tst_form.moc"
