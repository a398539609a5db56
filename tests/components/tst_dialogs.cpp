/*
 * Checks the message box and the error box: their text, buttons, size, place on the screen and
 * what a screen reader is told. Showing a box blocks until it is closed, so a callback is queued
 * first; it runs inside the box's event loop, copies what it sees into a plain record and closes
 * the box. The checks then read that record after the box is gone. The caption comes from the
 * application's title, a state shared by the tests, so a test that changes it has to put it back.
 */
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <stdexcept>

#include "Dialogs.h"
#include "Forms.h"
#include "ModalBox.h"

namespace {

// What a test saw of a box while it was open.
struct Seen {
    // Holds copies and no pointers to widgets, as it is read after the box has closed. If no box
    // came up, the defaults remain.
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    bool hasIcon = false;
    QStringList buttons;
    bool okIsDefault = false;
    bool modal = false;
    QRect frame;
    QAccessible::Role role = QAccessible::NoRole;
    QString accessibleName;
    QString accessibleDescription;
    QRect okOnScreen;
    bool okVisible = false;
    bool textScrolls = false;
    int textWidth = 0;
};

Seen Look(QDialog& box) {
    Seen seen;
    seen.caption = box.windowTitle();
    seen.modal = box.isModal();
    // The icon is recognised as a label with a picture; the text label is found by its object
    // name, so the two cannot be confused.
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) seen.hasIcon = true;
    }
    if (const auto* text = box.findChild<QLabel*>(QStringLiteral("text"))) {
        seen.text = text->text();
        seen.format = text->textFormat();
        seen.textWidth = text->width();
    }
    for (const QPushButton* button : box.findChildren<QPushButton*>()) {
        seen.buttons << button->text();
        if (button->text() == QLatin1String("OK")) {
            seen.okIsDefault = button->isDefault();
            // isVisible() stays true for a button pushed out of its parent's area, so the visible
            // region is checked as well.
            seen.okVisible = button->isVisible() && !button->visibleRegion().isEmpty();
            seen.okOnScreen = QRect(button->mapToGlobal(QPoint()), button->size());
        }
    }
    if (const auto* area = box.findChild<QScrollArea*>(QStringLiteral("textArea"))) {
        // A scroll bar has a maximum above 0 only when the text is taller than the area that shows
        // it.
        seen.textScrolls = area->verticalScrollBar()->maximum() > 0;
    }
    seen.frame = box.frameGeometry();
    if (QAccessibleInterface* account = QAccessible::queryAccessibleInterface(&box)) {
        seen.role = account->role();
        seen.accessibleName = account->text(QAccessible::Name);
        seen.accessibleDescription = account->text(QAccessible::Description);
    }
    return seen;
}

QString Lines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Задание %1позиция %2").arg(i).arg(i % 5 + 1);
    return lines.join(u'\n');
}

