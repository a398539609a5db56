// The main window's bounds on a screen too small for them; run once per screen size.
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "Forms.h"
#include "StdCtrls.h"
#include "qt/QtNative.h"

class SmallScreenTest : public QObject {
    Q_OBJECT

  private slots:
    // Moved up and left as far as needed, shrunk where larger than the screen; the client area
    // then scrolls, so «Далее» at the lower right can be reached.
    void placedOnTheScreen() {
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        const QRect expected = screen == QSize(640, 480)    ? QRect(0, 0, 640, 480)
                               : screen == QSize(1024, 600) ? QRect(96, 120, 928, 480)
                                                            : QRect();
        QVERIFY2(expected.isValid(), "run with a 640x480 or a 1024x600 screen");

        forms::TForm form;
        auto* button = new forms::TButton(form);
        form.SetBounds(192, 125, 928, 480);
        button->SetBounds(720, 384, 75, 25);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(forms::qt::Widget(form)));
        QCOMPARE(forms::qt::Widget(form)->frameGeometry(), expected);

        QScrollArea* area = forms::qt::ClientArea(form);
        const bool narrow = expected.width() < 928;
        QTRY_COMPARE(area->horizontalScrollBar()->isVisible(), narrow);
        if (narrow) {
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            const QRect shown = area->viewport()->rect();
            const QRect at(forms::qt::Widget(*button)->mapTo(area->viewport(), QPoint(0, 0)),
                           QSize(75, 25));
            QVERIFY2(shown.contains(at), "«Далее» scrolls into view");
        }
    }
};

QTEST_MAIN(SmallScreenTest)
#include "tst_small_screen.moc"
