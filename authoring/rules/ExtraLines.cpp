/*
 * Reports lines beyond those the test needs, as an error when some hold text and as a note when
 * they are blank.
 */
#include "Checker.h"

namespace check::rules {

void Checker::Extra() {
    rule_ = Rule::ExtraLines;
    const DataFile& file = *file_;
    if (file.ExtraLines == 0) return;
    const int from = file.Needed + 1;
    if (file.FirstExtraWithText != 0) {
        // The last value is true when shifting lines can account for the surplus, as with 2
        // shifters and 2 extra lines with text; shifters_ must be complete by now.
        Say(From(from), Message::ExtraWithText,
            {{file.Needed, file.ExtraLines, file.ExtraCountCut, file.FirstExtraWithText,
              shifters_ >= file.ExtraWithText},
             {}});
    } else {
        Say(From(from), Message::ExtraBlank, {{file.ExtraLines, file.ExtraCountCut}, {}},
            Severity::Note);
    }
}

}  // namespace check::rules
