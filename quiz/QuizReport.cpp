/*
 * Compares the answers with the key, collects one line for each mismatch, then joins those lines
 * into the message.
 */
#include "QuizReport.h"

namespace quiz {

void ClearReportText(QuizReport& report) { report.ReportText.clear(); }

std::string BuildReport(QuizReport& report, const QuizState& state) {
    report.ErrorCount = 0;
    report.NextErrorLine = 1;
    for (int t = 1; t <= TaskCount; ++t) {
        for (int p = 1; p <= PositionCount; ++p) {
            // An unanswered position holds 0, which no key entry equals, so it counts as an error.
            if (state.Answers[t][p] == AnswerKey[t][p]) continue;
            ++report.ErrorCount;
            report.ErrorLines[report.NextErrorLine++] =
                "Задание " + std::to_string(t) + "позиция " + std::to_string(p);
        }
    }
    if (report.ErrorCount == 0) return "Ошибок нет";

    report.ReportText.clear();
    // Lines from an earlier, longer report may remain from NextErrorLine on; they are not read.
    for (int n = 1; n < report.NextErrorLine; ++n) {
        report.ReportText += '\n';
        report.ReportText += report.ErrorLines[n];
    }
    return "Ошибок " + std::to_string(report.ErrorCount) + "\nОшибки:" + report.ReportText;
}

}  // namespace quiz
