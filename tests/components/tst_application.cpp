#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "Forms.h"
#include "ModalBox.h"
#include "StdCtrls.h"
#include "qt/QtNative.h"

namespace {

int created = 0;
bool visibleAtCreate = true;

// Like the main window: builds its controls, then fails in OnCreate after setting a caption.
class FailingForm : public forms::TForm {
  public:
    FailingForm() {
        SetBounds(192, 125, 300, 200);
        SetCaption("Form1");
        Label = new forms::TLabel(*this);
        Label->SetBounds(10, 10, 100, 20);
        Label->SetCaption("Вопрос");
        SetOnCreate(forms::Bind(this, &FailingForm::FormCreate));
    }

    forms::TLabel* Label;

  private:
    void FormCreate() {
        ++created;
        visibleAtCreate = forms::qt::Widget(*this)->isVisible();
        throw std::runtime_error("File not found");
    }
};

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    // The test's executable is tst_application; the first letter keeps its case.
    void initializeJoinsAndTakesTheTitle() {
        int argc = 1;
        static char name[] = "ignored";
        static char* argv[] = {name, nullptr};
        QCoreApplication* running = QCoreApplication::instance();
        forms::Application->Initialize(argc, argv);
        QCOMPARE(QCoreApplication::instance(), running);
        QCOMPARE(QString::fromStdString(forms::Application->Title().Utf8()),
                 QStringLiteral("tst_application"));
        // Qt would append a display name to every window title.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }

    // An exception from OnCreate is shown in the error box and the form is kept as the main
    // form, showing what was set before the failure.
    void createFormShowsTheErrorAndKeepsTheForm() {
        QString caption;
        QString text;
        bool icon = false;
        ModalBox box;
        box.Expect([&](QDialog& dialog) {
            caption = dialog.windowTitle();
            text = dialog.findChild<QLabel*>(QStringLiteral("text"))->text();
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                icon |= !label->pixmap().isNull();
            }
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        FailingForm* form = nullptr;
        forms::Application->CreateForm(form);
        QVERIFY(box.seen);
        QVERIFY(box.closed);
        QCOMPARE(created, 1);
        QVERIFY(!visibleAtCreate);
        QCOMPARE(caption, QStringLiteral("tst_application"));
        QCOMPARE(text, QStringLiteral("File not found."));
        QVERIFY(icon);
        QVERIFY(form != nullptr);
        QCOMPARE(forms::Application->MainForm(), form);
        QCOMPARE(QString::fromStdString(form->Label->Caption().Utf8()), QStringLiteral("Вопрос"));

        FailingForm* second = nullptr;
        ModalBox again;
        again.Expect([](QDialog& dialog) { dialog.accept(); });
        forms::Application->CreateForm(second);
        QCOMPARE(forms::Application->MainForm(), form);
    }

    // Run shows the main form and returns 0 once it is closed; the window title stays the
    // form's own.
    void runShowsTheMainFormUntilClosed() {
        forms::TForm* main = forms::Application->MainForm();
        QVERIFY(main != nullptr);
        bool shown = false;
        QString title;
        QTimer::singleShot(0, [&] {
            QWidget* window = forms::qt::Widget(*main);
            shown = window->isVisible();
            title = window->windowHandle()->title();
            main->Close();
        });
        QCOMPARE(forms::Application->Run(), 0);
        QVERIFY(shown);
        QCOMPARE(title, QStringLiteral("Form1"));
        QCOMPARE(forms::Application->MainForm(), nullptr);
    }
};

QTEST_MAIN(ApplicationTest)
#include "tst_application.moc"
