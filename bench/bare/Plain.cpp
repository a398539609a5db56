// The program's window written plainly in Qt Widgets, the yardstick of its start-up: the same
// twelve controls at the same places, with the same font and the texts of task 1 of the sample
// (as literals: this window reads no files), the lists' accessible names and the tab order. No
// component layer, no scroll area, no label of our own.

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace {

QLabel* AddLabel(QWidget& window, const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, &window);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(left, top, width, height);
    return label;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    QApplication::setFont(font);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.setGeometry(192, 125, 928, 480);  // no window manager here: no frame

    auto* button = new QPushButton(QStringLiteral("Далее"), &window);
    button->setGeometry(720, 384, 75, 25);
    AddLabel(window, QStringLiteral("Определите вид глагола."), 40, 32, 841, 49);
    const QString items[] = {QStringLiteral("А) читать"), QStringLiteral("Б) строить"),
                             QStringLiteral("В) решить"), QStringLiteral("Г) прыгнуть"),
                             QStringLiteral("Д) рисовать")};
    const QString letters[] = {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"),
                               QStringLiteral("Г"), QStringLiteral("Д")};
    const int labelTops[] = {88, 144, 192, 248, 304};
    const int labelHeights[] = {41, 33, 41, 41, 41};
    const int boxTops[] = {96, 152, 200, 256, 304};
    QWidget* previous = button;
    for (int i = 0; i < 5; ++i) {
        AddLabel(window, items[i], 64, labelTops[i], 401, labelHeights[i]);
        auto* box = new QComboBox(&window);
        box->setEditable(true);
        box->setGeometry(496, boxTops[i], 145, 21);
        box->addItems({QStringLiteral("несовершенный вид"), QStringLiteral("совершенный вид")});
        box->setCurrentIndex(-1);
        box->setAccessibleName(QStringLiteral("Ответ для пункта ") + letters[i]);
        QWidget::setTabOrder(previous, box);
        previous = box;
    }
    button->setFocus();
    window.show();
    return QApplication::exec();
}
