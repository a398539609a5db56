#include "QuizContent.h"

#include <algorithm>

#include "ReadOnlyFile.h"

namespace quiz {

Text ReadLine(std::istream& in) {
    Text line;
    if (in.bad()) throw EInOutError(ReadFaultCode);
    if (!in.good()) return line;  // at the end: empty text, no error

    in.exceptions(std::ios::badbit);
    try {
        std::getline(in, line, '\n');
    } catch (const EInOutError&) {
        throw;
    } catch (const std::exception&) {
        throw EInOutError(ReadFaultCode);
    }

    if (const auto ctrlZ = line.find('\x1a'); ctrlZ != Text::npos) line.resize(ctrlZ);
    if (const auto cr = line.find('\r'); cr != Text::npos) {
        line.erase(std::remove(line.begin() + static_cast<std::ptrdiff_t>(cr), line.end(), '\r'),
                   line.end());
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
