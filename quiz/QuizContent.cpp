#include "QuizContent.h"

#include <algorithm>
#include <new>

#include "ReadOnlyFile.h"

namespace quiz {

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
        // A long line from a file goes into one buffer of the file's remaining size, rather
        // than one that doubles as the line grows (and may end up twice the line's size).
        // The peek fills the buffer, so that a short line is seen to end there.
        if (const auto* file = dynamic_cast<const ReadOnlyFile*>(in.rdbuf());
            file != nullptr && in.peek() != std::istream::traits_type::eof()) {
            try {
                line.reserve(file->LineRoomHint());
            } catch (const std::bad_alloc&) {  // then it grows as it goes
            }
        }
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
    // Room reserved for the rest of the file that this line did not need goes back.
    if (line.capacity() - line.size() > line.size() + 4096) line.shrink_to_fit();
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
