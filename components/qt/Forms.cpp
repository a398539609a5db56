// Forms and the application object over QApplication.

#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QScrollArea>
#include <QStyle>
#include <QThread>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Forms.h"
#include "Native.h"
#include "Placement.h"

namespace forms {

// ---- The process around the toolkit: its environment, and its end when the display is lost

namespace qt {

namespace {

// What Qt accepts as a runtime folder without a warning and without changing it: a folder of
// this user's with mode 0700.
bool UsableAsRuntimeFolder(const std::string& path) {
    struct stat info = {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 07777) == 0700;
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

// Where the toolkit is sent to look for a temporary folder while it starts, when the user has
// no runtime folder: a file that is no folder, so nothing can be made in it.
constexpr char kNowhere[] = "/dev/null";

// Keeps the toolkit from writing anywhere on the program's behalf while it lives; made before
// the QApplication, and ended once it is made.
// - Without a session bus (DBUS_SESSION_BUS_ADDRESS unset) libdbus would start one with
//   dbus-launch, which writes under the home folder and outlives the program: the address is
//   set to one that fails at once. A session's own bus, and the accessibility bus it offers,
//   are used as before (without a session bus Qt 6.4 reaches no accessibility bus in any case).
// - As the QApplication is made, Qt looks for a sandbox's marker in the runtime folder, and
//   makes that folder when it is missing: XDG_RUNTIME_DIR, or else "runtime-<user>" in the
//   temporary folder. Without XDG_RUNTIME_DIR the variable is set to the user's own runtime
//   folder, or else the home folder, when it is a folder of the user's alone as Qt requires.
//   When there is neither, the temporary folder is kNowhere until the QApplication is made:
//   Qt then finds no folder and makes none (the program runs in no sandbox), and its warnings
//   about that are not passed on (see KeepStartupMessage).
// Variables already set are left as they are.
class StartingEnvironment {
  public:
    StartingEnvironment() {
        // libdbus knows no transport of this name, so it neither connects nor launches.
        if (!IsSet("DBUS_SESSION_BUS_ADDRESS")) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        if (IsSet("XDG_RUNTIME_DIR")) return;
        const char* home = std::getenv("HOME");
        const std::array<std::string, 2> candidates = {"/run/user/" + std::to_string(geteuid()),
                                                       home != nullptr ? home : ""};
        const auto usable =
            std::find_if(candidates.begin(), candidates.end(), UsableAsRuntimeFolder);
        if (usable != candidates.end()) {
            setenv("XDG_RUNTIME_DIR", usable->c_str(), 1);
            return;
        }
        const char* tmpdir = std::getenv("TMPDIR");
        hadTmpdir_ = tmpdir != nullptr;
        if (hadTmpdir_) tmpdir_ = tmpdir;
        setenv("TMPDIR", kNowhere, 1);
        tmpdirChanged_ = true;
    }
    StartingEnvironment(const StartingEnvironment&) = delete;
    StartingEnvironment& operator=(const StartingEnvironment&) = delete;
    ~StartingEnvironment() {
        if (!tmpdirChanged_) return;
        if (hadTmpdir_) {
            setenv("TMPDIR", tmpdir_.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }

  private:
    bool tmpdirChanged_ = false;
    bool hadTmpdir_ = false;
    std::string tmpdir_;
};

namespace {

QtMessageHandler previousHandler = nullptr;
std::string programName;

// The plugins' own words for a broken connection, said just before they end the process.
bool SaysConnectionBroke(const QString& message) {
    return message.startsWith(QLatin1String("The X11 connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection broke"));
}

void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && SaysConnectionBroke(message)) return;  // said at exit instead
    if (previousHandler != nullptr) previousHandler(type, context, message);
}

// Runs before the static objects are destroyed (it is registered after them). Only an exit()
// from inside an event loop is the toolkit's own: the program returns from the loop to end.
void AtExit() {
    if (QCoreApplication::instance() == nullptr || QThread::currentThread()->loopLevel() == 0) {
        return;
    }
    std::fprintf(stderr, "%s: the connection to the display was lost\n", programName.c_str());
    std::fflush(stderr);
    _exit(1);
}

}  // namespace

// Qt's platform plugin ends the process with exit(1), from inside the event loop, when its
// connection to the display breaks (the X server ended, or a window manager killed the
// connection). Its exit handlers have then already freed part of the toolkit while its event
// loop is still on the stack, so neither the forms nor the QApplication can be destroyed without
// a crash. Once this is called (after the QApplication exists), such an end replaces Qt's
// message with the one line "<program>: the connection to the display was lost" on stderr and
// ends the process with status 1 at once, before any static object is destroyed. The forms hold
// nothing that the system does not release with the process. Calling it again does nothing.
void EndQuietlyOnDisplayLoss() {
    static const bool installed = [] {
        programName = QCoreApplication::applicationName().toStdString();
        previousHandler = qInstallMessageHandler(FilterMessages);
        std::atexit(AtExit);
        return true;
    }();
    (void)installed;
}

}  // namespace qt

namespace {

// The QApplication that Initialize created, if it did not join a running one.
std::unique_ptr<QApplication> ownedApplication;
// The same, left to end with the process at exit (LeaveToolkit).
QApplication* leftApplication = nullptr;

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
    // Qt's account of the runtime folder it could not make in kNowhere: as intended.
    if (text.startsWith(QLatin1String("QStandardPaths:")) &&
        text.contains(QLatin1String(qt::kNowhere) + QLatin1Char('/'))) {
        return;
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

// The program's own icon, every window's: square images that the executable carries as Qt
// resources under :/application-icon/ (one file per size, in any folders), each its pixels as
// they lie in a QImage of Format_ARGB32, uncompressed, so that no image reader (nor the image
// format plugins it would look through) is loaded to show them. A null icon, with no such
// resources, leaves the platform's generic one.
QIcon ApplicationIcon() {
    QIcon icon;
    QDirIterator images(QStringLiteral(":/application-icon"), QDir::Files,
                        QDirIterator::Subdirectories);
    while (images.hasNext()) {
        const QResource resource(images.next());
        const QByteArray pixels = resource.uncompressedData();  // read in place
        const auto side =
            static_cast<int>(std::lround(std::sqrt(static_cast<double>(pixels.size()) / 4.0)));
        if (side == 0 || qsizetype{side} * side * 4 != pixels.size()) continue;
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), side, side,
                           qsizetype{side} * 4, QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image));
    }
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
        static std::string name;
        name = programName;
        toolkitArgc = 1;
        toolkitArgv[0] = name.data();
        const qt::StartingEnvironment environment;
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
    qt::InstallKeyFilter();
    return qt::FromQString(QCoreApplication::applicationFilePath());
}

void RunEventLoop(TForm& main) {
    // Closing the main window ends the program, even while other windows are open.
    Native(main).onClosed = [] { QCoreApplication::quit(); };
    main.Show();
    QApplication::exec();
}

void EndToolkit() { ownedApplication.reset(); }

bool InEventLoop() {
    return QCoreApplication::instance() != nullptr && QThread::currentThread()->loopLevel() > 0;
}

void LeaveToolkit() { leftApplication = ownedApplication.release(); }

// The window system's taskbar takes the program's name from the desktop entry; the title is
// the boxes' caption.
void ShowTitle(const String&) {}

}  // namespace backend

void TApplication::ShowException(const std::exception& error) {
    qt::RunMessageBox(qt::ToQString(WithFullStop(String::FromUtf8(error.what()))),
                      qt::MessageIcon::Error);
}

}  // namespace forms
