#include "QuizContent.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string_view>

#include "ReadOnlyFile.h"

namespace quiz {

Text ReadLine(ByteSource& in) {
    LineNotes notes;
    return ReadLine(in, notes);
}

namespace {

// Appends the bytes of `in` up to the next LF to `line` and consumes them and the LF; true
// when an LF ended them, false when the bytes ran out first.
bool TakeLine(ByteSource& in, Text& line) {
    bool reserved = false;
    for (std::string_view atHand = in.Available(); !atHand.empty(); atHand = in.Available()) {
        if (const auto lf = atHand.find('\n'); lf != std::string_view::npos) {
            line.append(atHand.data(), lf);
            in.Consume(lf + 1);
            return true;
        }
        // A long line goes into one buffer of the file's remaining size, rather than one that
        // doubles as the line grows (and may end up twice the line's size).
        if (!reserved) {
            reserved = true;
            try {
                line.reserve(in.LineRoomHint());
            } catch (const std::bad_alloc&) {  // then it grows as it goes
            }
        }
        line.append(atHand);
        in.Consume(atHand.size());
    }
    return false;
}

}  // namespace

Text ReadLine(ByteSource& in, LineNotes& notes) {
    notes = {};
    Text line;
    bool endedAtLf = false;
    try {
        endedAtLf = TakeLine(in, line);
    } catch (const EInOutError&) {
        throw;
    } catch (const std::exception&) {  // memory running out as the line grows
        throw EInOutError(ReadFaultCode);
    }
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

void ReadQuizContent(ByteSource& questions, ByteSource& items, ByteSource& variants,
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

    ByteSource questions(questionsFile);
    ByteSource items(itemsFile);
    ByteSource variants(variantsFile);
    ReadQuizContent(questions, items, variants, content, questionsRead);
}

}  // namespace quiz
