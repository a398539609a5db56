#pragma once

#include <string>

#include "OneBased.h"
#include "QuizState.h"

namespace quiz {

inline constexpr int MaxErrorLines = TaskCount * PositionCount;

// The result of a finished test. Its texts are UTF-8, like the program's own texts.
struct QuizReport {
    int ErrorCount = 0;                               // 0..75
    OneBased<std::string, MaxErrorLines> ErrorLines;  // filled from 1 on
    int NextErrorLine = 1;
    std::string ReportText;  // emptied at every press of "Далее"
};

void ClearReportText(QuizReport& report);

// Holds every answer against AnswerKey, rebuilding the report from scratch, and returns the
// message: "Ошибок нет" when all 75 are right; otherwise "Ошибок <n>", a line feed, "Ошибки:"
// and, for each wrong position in ascending order of task and position, a line feed and
// "Задание <t>позиция <p>". No CR, no line feed at the end. Changes nothing in `state`.
std::string BuildReport(QuizReport& report, const QuizState& state);

}  // namespace quiz
