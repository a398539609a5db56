#include <QAccessible>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <memory>

#include "Forms.h"
#include "StdCtrls.h"
#include "TextCut.h"
#include "qt/QtNative.h"

namespace {

// A form with one label of the window's item size.
struct LabelOnForm {
    forms::TForm form;
    forms::TLabel* label = new forms::TLabel(form);

    explicit LabelOnForm(const char* caption, int width = 401, int height = 41) {
        label->SetBounds(64, 88, width, height);
        label->SetCaption(caption);
    }

    QImage Rendered() const {
        return forms::qt::Widget(*label)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // What the label should show: `text` drawn as it is, from the top left, wrapped at word
    // boundaries, in the label's font and colours.
    QImage Expected(const QString& text) const {
        QWidget* widget = forms::qt::Widget(*label);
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
};

bool HasInk(const QImage& image, const QColor& background) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background) return true;
        }
    }
    return false;
}

}  // namespace

class LabelTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTextAsWritten_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("bold markup") << "<b>x</b>"
                                     << "<b>x</b>";
        QTest::newRow("image markup") << "<img src=a.png>"
                                      << "<img src=a.png>";
        QTest::newRow("angle brackets") << "a < b > c"
                                        << "a < b > c";
        QTest::newRow("double ampersand") << "Tom && Jerry"
                                          << "Tom & Jerry";
        QTest::newRow("two doubles") << "&&&&"
                                     << "&&";
        QTest::newRow("Cyrillic") << "Задание № 1"
                                  << "Задание № 1";
        // Far more than the box holds: only its beginning is laid out, to the same picture.
        const QString longText = QStringLiteral("длинное слово ").repeated(3000);
        QTest::newRow("far longer than the box") << longText << longText;
        const QString longWord = QStringLiteral("ы").repeated(20000) + QStringLiteral(" а б в");
        QTest::newRow("a word wider than the box first") << longWord << longWord;
    }
    void showsTextAsWritten() {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        LabelOnForm f(caption.toUtf8().constData());
        QCOMPARE(f.Rendered(), f.Expected(shown));
        QVERIFY(f.Rendered() != f.Expected(QStringLiteral("x")));
    }

    // In a box as wide as the widest word, each word goes on a line of its own.
    void wrapsAtWordBoundaries() {
        LabelOnForm f("Вопрос номер один");
        const QFontMetrics metrics(forms::qt::Widget(*f.label)->font());
        const int width = metrics.horizontalAdvance(QStringLiteral("Вопрос")) + 1;
        QVERIFY(metrics.horizontalAdvance(QStringLiteral("номер один")) > width);
        f.label->SetBounds(64, 88, width, 41);
        QCOMPARE(f.Rendered(), f.Expected(QStringLiteral("Вопрос\nномер\nодин")));
    }

    // A lone "&" is not drawn and underlines the letter after it: the picture is that of the
    // text without the mark, with a line added under the baseline only.
    void loneAmpersandUnderlinesNextLetter() {
        LabelOnForm marked("&Далее");
        const QImage withMark = marked.Rendered();
        const QImage plain = marked.Expected(QStringLiteral("Далее"));
        QVERIFY(withMark != plain);
        const int baseline = QFontMetrics(forms::qt::Widget(*marked.label)->font()).ascent();
        int changedRows = 0;
        for (int y = 0; y < withMark.height(); ++y) {
            bool rowDiffers = false;
            for (int x = 0; x < withMark.width(); ++x) {
                rowDiffers |= withMark.pixel(x, y) != plain.pixel(x, y);
            }
            if (!rowDiffers) continue;
            ++changedRows;
            QVERIFY2(y >= baseline - 1, qPrintable(QStringLiteral("row %1 differs").arg(y)));
        }
        QVERIFY(changedRows > 0);
    }

    void accessibleNameHasNoMarks_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("lone mark") << "&Далее"
                                   << "Далее";
        QTest::newRow("double mark") << "A && B"
                                     << "A & B";
        QTest::newRow("mark at the end") << "end&"
                                         << "end";
        QTest::newRow("three marks") << "&&&x"
                                     << "&x";
        QTest::newRow("markup kept") << "<b>x</b>"
                                     << "<b>x</b>";
    }
    void accessibleNameHasNoMarks() {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        LabelOnForm f(caption.toUtf8().constData());
        QCOMPARE(forms::qt::Widget(*f.label)->accessibleName(), name);
    }

    void explicitAccessibleNameStays() {
        LabelOnForm f("&One");
        f.label->SetAccessibleName("Задание");
        f.label->SetCaption("&Two");
        QCOMPARE(forms::qt::Widget(*f.label)->accessibleName(), QStringLiteral("Задание"));
    }

    // A text longer than the box is cut off at its lower edge: the label keeps its size and
    // shows the lines that fit.
    void longTextIsCutOffNotGrown() {
        const char* text = "один два три четыре пять шесть семь восемь девять десять";
        LabelOnForm f(text, 60, 33);
        QCOMPARE(f.label->Height(), 33);
        QCOMPARE(f.label->Width(), 60);
        QCOMPARE(forms::qt::Widget(*f.label)->size(), QSize(60, 33));
        QCOMPARE(f.Rendered(), f.Expected(QString::fromUtf8(text)));
        const QImage image = f.Rendered();
        const QColor background = forms::qt::Widget(*f.label)->palette().color(QPalette::Window);
        QVERIFY(HasInk(image.copy(0, 0, 60, 15), background));
        QVERIFY(HasInk(image.copy(0, 16, 60, 17), background));
    }

    // A word wider than the box, and a run of spaces, are laid out only as far as they can
    // show, and the label shows what the whole text shows: the word's beginning, clipped at
    // the right edge, and the lines after it.
    void longRunsShowAsTheWholeText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        const QString word = QString(20000, u'ж');
        QTest::newRow("one long word") << word << 401 << 41;
        QTest::newRow("a long word, then words")
            << "начало " + word + " и слова после него" << 401 << 41;
        QTest::newRow("spaces, then a word") << "а" + QString(30000, u' ') + "б в" << 401 << 41;
        QTest::newRow("a few spaces, then a long word")
            << "а" + QString(300, u' ') + word + " в" << 401 << 41;
        QTest::newRow("a long Latin word in a narrow box")
            << "x " + QString(5000, u'y') + " z z z" << 60 << 49;
        QTest::newRow("the sample's task text")
            << QString::fromUtf8(
                   "Установите соответствие между названием произведения и его "
                   "автором. Для каждого произведения выберите автора из списка.")
            << 841 << 49;
        QTest::newRow("a word a little wider than the box")
            << QString::fromUtf8("Достопримечательности") + " конец" << 60 << 33;
    }
    void longRunsShowAsTheWholeText() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, height);
        LabelOnForm f("", width, height);
        f.label->SetCaption(forms::String::FromUtf8(text.toStdString()));
        QCOMPARE(f.Rendered(), f.Expected(text));
    }

    // A screen reader is told at most what can show: of a caption of megabytes, a few lines.
    void accessibleNameOfAHugeCaptionIsWhatShows_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("one word") << QString(10 << 20, u'я');
        QTest::newRow("words") << QString::fromUtf8("слово ").repeated(2 << 20);
    }
    void accessibleNameOfAHugeCaptionIsWhatShows() {
        QFETCH(QString, text);
        LabelOnForm f("");
        f.label->SetCaption(forms::String::FromUtf8(text.toStdString()));
        QWidget* widget = forms::qt::Widget(*f.label);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        const QString name = accessible->text(QAccessible::Name);
        // (A line at least 10 pixels high, two more lines than fit.)
        QVERIFY2(name.size() <= qsizetype(forms::ShownLength(401, 41 / 10 + 2)),
                 qPrintable(QString::number(name.size())));
        // It fills the box: wider than the box, or as high.
        const QRect covered = QFontMetrics(widget->font())
                                  .boundingRect(QRect(0, 0, 401, 1 << 20), Qt::TextWordWrap, name);
        QVERIFY2(covered.width() > 401 || covered.height() >= 41,
                 qPrintable(QString::number(covered.width())));
        QVERIFY(text.startsWith(name.left(403)));
        // Made larger, it tells more, still bounded.
        f.label->SetBounds(64, 88, 841, 200);
        f.form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(forms::qt::Widget(f.form)));
        QVERIFY(accessible->text(QAccessible::Name).size() > name.size());
        QVERIFY(accessible->text(QAccessible::Name).size() <=
                qsizetype(forms::ShownLength(841, 200 / 10 + 2)));
    }

    void captionIsKeptAsGiven() {
        LabelOnForm f("&&<i>");
        QCOMPARE(QString::fromStdString(f.label->Caption().Utf8()), QStringLiteral("&&<i>"));
    }

    void captionChangeRepaints() {
        LabelOnForm f("А");
        const QImage before = f.Rendered();
        f.label->SetCaption("Б");
        QVERIFY(f.Rendered() != before);
        QCOMPARE(f.Rendered(), f.Expected(QStringLiteral("Б")));
    }
};

QTEST_MAIN(LabelTest)
#include "tst_label.moc"