// Shows a message, records how it looked and closes it with `key`. The callback must be queued
// before ShowMessage, which returns only when the box is closed.
Seen ShowAndClose(const QString& text, Qt::Key key = Qt::Key_Return) {
    Seen seen;
    ModalBox box;
    box.Expect([&](QDialog& dialog) {
        seen = Look(dialog);
        // Sent to the dialog itself: QDialog answers Return by pressing its default button and
        // Escape by rejecting.
        QTest::keyClick(&dialog, key);
    });
    forms::ShowMessage(forms::String::FromUtf8(text.toStdString()));
    // QVERIFY returns without a value, so it cannot be used in a function that returns a result; a
    // warning explains the default values that the caller then checks.
    if (!box.seen) qWarning("no modal box appeared");
    if (!box.closed) qWarning("the box did not close by itself");
    return seen;
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

  private slots:
    // The tests expect this title as the caption of their boxes.
    void initTestCase() { forms::Application->SetTitle("Project1"); }

    void messageBoxLooks() {
        const Seen seen = ShowAndClose(QStringLiteral("Ошибок нет"));
        QCOMPARE(seen.caption, QStringLiteral("Project1"));
        QCOMPARE(seen.text, QStringLiteral("Ошибок нет"));
        QCOMPARE(seen.format, Qt::PlainText);
        QVERIFY(!seen.hasIcon);
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(seen.okIsDefault);
        QVERIFY(seen.modal);
        QVERIFY(!seen.textScrolls);
    }

    void closeKeys_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("Space on OK") << int(Qt::Key_Space);
    }
    void closeKeys() {
        QFETCH(int, key);
        ModalBox box;
        box.Expect([&](QDialog& dialog) {
            // The key goes where the box's focus is, on OK.
            QWidget* target = dialog.focusWidget();
            // Without a button in focus, nothing is pressed: the box stays open, ModalBox rejects
            // it and leaves `closed` false, and the test fails below instead of hanging.
            if (qobject_cast<QPushButton*>(target) == nullptr) return;
            QTest::keyClick(target, Qt::Key(key));
        });
        forms::ShowMessage("Ошибок 1");
        QVERIFY(box.seen);
        QVERIFY(box.closed);
    }

    void textShownAsWritten() {
        // Mixes what rich text, an entity and a mnemonic would each change, and a line break that
        // must stay.
        const QString text = QStringLiteral("a < b > c &amp; <b>x</b>\n&Далее");
        QCOMPARE(ShowAndClose(text).text, text);
    }

    void centredOnTheScreen() {
        const Seen seen = ShowAndClose(QStringLiteral("Ошибок 2\nОшибки:"));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // One pixel of tolerance, because the centre of a rectangle is rounded to whole pixels.
        QVERIFY(qAbs(seen.frame.center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(seen.frame.center().y() - screen.center().y()) <= 1);
    }

    // A long line wraps at half the screen's width; the box does not widen past it.
    void wrapsAtHalfTheScreen() {
        const QString words = QStringLiteral("слово ").repeated(200).trimmed();
        const Seen seen = ShowAndClose(words);
        const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
        // The lower bound shows that the text really uses the width and does not wrap too early.
        // On a screen 1920 wide, half is 960 and the text must be 721 to 960 wide.
        QVERIFY2(seen.textWidth <= half && seen.textWidth > half * 3 / 4,
                 qPrintable(QString::number(seen.textWidth)));
        QCOMPARE(seen.text, words);
    }

    // The report of 75 mistakes is taller than the screen: the box stays on it, the text
    // scrolls, and OK can be seen and pressed.
    void tallTextScrollsInsideTheScreen() {
        // Makes 77 lines: two of heading and 75 of mistakes.
        const Seen seen = ShowAndClose(QStringLiteral("Ошибок 75\nОшибки:\n") + Lines(75));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(seen.frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                             .arg(seen.frame.x())
                                                             .arg(seen.frame.y())
                                                             .arg(seen.frame.width())
                                                             .arg(seen.frame.height())));
        QVERIFY(screen.contains(seen.okOnScreen));
        QVERIFY(seen.okVisible);
        QVERIFY(seen.textScrolls);
    }

    void shortTextDoesNotScroll() { QVERIFY(!ShowAndClose(Lines(5)).textScrolls); }

    // A screen reader is told that a box is an alert, with its caption and its text: the
    // report box and the error box alike. (The alert event it fires when it appears goes only
    // to a platform with an accessibility bridge, which the test's has not.)
    void aBoxIsAnAlertThatCarriesItsText_data() {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("report") << false << QStringLiteral("Ошибок 1\nОшибки:\nЗадание 3позиция 2");
        // The expected text with its full stop; the exception below is thrown without one.
        QTest::newRow("error") << true << QStringLiteral("File not found.");
    }
    void aBoxIsAnAlertThatCarriesItsText() {
        QFETCH(bool, error);
        QFETCH(QString, text);
        Seen seen;
        ModalBox box;
        box.Expect([&](QDialog& dialog) {
            seen = Look(dialog);
            dialog.accept();
        });
        if (error) {
            forms::Application->ShowException(std::runtime_error("File not found"));
        } else {
            forms::ShowMessage(forms::String::FromUtf8(text.toStdString()));
        }
        QVERIFY(box.seen);
        QCOMPARE(seen.role, QAccessible::AlertMessage);
        QCOMPARE(seen.accessibleName, QStringLiteral("Project1"));
        QCOMPARE(seen.accessibleDescription, text);
    }

    // A short text under a long caption: the box is as wide as the caption needs in the title
    // bar, with room for its buttons; a short caption leaves it as narrow as its text.
    void theBoxIsWideEnoughForItsCaption() {
        const QString caption = QStringLiteral("Matchtest-students-edition-with-a-long-name");
        forms::Application->SetTitle(forms::String::FromUtf8(caption.toStdString()));
        const Seen wide = ShowAndClose(QStringLiteral("Ошибок нет"));
        // Restored before the first check, since a failing check leaves the test at once and the
        // later tests expect the old title.
        forms::Application->SetTitle("Project1");
        const Seen narrow = ShowAndClose(QStringLiteral("Ошибок нет"));
        const int title = QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont))
                              .horizontalAdvance(caption);
        // The height of the title bar stands in for the width of one of its buttons. With a
        // caption 300 wide and a bar 20 high, the frame must be at least 340 wide.
        const int button = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        QCOMPARE(wide.caption, caption);
        QVERIFY2(wide.frame.width() >= title + 2 * button,
                 qPrintable(QStringLiteral("box %1 wide, caption %2, button %3")
                                .arg(wide.frame.width())
                                .arg(title)
                                .arg(button)));
        // The same text under the short caption, so the extra width can come only from the
        // caption.
        QVERIFY2(narrow.frame.width() < wide.frame.width(),
                 qPrintable(QString::number(narrow.frame.width())));
        QCOMPARE(wide.text, QStringLiteral("Ошибок нет"));
    }

    void errorBoxHasIconAndFullStop() {
        Seen seen;
        ModalBox box;
        box.Expect([&](QDialog& dialog) {
            seen = Look(dialog);
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        forms::Application->ShowException(std::runtime_error("File not found"));
        QVERIFY(box.seen);
        QVERIFY(box.closed);
        QCOMPARE(seen.caption, QStringLiteral("Project1"));
        // The exception's message has no full stop; the box adds it.
        QCOMPARE(seen.text, QStringLiteral("File not found."));
        QVERIFY(seen.hasIcon);
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(seen.modal);
    }
};

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
