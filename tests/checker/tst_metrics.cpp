// The component layer's text measurement against what the Qt widgets really paint.

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "Forms.h"
#include "Metrics.h"
#include "StdCtrls.h"
#include "qt/Native.h"

namespace {

QImage Grab(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// True when the picture has a pixel of another colour than the top left one outside the
// `width` × `height` rectangle at its top left.
bool InkOutside(const QImage& image, int width, int height) {
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((x >= width || y >= height) && image.pixel(x, y) != background) return true;
        }
    }
    return false;
}

}  // namespace

class MetricsTest : public QObject {
    Q_OBJECT

  private slots:
    // A caption fits when a label of the same width, taller and wider, paints nothing beyond
    // the box: the layout is the one that the label draws.
    void captionFitAgreesWithThePaintedLabel_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("caption");
        const QList<QPair<int, int>> boxes = {{401, 41}, {401, 33}, {841, 49}};
        for (const auto& [w, h] : boxes) {
            for (int words = 1; words <= 60; words += 3) {
                QTest::addRow("%dx%d, %d words", w, h, words)
                    << w << h << QStringLiteral("дружу ").repeated(words).trimmed();
            }
            QTest::addRow("%dx%d, one long word", w, h)
                << w << h << QStringLiteral("д").repeated(200);
            QTest::addRow("%dx%d, ampersands", w, h)
                << w << h << QStringLiteral("&&у &р ").repeated(30);
        }
    }
    void captionFitAgreesWithThePaintedLabel() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, caption);
        forms::TForm form;
        auto* label = new forms::TLabel(form);
        label->SetBounds(0, 0, width, height);
        label->SetCaption(forms::String::FromUtf8(caption.toStdString()));
        const forms::TextFit fit = forms::CaptionFit(*label);
        QCOMPARE(fit.BoxWidth, width);
        QCOMPARE(fit.BoxHeight, height);

        auto* large = new forms::TLabel(form);
        large->SetBounds(0, 0, 4000, 1000);
        label->SetBounds(0, 0, width, 1000);  // the same width: the same wrapping
        const bool inkBelow = InkOutside(Grab(forms::qt::Widget(*label)), width, height);
        const bool inkRight = [&] {
            large->SetCaption(label->Caption());
            // Wider: only a word wider than the box moves ink past its right edge, so compare
            // a label of the box's width with one that has room to the right.
            return InkOutside(Grab(forms::qt::Widget(*large)), width, 4000 /*all rows*/) &&
                   fit.NeededWidth > width;
        }();
        QCOMPARE(fit.Fits, !inkBelow && !inkRight);
        QVERIFY(fit.VisibleLines >= 1);
        // The line counts tell the same.
        QCOMPARE(fit.Fits, fit.Lines <= fit.VisibleLines && fit.NeededWidth <= width);
    }

    // An option fits when the closed field shows it without scrolling: with the cursor at its
    // end the field looks as it does with the cursor at its start.
    void fieldFitAgreesWithTheLineEdit_data() {
        QTest::addColumn<QString>("text");
        for (int length = 4; length <= 40; length += 2) {
            QTest::addRow("%d letters", length)
                << QStringLiteral("жидкое вещество ").repeated(3).left(length);
        }
    }
    void fieldFitAgreesWithTheLineEdit() {
        QFETCH(QString, text);
        forms::TForm form;
        auto* box = new forms::TComboBox(form);
        box->SetBounds(496, 96, 145, 21);
        const forms::TextFit fit =
            forms::FieldFit(*box, forms::String::FromUtf8(text.toStdString()));

        form.Show();
        auto* combo = static_cast<QComboBox*>(forms::qt::Widget(*box));
        QVERIFY(QTest::qWaitForWindowExposed(combo->window()));
        QLineEdit* edit = combo->lineEdit();
        QCOMPARE(fit.BoxWidth, edit->contentsRect().width() - 4);
        combo->clearFocus();  // no cursor in the pictures: only the text's place differs
        QTRY_VERIFY(!edit->hasFocus());
        edit->setText(text);
        edit->setCursorPosition(0);
        const QImage atStart = Grab(edit);
        edit->setCursorPosition(static_cast<int>(text.size()));
        const QImage atEnd = Grab(edit);
        QCOMPARE(fit.Fits, atStart == atEnd);
    }
};

QTEST_MAIN(MetricsTest)
#include "tst_metrics.moc"
