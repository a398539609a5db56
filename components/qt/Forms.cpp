// Forms and the application object over QApplication.

#include <QApplication>
#include <QCoreApplication>
#include <QScrollArea>
#include <QStyle>
#include <memory>
#include <string>

#include "Forms.h"
#include "Native.h"

namespace forms {

namespace {

// The QApplication that Initialize created, if it did not join a running one.
std::unique_ptr<QApplication> ownedApplication;

// What the QApplication is given: the program's name alone. Qt keeps the references.
int toolkitArgc = 1;
char* toolkitArgv[] = {nullptr, nullptr};

}  // namespace

// ---- TForm

TForm::TForm() : native_(std::make_unique<NativeForm>()) { native_->form = this; }

TForm::~TForm() {
    while (!controls_.empty()) delete controls_.back();  // each removes itself
}

void TForm::SetBounds(int left, int top, int width, int height) {
    native_->window->PlaceFrame(QRect(left, top, width, height));
}

void TForm::SetCaption(const String& caption) {
    native_->caption = caption;
    native_->window->setWindowTitle(qt::EscapeWindowTitle(qt::ToQString(caption)));
}

String TForm::Caption() const { return native_->caption; }

void TForm::Show() {
    NativeForm& form = *native_;
    if (!form.shown) {
        form.shown = true;
        form.ApplyTabOrder();
        if (QWidget* first = form.FirstInTabOrder()) first->setFocus(Qt::OtherFocusReason);
    }
    form.window->show();
    form.window->raise();
    form.window->activateWindow();
}

void TForm::Close() { native_->window->close(); }

// ---- TApplication

namespace backend {

String StartToolkit(const char* programName) {
    if (QApplication::instance() == nullptr) {
        static std::string name;
        name = programName;
        toolkitArgc = 1;
        toolkitArgv[0] = name.data();
        ownedApplication = std::make_unique<QApplication>(toolkitArgc, toolkitArgv);
    }
    // Everything, the message boxes included, in the form's font: one face to load.
    QApplication::setFont(qt::FormFont());
    // The forms' widgets must go while the toolkit still runs, also when a test's
    // QApplication ends without Run; the toolkit calls these routines first when it ends.
    qRemovePostRoutine(FreeForms);
    qAddPostRoutine(FreeForms);
    return qt::FromQString(QCoreApplication::applicationFilePath());
}

void RunEventLoop(TForm& main) {
    // Closing the main window ends the program, even while other windows are open.
    Native(main).onClosed = [] { QCoreApplication::quit(); };
    main.Show();
    QApplication::exec();
}

void EndToolkit() { ownedApplication.reset(); }

}  // namespace backend

void TApplication::ShowException(const std::exception& error) {
    qt::RunMessageBox(qt::ToQString(WithFullStop(String::FromUtf8(error.what()))),
                      qt::MessageIcon::Error);
}

}  // namespace forms
