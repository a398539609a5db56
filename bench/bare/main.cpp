// An empty top-level window and the event loop, nothing else. Built a second time with
// BARE_WITH_LABEL: the same window with one line of text, the least that needs the fonts.

#include <QApplication>
#include <QWidget>
#ifdef BARE_WITH_LABEL
#include <QLabel>
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Form1");
    window.resize(912, 441);
#ifdef BARE_WITH_LABEL
    auto* label = new QLabel(QStringLiteral("Вопрос"), &window);
    label->move(40, 32);
#endif
    window.show();
    return QApplication::exec();
}
