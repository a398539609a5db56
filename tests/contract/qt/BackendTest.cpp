// What only the Qt backend has: the pictures its labels paint, the accessible names, the font
// and colours it picks, and its message box's text layout.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Driver.h"
#include "Forms.h"
#include "Metrics.h"
#include "Native.h"
#include "StdCtrls.h"
#include "TextCut.h"

using forms::String;
using forms::qt::Widget;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A form with one label of the window's item size.
class QtLabel : public ::testing::Test {
  protected:
    void Make(const std::string& caption, int width = 401, int height = 41) {
        label->SetBounds(64, 88, width, height);
        label->SetCaption(String::FromUtf8(caption));
    }

    QImage Rendered() const {
        return Widget(*label)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // What the label should show: `text` drawn as it is, from the top left, wrapped at word
    // boundaries, in the label's font and colours.
    QImage Expected(const QString& text) const {
        QWidget* widget = Widget(*label);
        QPixmap pixmap(widget->size() * widget->devicePixelRatioF());
        pixmap.setDevicePixelRatio(widget->devicePixelRatioF());
        pixmap.fill(widget->palette().color(widget->backgroundRole()));
        QPainter painter(&pixmap);
        painter.setFont(widget->font());
        painter.setPen(widget->palette().color(widget->foregroundRole()));
        painter.drawText(QRect(QPoint(), widget->size()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        painter.end();
        return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    }

    forms::TForm form;
    forms::TLabel* label = new forms::TLabel(form);
};

TEST_F(QtLabel, PaintsTheTextAsWritten) {
    struct Case {
        std::string caption;
        std::string shown;
    };
    std::string longText;
    for (int i = 0; i < 3000; ++i) longText += "длинное слово ";
    std::string longWord;
    for (int i = 0; i < 20000; ++i) longWord += "ы";
    longWord += " а б в";
    const std::vector<Case> cases = {
        {"<b>x</b>", "<b>x</b>"},
        {"<img src=a.png>", "<img src=a.png>"},
        {"a < b > c", "a < b > c"},
        {"Tom && Jerry", "Tom & Jerry"},
        {"&&&&", "&&"},
        {"end&", "end"},
        {"Задание № 1", "Задание № 1"},
        // Far more than the box holds: only its beginning is laid out, to the same picture.
        {longText, longText},
        {longWord, longWord},
    };
    for (const Case& c : cases) {
        Make(c.caption);
        EXPECT_EQ(Rendered(), Expected(Q(c.shown))) << c.caption.substr(0, 20);
        EXPECT_NE(Rendered(), Expected(QStringLiteral("x"))) << c.caption.substr(0, 20);
    }
}

// In a box as wide as the widest word, each word goes on a line of its own.
TEST_F(QtLabel, WrapsAtWordBoundaries) {
    Make("Вопрос номер один");
    const QFontMetrics metrics(Widget(*label)->font());
    const int width = metrics.horizontalAdvance(QStringLiteral("Вопрос")) + 1;
    ASSERT_GT(metrics.horizontalAdvance(QStringLiteral("номер один")), width);
    label->SetBounds(64, 88, width, 41);
    EXPECT_EQ(Rendered(), Expected(QStringLiteral("Вопрос\nномер\nодин")));
}

// A lone "&" is not drawn and underlines the letter after it: the picture is that of the text
// without the mark, with a line added under the baseline only.
TEST_F(QtLabel, ALoneAmpersandUnderlinesTheNextLetter) {
    Make("&Далее");
    const QImage withMark = Rendered();
    const QImage plain = Expected(QStringLiteral("Далее"));
    ASSERT_NE(withMark, plain);
    const int baseline = QFontMetrics(Widget(*label)->font()).ascent();
    int changedRows = 0;
    for (int y = 0; y < withMark.height(); ++y) {
        bool rowDiffers = false;
        for (int x = 0; x < withMark.width(); ++x) {
            rowDiffers |= withMark.pixel(x, y) != plain.pixel(x, y);
        }
        if (!rowDiffers) continue;
        ++changedRows;
        EXPECT_GE(y, baseline - 1) << "row " << y << " differs";
    }
    EXPECT_GT(changedRows, 0);
}

TEST_F(QtLabel, ALongTextIsCutOffAtTheBox) {
    const std::string text = "один два три четыре пять шесть семь восемь девять десять";
    Make(text, 60, 33);
    EXPECT_EQ(Widget(*label)->size(), QSize(60, 33));
    EXPECT_EQ(Rendered(), Expected(Q(text)));
}

TEST_F(QtLabel, ACaptionChangeRepaints) {
    Make("А");
    const QImage before = Rendered();
    label->SetCaption("Б");
    EXPECT_NE(Rendered(), before);
    EXPECT_EQ(Rendered(), Expected(QStringLiteral("Б")));
}

TEST_F(QtLabel, TheAccessibleNameIsTheCaptionWithoutMarks) {
    struct Case {
        const char* caption;
        const char* name;
    };
    const std::vector<Case> cases = {
        {"&Далее", "Далее"}, {"A && B", "A & B"},      {"end&", "end"},
        {"&&&x", "&x"},      {"<b>x</b>", "<b>x</b>"},
    };
    for (const Case& c : cases) {
        Make(c.caption);
        EXPECT_EQ(Widget(*label)->accessibleName(), QString::fromUtf8(c.name)) << c.caption;
    }
    label->SetAccessibleName("Задание");
    label->SetCaption("&Two");
    EXPECT_EQ(Widget(*label)->accessibleName(), QStringLiteral("Задание"))
        << "an explicit name stays";
}

// A word wider than the box, and a run of spaces, are laid out only as far as they can show,
// and the label shows what the whole text shows: the word's beginning, clipped at the right
// edge, and the lines after it.
TEST_F(QtLabel, LongRunsShowAsTheWholeText) {
    struct Case {
        const char* what;
        QString text;
        int width;
        int height;
    };
    const QString word(20000, u'ж');
    const std::vector<Case> cases = {
        {"one long word", word, 401, 41},
        {"a long word, then words", "начало " + word + " и слова после него", 401, 41},
        // Longer than the cut keeps of a run of spaces, and shorter than the ten thousand or so
        // after which Qt 6.4 shows nothing more of a text at all.
        {"spaces, then a word", "а" + QString(3000, u' ') + "б в", 401, 41},
        {"a few spaces, then a long word", "а" + QString(300, u' ') + word + " в", 401, 41},
        {"a long Latin word in a narrow box", "x " + QString(5000, u'y') + " z z z", 60, 49},
        {"the sample's task text",
         QStringLiteral("Установите соответствие между названием произведения и его "
                        "автором. Для каждого произведения выберите автора из списка."),
         841, 49},
        {"a word a little wider than the box", "Достопримечательности конец", 60, 33},
    };
    for (const Case& c : cases) {
        Make(c.text.toStdString(), c.width, c.height);
        EXPECT_EQ(Rendered(), Expected(c.text)) << c.what;
    }
}

// A screen reader is told at most what can show: of a caption of megabytes, a few lines.
TEST_F(QtLabel, TheAccessibleNameOfAHugeCaptionIsWhatShows) {
    const std::vector<QString> texts = {QString(10 << 20, u'я'),
                                        QStringLiteral("слово ").repeated(2 << 20)};
    for (const QString& text : texts) {
        Make(text.toStdString());
        QWidget* widget = Widget(*label);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        const QString name = accessible->text(QAccessible::Name);
        // (A line at least 10 pixels high, two more lines than fit.)
        EXPECT_LE(name.size(), qsizetype(forms::ShownLength(401, 41 / 10 + 2)));
        // It fills the box: wider than the box, or as high.
        const QRect covered = QFontMetrics(widget->font())
                                  .boundingRect(QRect(0, 0, 401, 1 << 20), Qt::TextWordWrap, name);
        EXPECT_TRUE(covered.width() > 401 || covered.height() >= 41) << covered.width();
        EXPECT_TRUE(text.startsWith(name.left(403)));
        // Made larger, it tells more, still bounded.
        label->SetBounds(64, 88, 841, 200);
        contract::ShowActive(form);
        const QString larger = accessible->text(QAccessible::Name);
        EXPECT_GT(larger.size(), name.size());
        EXPECT_LE(larger.size(), qsizetype(forms::ShownLength(841, 200 / 10 + 2)));
    }
}

TEST(QtForm, BtnFaceBackgroundAndASansSerifFontElevenPixelsHigh) {
    forms::TForm form;
    form.SetBounds(100, 100, 300, 200);
    auto* label = new forms::TLabel(form);
    auto* button = new forms::TButton(form);
    label->SetBounds(40, 40, 100, 20);
    button->SetBounds(40, 80, 75, 25);
    contract::ShowActive(form);
    const QImage image = Widget(form)->grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(image.pixelColor(image.width() - 5, image.height() - 5), QColor(0xF0, 0xF0, 0xF0));

    const QFont font = Widget(*label)->font();
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.families().value(0), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(Widget(*button)->font().pixelSize(), 11);
    // Where the face is missing, one of the close faces stands in.
    const QStringList faces = {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial",
                               "DejaVu Sans"};
    const QString used = QFontInfo(font).family();
    EXPECT_TRUE(faces.contains(used)) << used.toStdString();
    EXPECT_EQ(forms::qt::ClientArea(form)->frameShape(), QFrame::NoFrame);
}

// Initialize joins a QApplication that is already running (the window's tests start one).
TEST(QtApplication, InitializeJoinsARunningToolkit) {
    QCoreApplication* running = QCoreApplication::instance();
    ASSERT_NE(running, nullptr);
    int argc = 1;
    static char name[] = "ignored";
    static char* argv[] = {name, nullptr};
    forms::Application->Initialize(argc, argv);
    EXPECT_EQ(QCoreApplication::instance(), running);
    EXPECT_EQ(forms::Application->Title(), String("contract_tests"));
}

TEST(QtApplication, QtAddsNothingToTheTitles) {
    // Qt would append a display name to every window title.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

TEST(QtComboBox, AHugeEntryIsShownByItsBeginning) {
    forms::TForm form;
    auto* box = new forms::TComboBox(form);
    box->Items().Add(String::FromUtf8(std::string(5 << 20, 'x')));
    auto* combo = static_cast<QComboBox*>(Widget(*box));
    EXPECT_LT(combo->itemText(0).size(), 10000);
    combo->showPopup();  // lays out one line of it, not megabytes
    combo->hidePopup();
    EXPECT_EQ(box->Items()[0].Utf8().size(), std::size_t{5} << 20);
}

// The open list shows an entry from its start: Qt would cut out the middle of one wider than
// the list.
TEST(QtComboBox, TheListCutsNoEntry) {
    forms::TForm form;
    auto* box = new forms::TComboBox(form);
    EXPECT_EQ(static_cast<QComboBox*>(Widget(*box))->view()->textElideMode(), Qt::ElideNone);
}

// A text added to several lists is held once: the lists keep the String itself, and Qt's
// lists only its beginning.
TEST(QtComboBox, OneTextInManyListsIsOneCopy) {
    forms::TForm form;
    auto* first = new forms::TComboBox(form);
    auto* second = new forms::TComboBox(form);
    const String huge = String::FromUtf8(std::string(1 << 20, 'x'));
    first->Items().Add(huge);
    second->Items().Add(huge);
    for (forms::TComboBox* box : {first, second}) {
        EXPECT_EQ(box->Items()[0].Utf16().data(), huge.Utf16().data());
        EXPECT_EQ(static_cast<QComboBox*>(Widget(*box))->itemText(0).size(),
                  forms::kShownEntryLength);
    }
}

// A decoded text is shown from its one buffer: the labels' QStrings read it in place (a
// caption less its last lone "&" too), and the five lists keep the String itself.
TEST(QtStrings, ALabelAndFiveListsShareTheDecodedCopy) {
    forms::TForm form;
    auto* label = new forms::TLabel(form);
    auto* marked = new forms::TLabel(form);
    std::vector<forms::TComboBox*> boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back(new forms::TComboBox(form));
    const String text = String::FromAnsi(std::string(4 << 20, '\xE0'));
    const String markAtEnd = String::FromAnsi(std::string(4 << 20, '\xE0') + "&");
    label->SetCaption(text);
    marked->SetCaption(markAtEnd);
    for (forms::TComboBox* box : boxes) box->Items().Add(text);
    contract::ShowActive(form);

    const auto* buffer = reinterpret_cast<const QChar*>(text.Utf16().data());
    EXPECT_EQ(static_cast<QLabel*>(Widget(*label))->text().constData(), buffer);
    for (forms::TComboBox* box : boxes) {
        EXPECT_EQ(box->Items()[0].Utf16().data(), text.Utf16().data());
        EXPECT_LE(static_cast<QComboBox*>(Widget(*box))->itemText(0).size(),
                  forms::kShownEntryLength);
    }
    const QString drawn = static_cast<QLabel*>(Widget(*marked))->text();
    EXPECT_EQ(drawn.constData(), reinterpret_cast<const QChar*>(markAtEnd.Utf16().data()));
    EXPECT_EQ(drawn.size(), qsizetype{4} << 20);
}

// Decoding needs no file handle (nor anything else made at run time): a shortage of them is
// reported by what ran short, never as a missing converter.
TEST(QtStrings, DecodesWithNoFileHandleLeft) {
#ifdef MATCHTEST_SANITIZED
    // UBSan's vptr check reads an object it has not met the type of yet through a pipe it opens
    // then, and with no descriptor left it reports a valid object as one with an invalid vptr.
    GTEST_SKIP() << "UBSan's type check needs a file descriptor of its own";
#endif
    const pid_t child = fork();
    if (child == 0) {
        const int lowestFree = dup(0);
        if (lowestFree >= 0) close(lowestFree);
        rlimit none{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
        if (lowestFree < 0 || setrlimit(RLIMIT_NOFILE, &none) != 0) _exit(2);
        try {
            _exit(String::FromAnsi("\xC7\xE0\xE4\xE0\xED\xE8\xE5").Utf8() == "Задание" ? 0 : 3);
        } catch (...) {
            _exit(1);
        }
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: it threw; 2: no limit could be set; 3: it decoded wrong";
}

// The room FieldFit gives an option, asked of the style before the box is shown, is the line
// edit's once it is: its contents less the margin it keeps at either side of its text.
TEST(QtComboBox, TheFieldsRoomIsTheLineEditsOnceShown) {
    forms::TForm form;
    auto* box = new forms::TComboBox(form);
    box->SetBounds(496, 96, 145, 21);
    const forms::TextFit fit = forms::FieldFit(*box, "жидкое вещество");
    contract::ShowActive(form);
    const QLineEdit* edit = static_cast<QComboBox*>(Widget(*box))->lineEdit();
    EXPECT_EQ(fit.BoxWidth, edit->contentsRect().width() - 4);
}

// The box's text is plain text, laid out at half the screen's width at most.
TEST(QtDialogs, ALongLineWrapsAtHalfTheScreen) {
    std::string words;
    for (int i = 0; i < 200; ++i) words += i == 0 ? "слово" : " слово";
    int width = 0;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        if (const auto* text = box->findChild<QLabel*>(QStringLiteral("text"))) {
            width = text->width();
            format = text->textFormat();
        }
        box->accept();
    });
    forms::ShowMessage(String::FromUtf8(words));
    const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
    EXPECT_LE(width, half);
    EXPECT_GT(width, half * 3 / 4);
    EXPECT_EQ(format, Qt::PlainText);
}

}  // namespace
