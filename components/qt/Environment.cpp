#include "Environment.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace forms::qt {

namespace {

// What Qt accepts as a runtime folder without a warning and without changing it: a folder of
// this user's with mode 0700.
bool UsableAsRuntimeFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 07777) == 0700;
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

void PrepareEnvironment() {
    // libdbus knows no transport of this name, so it neither connects nor launches.
    if (!IsSet("DBUS_SESSION_BUS_ADDRESS")) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    if (!IsSet("XDG_RUNTIME_DIR")) {
        const char* home = std::getenv("HOME");
        const std::array<std::string, 2> candidates = {"/run/user/" + std::to_string(geteuid()),
                                                       home != nullptr ? home : ""};
        const auto usable =
            std::find_if(candidates.begin(), candidates.end(), UsableAsRuntimeFolder);
        if (usable != candidates.end()) setenv("XDG_RUNTIME_DIR", usable->c_str(), 1);
    }
}

}  // namespace forms::qt
