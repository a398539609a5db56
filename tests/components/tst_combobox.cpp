/*
 * Checks that an editable combo box keeps three things in step: its list of entries, its selected
 * index and the text in its field. A fixture builds a form with one box, and the tests act on it
 * either through the component or through the Qt combo box and line edit behind it, then compare
 * both sides. Typing is simulated as single key events sent to the combo box, so completion runs
 * after each letter. Tests that depend on focus or on the popup list show the form first and wait
 * for its window; the others work on a form that is not shown.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <initializer_list>

#include "Forms.h"
#include "StdCtrls.h"
#include "qt/QtNative.h"

namespace {

// Goes through UTF-8, so that Cyrillic text compares correctly with the QString literals.
QString Q(const forms::String& s) { return QString::fromStdString(s.Utf8()); }

// A shown form with one combo box at the window's place, holding `entries`.
struct ComboOnForm {
    // Declared before the box, whose constructor takes the form.
    forms::TForm form;
    forms::TComboBox* box = new forms::TComboBox(form);

    explicit ComboOnForm(std::initializer_list<const char*> entries) {
        form.SetBounds(100, 100, 400, 300);
        // Comes to 96, 36 inside the form; the right edge is at 96 + 145 = 241, well within the
        // width of 400.
        box->SetBounds(496 - 400, 96 - 60, 145, 21);
        for (const char* entry : entries) box->Items().Add(entry);
    }

    QComboBox& Combo() const { return *static_cast<QComboBox*>(forms::qt::Widget(*box)); }
    // lineEdit() is null for a combo box that is not editable, so this dereference relies on the
    // box being editable.
    QLineEdit& Edit() const { return *Combo().lineEdit(); }

    // Types `text` into the box as key presses; keyClicks cannot send Cyrillic.
    void Type(const QString& text) const {
        // One click per UTF-16 unit, which is one letter for the texts used here. The key code is
        // unknown, so the letter travels only in the event's text. The event goes to the combo box
        // and not to its line edit, so the box's own key handling takes part.
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, &Combo(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }
    void Press(Qt::Key key) const { QTest::keyClick(&Combo(), key); }

    // One wheel notch is 120 in Qt's angle delta. The minus sign turns the wheel towards the user
    // for positive steps, so Wheel(1) asks for the next entry.
    void Wheel(int steps) const {
        QComboBox& combo = Combo();
        const QPointF at(combo.width() / 2.0, combo.height() / 2.0);
        QWheelEvent event(at, combo.mapToGlobal(at), QPoint(), QPoint(0, -120 * steps),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent returns after the event has been handled, so a caller can check the selection
        // at once.
        QApplication::sendEvent(&combo, &event);
    }
};

}  // namespace

class ComboBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void startsWithNothingSelected() {
        ComboOnForm f{"Яблоко", "Груша"};
        QCOMPARE(f.box->Items().Count(), 2);
        QCOMPARE(f.box->ItemIndex(), -1);
        QCOMPARE(Q(f.box->Text()), QString());
        QCOMPARE(Q(f.box->Items()[1]), QStringLiteral("Груша"));
    }

    // The selection must hold by index and by text, as the new entry is appended behind it.
    void addingDoesNotChangeSelection() {
        ComboOnForm f{"Яблоко"};
        f.box->SetItemIndex(0);
        f.box->Items().Add("Груша");
        QCOMPARE(f.box->ItemIndex(), 0);
        QCOMPARE(Q(f.box->Text()), QStringLiteral("Яблоко"));
    }

    void entriesAreShownAsWritten() {
        ComboOnForm f{"<b>x</b>", "a && b"};
        f.box->SetItemIndex(0);
        QCOMPARE(f.Edit().text(), QStringLiteral("<b>x</b>"));
        // The doubled ampersand stays doubled: entries have no mnemonics, so nothing is folded
        // into one.
        QCOMPARE(f.Combo().itemText(1), QStringLiteral("a && b"));
    }

    // Typing the beginning of an entry completes it, the untyped tail selected, and selects
    // the first entry that begins so, whatever the case.
    // An entry of megabytes is shown by its beginning but kept, and chosen, whole.
    void aHugeEntryIsKeptWhole() {
        // 5 << 20 is 5,242,880 letters; the different ending shows in the comparison below if the
        // entry was cut anywhere.
        const std::string huge = std::string(5 << 20, 'x') + "end";
        ComboOnForm f{"short"};
        f.box->Items().Add(forms::String::FromUtf8(huge));
        QCOMPARE(f.box->Items()[1].Utf8(), huge);
        f.box->SetItemIndex(1);
        QCOMPARE(f.box->ItemIndex(), 1);
        // Only the beginning is compared, as the field may show less than the entry. The index
        // above must be 1 all the same, so it cannot depend on the shown text being equal to the
        // entry.
        QVERIFY(f.box->Text().Utf8().starts_with("xxxx"));
        f.Combo().showPopup();  // lays out one line of it, not megabytes
        f.Combo().hidePopup();
        // Emptied first, so that the X is the whole typed text. It must find entry 1 whatever the
        // case, and "short" does not begin with it.
        f.box->SetText("");
        f.Type("X");
        QCOMPARE(f.box->ItemIndex(), 1);
    }

    // Each row gives the keys typed, the field's text afterwards, the part of it left selected,
    // and the index. The expected text takes the entry's own case, not that of the keys.
    void typingCompletesAndSelects_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<int>("index");
        QTest::newRow("first letter") << "я"
                                      << "Яблоко"
                                      << "блоко" << 0;
        QTest::newRow("first of two that begin so") << "Я"
                                                    << "Яблоко"
                                                    << "блоко" << 0;
        // The first letter completes to entry 0 with "блоко" selected. The second replaces that
        // tail, and "Яг" now begins only entry 1, so the selection moves there and "ода" is the
        // new tail.
        QTest::newRow("second letter picks the other") << "яг"
                                                       << "Ягода"
                                                       << "ода" << 1;
        QTest::newRow("whole entry") << "груша"
                                     << "Груша"
                                     << "" << 2;
        // The second letter equals the first one of the selected tail. It replaces the tail and
        // the rest is completed again, so the tail shrinks from "блоко" to "локо".
        QTest::newRow("typed over the tail, same letter") << "яб"
                                                          << "Яблоко"
                                                          << "локо" << 0;
        QTest::newRow("Latin") << "LE"
                               << "Lemon"
                               << "mon" << 3;
        // After two letters the box had completed to entry 1. The x replaces the tail "ода",
        // nothing begins so, and the selection must be dropped again.
        QTest::newRow("no entry begins so") << "Ягx"
                                            << "Ягx"
                                            << "" << -1;
        QTest::newRow("nothing begins so at all") << "zz"
                                                  << "zz"
                                                  << "" << -1;
    }
    void typingCompletesAndSelects() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, tail);
        QFETCH(int, index);
        ComboOnForm f{"Яблоко", "Ягода", "Груша", "Lemon"};
        f.Type(typed);
        QCOMPARE(f.Edit().text(), text);
        QCOMPARE(f.Edit().selectedText(), tail);
        QCOMPARE(f.box->ItemIndex(), index);
        // Typing must not add entries, whether or not the text matched.
        QCOMPARE(f.box->Items().Count(), 4);
    }

    // After a completion, Backspace removes the completed tail and then the typed letters;
    // it never brings the tail back.
    void deletingDoesNotComplete() {
        ComboOnForm f{"Яблоко", "Груша"};
        f.Type(QStringLiteral("яб"));
        QCOMPARE(f.Edit().text(), QStringLiteral("Яблоко"));
        f.Press(Qt::Key_Backspace);
        QCOMPARE(f.Edit().text(), QStringLiteral("Яб"));
        // "Яб" is only a beginning of the entry, yet the entry stays selected after the deletion.
        // SetText with a mere beginning selects nothing, as setText below expects.
        QCOMPARE(f.box->ItemIndex(), 0);
        f.Press(Qt::Key_Backspace);
        QCOMPARE(f.Edit().text(), QStringLiteral("Я"));
        f.Press(Qt::Key_Backspace);
        QCOMPARE(f.Edit().text(), QString());
        QCOMPARE(f.box->ItemIndex(), -1);
        // Completion was held back only for the deletions; the next typed letter completes again.
        f.Type(QStringLiteral("г"));
        QCOMPARE(f.Edit().text(), QStringLiteral("Груша"));
        QCOMPARE(f.box->ItemIndex(), 1);
    }

    // Qt keeps the previous entry current when the text stops matching; the box must not.
    void textThatMatchesNothingSelectsNothing() {
        ComboOnForm f{"Яблоко", "Груша"};
        f.box->SetItemIndex(1);
        QCOMPARE(f.box->ItemIndex(), 1);
        // With the whole text selected, the first typed letter replaces it instead of being added
        // after "Груша".
        f.Edit().selectAll();
        f.Type(QStringLiteral("Слива"));
        QCOMPARE(f.Edit().text(), QStringLiteral("Слива"));
        QCOMPARE(f.box->ItemIndex(), -1);
        // The Tab key must not bring an entry back either.
        f.Press(Qt::Key_Tab);
        QCOMPARE(f.box->ItemIndex(), -1);
    }

    // Text put in without typing (as a paste or a drop does) is checked all the same.
    void insertedTextThatMatchesNothingSelectsNothing() {
        ComboOnForm f{"Яблоко", "Груша"};
        f.box->SetItemIndex(1);
        f.Edit().selectAll();
        // insert() replaces the selection directly in the line edit, without a key event passing
        // through the combo box.
        f.Edit().insert(QStringLiteral("Слива"));
        QCOMPARE(f.Edit().text(), QStringLiteral("Слива"));
        QCOMPARE(f.box->ItemIndex(), -1);
    }

    void editingAwayFromTheEntrySelectsNothing() {
        ComboOnForm f{"Яблоко", "Груша"};
        f.box->SetItemIndex(0);
        // Puts the cursor after the first letter, so that the x lands in the middle: "Я" + "x" +
        // "блоко". No entry begins so, and the rest of the old text must not keep entry 0
        // selected.
        f.Edit().setCursorPosition(1);
        f.Type(QStringLiteral("x"));
        QCOMPARE(f.Edit().text(), QStringLiteral("Яxблоко"));
        QCOMPARE(f.box->ItemIndex(), -1);
    }

    void enterAddsNoEntry_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("index");
        QTest::newRow("unmatched text") << "Слива" << -1;
        QTest::newRow("completed text") << "гр" << 1;
    }
    void enterAddsNoEntry() {
        QFETCH(QString, typed);
        QFETCH(int, index);
        ComboOnForm f{"Яблоко", "Груша"};
        f.Type(typed);
        // By default an editable QComboBox adds its text to the list on Return. The component's
        // count and the widget's are both checked below, so that neither side gains an entry
        // unnoticed.
        f.Press(Qt::Key_Return);
        f.Press(Qt::Key_Enter);
        QCOMPARE(f.box->Items().Count(), 2);
        QCOMPARE(f.Combo().count(), 2);
        QCOMPARE(f.box->ItemIndex(), index);
    }

    void clearKeepsTheEditText_data() {
        QTest::addColumn<bool>("selected");
        QTest::newRow("an entry was selected") << true;
        QTest::newRow("text matched no entry") << false;
    }
    void clearKeepsTheEditText() {
        QFETCH(bool, selected);
        ComboOnForm f{"Яблоко", "Груша"};
        if (selected) {
            f.box->SetItemIndex(1);
        } else {
            f.Type(QStringLiteral("Слива"));
        }
        // Read from the field before clearing, so each row compares with what was really shown:
        // "Груша" when selected, "Слива" when typed.
        const QString shown = f.Edit().text();
        f.box->Items().Clear();
        QCOMPARE(f.box->Items().Count(), 0);
        QCOMPARE(f.box->ItemIndex(), -1);
        QCOMPARE(f.Edit().text(), shown);
        QCOMPARE(Q(f.box->Text()), shown);

        // The next task's entries are added with nothing selected.
        f.box->Items().Add("Слива");
        f.box->Items().Add("Вишня");
        // In the typed row the field already shows "Слива" when an entry of that very text is
        // added. Adding must not select it, even though SetText with the same text would.
        QCOMPARE(f.box->ItemIndex(), -1);
        QCOMPARE(f.Edit().text(), shown);
    }

    void addingToAnEmptyListSelectsNothing() {
        // The empty braces call the constructor with an empty list, as the fixture has no default
        // constructor.
        ComboOnForm f{};
        f.box->Items().Add("Яблоко");
        QCOMPARE(f.box->ItemIndex(), -1);
        QCOMPARE(f.Edit().text(), QString());
        // A plain QComboBox makes the first entry added to an empty list current, so the widget's
        // own index is checked too.
        QCOMPARE(f.Combo().currentIndex(), -1);
    }

    void setItemIndex_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("text");
        QTest::newRow("first") << 0 << 0 << "Яблоко";
        QTest::newRow("last") << 1 << 1 << "Груша";
        QTest::newRow("none") << -1 << -1 << "";
        // With two entries the valid indexes are 0 and 1. Anything outside them acts like -1:
        // nothing selected and the field emptied.
        QTest::newRow("past the end") << 2 << -1 << "";
        QTest::newRow("below -1") << -5 << -1 << "";
    }
    void setItemIndex() {
        QFETCH(int, index);
        QFETCH(int, selected);
        QFETCH(QString, text);
        ComboOnForm f{"Яблоко", "Груша"};
        // The typed text matches nothing, so the index is already -1. The rows that select nothing
        // thus show that the field is emptied even when the index does not change.
        f.Type(QStringLiteral("abc"));
        f.box->SetItemIndex(index);
        QCOMPARE(f.box->ItemIndex(), selected);
        QCOMPARE(f.Edit().text(), text);
    }

    void setText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selected");
        QTest::newRow("equal") << "Груша" << 1;
        // The match ignores case, but the text stays as given: the field keeps "ГРУША" and does
        // not take the entry's spelling, unlike after typing.
        QTest::newRow("equal ignoring case") << "ГРУША" << 1;
        QTest::newRow("only a beginning") << "Гру" << -1;
        QTest::newRow("other") << "Слива" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void setText() {
        QFETCH(QString, text);
        QFETCH(int, selected);
        ComboOnForm f{"Яблоко", "Груша"};
        // Starts from a selected entry, so that an expected -1 means the selection was really
        // dropped.
        f.box->SetItemIndex(0);
        f.box->SetText(forms::String::FromUtf8(text.toStdString()));
        QCOMPARE(f.box->ItemIndex(), selected);
        QCOMPARE(Q(f.box->Text()), text);
    }

    void upAndDownSelect() {
        ComboOnForm f{"Яблоко", "Груша"};
        // From -1, with nothing selected, the first press goes to entry 0 and the second to entry
        // 1.
        f.Press(Qt::Key_Down);
        QCOMPARE(f.box->ItemIndex(), 0);
        f.Press(Qt::Key_Down);
        QCOMPARE(f.box->ItemIndex(), 1);
        QCOMPARE(f.Edit().text(), QStringLiteral("Груша"));
    }

    // The wheel over a box without the focus changes nothing; with the focus it moves the
    // selection as usual.
    void wheelNeedsTheFocus() {
        ComboOnForm f{"Яблоко", "Груша", "Слива"};
        auto* other = new forms::TButton(f.form);
        other->SetBounds(0, 0, 75, 25);
        // First in the tab order, the button takes the focus when the form is shown, which leaves
        // the box without it.
        other->SetTabOrder(0);
        f.box->SetTabOrder(1);
        f.box->SetItemIndex(0);
        f.form.Show();
        QVERIFY(QTest::qWaitForWindowActive(forms::qt::Widget(f.form)));
        QVERIFY(forms::qt::Widget(*other)->hasFocus());

        f.Wheel(1);
        QCOMPARE(f.box->ItemIndex(), 0);
        QVERIFY(!f.Combo().hasFocus());
        // StrongFocus accepts the focus by Tab and by click but, unlike WheelFocus, not by the
        // wheel. With WheelFocus, turning the wheel over the box could give it the focus and then
        // change the answer.
        QCOMPARE(f.Combo().focusPolicy(), Qt::StrongFocus);

        f.Combo().setFocus();
        QVERIFY(f.Combo().hasFocus());
        f.Wheel(1);
        QCOMPARE(f.box->ItemIndex(), 1);
    }

    // A long option can be read: the list opens as wide as its widest entry, up to the
    // screen's width, without cutting out the middle of a text, and the box keeps its size.
    void theListIsAsWideAsItsWidestEntry_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("capped");
        QTest::newRow("wider than the box") << "чётное (делится на два без остатка)" << false;
        QTest::newRow("wider than the screen")
            << QStringLiteral("очень длинный вариант ").repeated(40) << true;
    }
    void theListIsAsWideAsItsWidestEntry() {
        QFETCH(QString, entry);
        QFETCH(bool, capped);
        ComboOnForm f{"нечётное"};
        f.box->Items().Add(forms::String::FromUtf8(entry.toStdString()));
        f.form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(forms::qt::Widget(f.form)));
        // Taken before the list opens, to show at the end that only the list grew and not the box.
        const QRect box = f.Combo().geometry();
        f.Combo().showPopup();
        const QWidget* popup = f.Combo().view()->window();
        QTRY_VERIFY(popup->isVisible());
        const QRect screen = f.Combo().screen()->availableGeometry();
        // The view's own measure of its widest entry, so the test needs no font widths of its own.
        const int needed = f.Combo().view()->sizeHintForColumn(0);
        const QRect list = popup->geometry();
        if (capped) {
            QCOMPARE(list.width(), screen.width());
        } else {
            QVERIFY2(list.width() >= needed && list.width() > box.width(),
                     qPrintable(QStringLiteral("list %1, entry %2").arg(list.width()).arg(needed)));
        }
        // The width alone is not enough: a list as wide as the screen but starting at the box's
        // left edge would run off the right side.
        QVERIFY2(screen.contains(list), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(list.x())
                                                       .arg(list.y())
                                                       .arg(list.width())
                                                       .arg(list.height())));
        QCOMPARE(f.Combo().view()->textElideMode(), Qt::ElideNone);
        f.Combo().hidePopup();
        QCOMPARE(f.Combo().geometry(), box);
    }

    // The field shows the start of a long option however it was chosen; typing keeps the
    // cursor after the typed letters, the completed tail selected.
    void theFieldShowsTheStartOfItsText_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("cursor");
        QTest::newRow("SetItemIndex") << "index" << 0;
        QTest::newRow("Down key") << "down" << 0;
        QTest::newRow("SetText") << "text" << 0;
        QTest::newRow("Tab into the field") << "tab" << 0;
        // Two letters are typed, so the cursor stands after them at 2 and not at the start.
        QTest::newRow("typing") << "type" << 2;
    }
    void theFieldShowsTheStartOfItsText() {
        QFETCH(QString, how);
        QFETCH(int, cursor);
        const QString entry = QStringLiteral("чётное (делится на два без остатка)");
        ComboOnForm f{"чётное (делится на два без остатка)"};
        auto* before = new forms::TButton(f.form);
        before->SetBounds(0, 0, 75, 25);
        // Takes the first place in the tab order, so that the box starts without the focus and Tab
        // can move into it.
        before->SetTabOrder(0);
        f.box->SetTabOrder(1);
        f.form.Show();
        QVERIFY(QTest::qWaitForWindowActive(forms::qt::Widget(f.form)));
        if (how == QLatin1String("index")) {
            f.box->SetItemIndex(0);
        } else if (how == QLatin1String("down")) {
            f.Combo().setFocus();
            f.Press(Qt::Key_Down);
        } else if (how == QLatin1String("text")) {
            f.box->SetText(forms::String::FromUtf8(entry.toStdString()));
        } else if (how == QLatin1String("tab")) {
            f.box->SetItemIndex(0);
            QTest::keyClick(forms::qt::Widget(*before), Qt::Key_Tab);
            QVERIFY(f.Combo().hasFocus());
            // selectAll() leaves the cursor at the end of the text. The cursor is expected at 0
            // here, so the selection has to run from the end back to the start.
            QCOMPARE(f.Edit().selectedText(), entry);  // all of it, as the platform does
        } else {
            f.Combo().setFocus();
            f.Type(QStringLiteral("чё"));
            QCOMPARE(f.Edit().selectedText(), entry.mid(2));
        }
        QCOMPARE(f.Edit().text(), entry);
        QCOMPARE(f.Edit().cursorPosition(), cursor);
        // The field is narrower than the text: what it shows is the start.
        QVERIFY(f.Edit().fontMetrics().horizontalAdvance(entry) > f.Edit().width());
        // The cursor position alone does not tell how far the field is scrolled. The rectangle
        // does: with the cursor at 0 or 2, it lies in the left half only while the start of the
        // text is in view.
        const QRect at = f.Edit().inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY2(at.left() < f.Edit().width() / 2, qPrintable(QString::number(at.left())));
    }

    void disabledBoxTakesNoTyping() {
        ComboOnForm f{"Яблоко"};
        f.box->SetEnabled(false);
        QVERIFY(!f.box->Enabled());
        // The keys are sent straight to the combo box, where a disabled widget drops them; an
        // enabled box would select entry 0 for this letter.
        f.Type(QStringLiteral("я"));
        QCOMPARE(f.box->ItemIndex(), -1);
    }
};

QTEST_MAIN(ComboBoxTest)
#include "tst_combobox.moc"
