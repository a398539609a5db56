#include "DisplayLoss.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace forms::qt {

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

void EndQuietlyOnDisplayLoss() {
    static const bool installed = [] {
        programName = QCoreApplication::applicationName().toStdString();
        previousHandler = qInstallMessageHandler(FilterMessages);
        std::atexit(AtExit);
        return true;
    }();
    (void)installed;
}

}  // namespace forms::qt
