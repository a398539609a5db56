// Forms and the application object over QApplication.

#include <unistd.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QIcon>
#include <QScrollArea>
#include <QStyle>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "DisplayLoss.h"
#include "Environment.h"
#include "Forms.h"
#include "Native.h"
#include "Placement.h"

namespace forms {

namespace {

// The QApplication that Initialize created, if it did not join a running one.
std::unique_ptr<QApplication> ownedApplication;

// What the QApplication is given: the program's name alone. Qt keeps the references.
int toolkitArgc = 1;
char* toolkitArgv[] = {nullptr, nullptr};

// What the toolkit said while it started: kept back, and passed on once it has started. A
// toolkit that cannot reach a display ends the process after a page of its own messages; this
// one says so in one line instead.
const char* startingProgram = "";
QtMessageHandler handlerBeforeStart = nullptr;
std::mutex keptMutex;
std::vector<std::tuple<QtMsgType, QByteArray, QString>> keptMessages;  // type, category, text

void KeepStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // The only fatal error while a QApplication is made: no platform could start.
        const std::string line =
            qt::NoDisplayMessage(startingProgram, std::getenv("QT_QPA_PLATFORM"),
                                 std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
        std::fputs((line + "\n").c_str(), stderr);
        std::fflush(stderr);
        _exit(1);
    }
    const std::lock_guard lock(keptMutex);
    keptMessages.emplace_back(type, QByteArray(context.category ? context.category : ""), text);
}

class StartupMessages {
  public:
    explicit StartupMessages(const char* program) {
        startingProgram = program;
        handlerBeforeStart = qInstallMessageHandler(&KeepStartupMessage);
    }
    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;

    // Restores the previous handler and hands it what was kept back.
    ~StartupMessages() {
        qInstallMessageHandler(handlerBeforeStart);
        std::vector<std::tuple<QtMsgType, QByteArray, QString>> kept;
        {
            const std::lock_guard lock(keptMutex);
            kept.swap(keptMessages);
        }
        for (const auto& [type, category, text] : kept) {
            const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
            if (handlerBeforeStart != nullptr) {
                handlerBeforeStart(type, context, text);
            } else {
                std::fprintf(stderr, "%s\n", qPrintable(text));
            }
        }
    }
};

// The program's own icon, every window's: the images the executable carries as Qt resources
// under :/application-icon/ (one file per size, in any folders), or a null icon, which leaves
// the platform's generic one.
QIcon ApplicationIcon() {
    QIcon icon;
    QDirIterator images(QStringLiteral(":/application-icon"), QDir::Files,
                        QDirIterator::Subdirectories);
    while (images.hasNext()) icon.addFile(images.next());
    return icon;
}

}  // namespace

namespace qt {

std::string NoDisplayMessage(std::string_view program, const char* platform, const char* display,
                             const char* wayland) {
    const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
    const std::size_t slash = program.find_last_of('/');
    std::string line(slash == std::string_view::npos ? program : program.substr(slash + 1));
    line += ": needs a graphical display and could not open one (";
    if (set(platform)) {
        line += "tried QT_QPA_PLATFORM=";
        line += platform;
    } else if (set(display) && set(wayland)) {
        line += std::string("tried DISPLAY=") + display + " and WAYLAND_DISPLAY=" + wayland;
    } else if (set(display)) {
        line += std::string("tried DISPLAY=") + display;
    } else if (set(wayland)) {
        line += std::string("tried WAYLAND_DISPLAY=") + wayland + ", DISPLAY is not set";
    } else {
        line += "none set: DISPLAY and WAYLAND_DISPLAY are empty";
    }
    return line + ")";
}

}  // namespace qt

// ---- TForm

TForm::TForm() : native_(std::make_unique<NativeForm>()) { native_->form = this; }

TForm::~TForm() {
    while (!controls_.empty()) delete controls_.back();  // each removes itself
}

void TForm::SetBounds(int left, int top, int width, int height) {
    const TRect placed = PlaceInWorkArea({left, top, width, height}, qt::WorkAreaAt(left, top));
    native_->window->PlaceFrame(QRect(placed.left, placed.top, placed.width, placed.height));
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
        qt::PrepareEnvironment();
        static std::string name;
        name = programName;
        toolkitArgc = 1;
        toolkitArgv[0] = name.data();
        const StartupMessages startup(programName);
        ownedApplication = std::make_unique<QApplication>(toolkitArgc, toolkitArgv);
    }
    // Everything, the message boxes included, in the form's font: one face to load.
    QApplication::setFont(qt::FormFont());
    QApplication::setWindowIcon(ApplicationIcon());
    // The forms' widgets must go while the toolkit still runs, also when a test's
    // QApplication ends without Run; the toolkit calls these routines first when it ends.
    qRemovePostRoutine(FreeForms);
    qAddPostRoutine(FreeForms);
    qt::EndQuietlyOnDisplayLoss();
    return qt::FromQString(QCoreApplication::applicationFilePath());
}

void RunEventLoop(TForm& main) {
    // Closing the main window ends the program, even while other windows are open.
    Native(main).onClosed = [] { QCoreApplication::quit(); };
    main.Show();
    QApplication::exec();
}

void EndToolkit() { ownedApplication.reset(); }

// The window system's taskbar takes the program's name from the desktop entry; the title is
// the boxes' caption.
void ShowTitle(const String&) {}

}  // namespace backend

void TApplication::ShowException(const std::exception& error) {
    qt::RunMessageBox(qt::ToQString(WithFullStop(String::FromUtf8(error.what()))),
                      qt::MessageIcon::Error);
}

}  // namespace forms
