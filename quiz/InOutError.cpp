#include "InOutError.h"

#include <cerrno>

namespace quiz {

std::string IoErrorMessage(int errorCode) {
    switch (errorCode) {
        case 2:
            return "File not found";
        case 3:
            return "Invalid filename";
        case 4:
            return "Too many open files";
        case 5:
            return "File access denied";
        case 100:
            return "Read beyond end of file";
        case 101:
            return "Disk full";
        case 106:
            return "Invalid numeric input";
        default: {
            // Appended, not `"literal" + string`: GCC 12 warns -Wrestrict, wrongly, on the
            // inlined insert at the front that operator+ makes of it.
            std::string message = "I/O error ";
            message += std::to_string(errorCode);
            return message;
        }
    }
}

EInOutError::EInOutError(int errorCode)
    : std::runtime_error(IoErrorMessage(errorCode)), errorCode_(errorCode) {}

// The codes are those the original run-time library reported, which are the Windows error
// codes of the same failures; each errno takes the code of its Windows counterpart.
int IoErrorCodeFromErrno(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
            return 2;  // no such file, or a dangling link
        case ENOTDIR:  // a folder of the name is a file
        case ENAMETOOLONG:
        case EINVAL:  // Windows rejects names with reserved characters so
        case EILSEQ:
#ifdef ELOOP
        case ELOOP:  // a loop of symbolic links
#endif
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ENXIO:  // a socket, or a device that is not there
            return 5;
        case ENOSPC:
            return 101;
        default:
            return ReadFaultCode;  // EIO and whatever else makes a read fail
    }
}

int IoErrorCodeFromSystem(unsigned long systemError, int errnoValue) {
    if (systemError == 0 || systemError > 0x7FFFFFFF) return IoErrorCodeFromErrno(errnoValue);
    return static_cast<int>(systemError);
}

}  // namespace quiz
