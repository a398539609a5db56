#include "QuizContent.h"

#include <algorithm>
#include <cerrno>

#include "ReadOnlyFile.h"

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
        default:
            return "I/O error " + std::to_string(errorCode);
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
            return 5;
        case ENOSPC:
            return 101;
        default:
            return ReadFaultCode;  // EIO and whatever else makes a read fail
    }
}

Text ReadLine(std::istream& in) {
    LineNotes notes;
    return ReadLine(in, notes);
}

Text ReadLine(std::istream& in, LineNotes& notes) {
    notes = {};
    Text line;
    if (in.bad()) throw EInOutError(ReadFaultCode);
    if (!in.good()) {  // at the end: empty text, no error
        notes.PastEnd = true;
        return line;
    }

    in.exceptions(std::ios::badbit);
    try {
        std::getline(in, line, '\n');
    } catch (const EInOutError&) {
        throw;
    } catch (const std::exception&) {
        throw EInOutError(ReadFaultCode);
    }
    const bool endedAtLf = !in.eof();
    notes.PastEnd = line.empty() && !endedAtLf;  // nothing was left before the end

    if (const auto ctrlZ = line.find('\x1a'); ctrlZ != Text::npos) {
        line.resize(ctrlZ);
        notes.CutAtCtrlZ = true;
    }
    if (const auto cr = line.find('\r'); cr != Text::npos) {
        const bool crLf = endedAtLf && !notes.CutAtCtrlZ && line.back() == '\r';
        const std::size_t before = line.size();
        line.erase(std::remove(line.begin() + static_cast<std::ptrdiff_t>(cr), line.end(), '\r'),
                   line.end());
        notes.LoneCrs = before - line.size() - (crLf ? 1 : 0);
    }
    return line;
}

void ReadQuizContent(std::istream& questions, std::istream& items, std::istream& variants,
                     QuizContent& content, const QuestionsReadHandler& questionsRead) {
    for (int t = 1; t <= TaskCount; ++t) content.Questions[t] = ReadLine(questions);
    if (questionsRead) questionsRead(content);

    for (int t = 1; t <= TaskCount; ++t) {
        for (int p = 1; p <= PositionCount; ++p) content.ItemTable[t][p] = ReadLine(items);
    }
    for (int n = 1; n <= VariantCount; ++n) content.Variants[n] = ReadLine(variants);
}

void LoadQuizContent(QuizContent& content, const QuestionsReadHandler& questionsRead) {
    ReadOnlyFile questionsFile(QuestionsFileName);
    ReadOnlyFile itemsFile(ItemsFileName);
    ReadOnlyFile variantsFile(VariantsFileName);

    std::istream questions(&questionsFile);
    std::istream items(&itemsFile);
    std::istream variants(&variantsFile);
    ReadQuizContent(questions, items, variants, content, questionsRead);
}

}  // namespace quiz
