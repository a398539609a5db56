// Feeds arbitrary bytes to the data-file reader as the three files, checks every entry against a
// byte-by-byte reader written here from the line rules, then walks the quiz to its end with
// selections taken from the input and builds the report.
//
// Input layout: <questions> SEP <items> SEP <options> SEP <selections>, SEP being "~~~\n".
// Missing parts are empty. Each selection takes one byte b: below 0x80 it is b - 8 (so -8..119,
// mostly around the valid 0..3); otherwise the next four bytes are any int, little-endian.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "QuizContent.h"
#include "QuizReport.h"
#include "QuizState.h"
#include "QuizTables.h"

using namespace quiz;

namespace {

constexpr std::string_view Separator = "~~~\n";

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
    std::cerr << "FUZZ CHECK FAILED: " << what << (detail.empty() ? "" : ": ") << detail << '\n';
    std::abort();
}

void Check(bool ok, const char* what, const std::string& detail = {}) {
    if (!ok) Fail(what, detail);
}

// The rules, one byte at a time: LF ends the line; CR LF ends the line; a CR not followed by
// LF is dropped; a byte 26 ends the entry and the rest of its line is skipped; at the end of
// the file an entry is empty. `pos` is where the next line starts.
struct ReferenceReader {
    std::string_view bytes;
    std::size_t pos = 0;

    std::string Next() {
        std::string entry;
        bool skipping = false;
        while (pos < bytes.size()) {
            const char c = bytes[pos++];
            if (c == '\n') break;
            if (c == '\r') {
                if (pos < bytes.size() && bytes[pos] == '\n') {
                    ++pos;
                    break;
                }
                continue;
            }
            if (c == '\x1a') skipping = true;
            if (!skipping) entry += c;
        }
        return entry;
    }
};

// Serves a text in pieces of `chunk` bytes, so that lines cross refills. Each piece is copied
// into one buffer that the next overwrites: a reader that kept a view on an earlier piece
// would read the wrong bytes.
ByteSource InChunks(std::string_view text, std::size_t chunk) {
    return ByteSource([text, chunk, piece = std::string()]() mutable -> std::string_view {
        piece.assign(text.substr(0, chunk));
        text.remove_prefix(piece.size());
        return piece;
    });
}

std::string Show(const std::string& text) {
    std::string shown;
    for (const unsigned char c : text.substr(0, 64)) {
        if (c >= 0x20 && c < 0x7f) {
            shown += static_cast<char>(c);
        } else {
            static const char* const Hex = "0123456789abcdef";
            shown += "\\x";
            shown += Hex[c >> 4];
            shown += Hex[c & 15];
        }
    }
    return shown + (text.size() > 64 ? "... (" + std::to_string(text.size()) + " bytes)" : "");
}

void CheckEntry(const std::string& got, const std::string& want, const char* list, int n) {
    if (got != want) {
        Fail("entry differs from the reference", std::string(list) + " " + std::to_string(n) +
                                                     ": got \"" + Show(got) + "\", want \"" +
                                                     Show(want) + "\"");
    }
}

struct Parts {
    std::string_view files[3];
    std::string_view selections;
};

Parts Split(std::string_view input) {
    Parts parts;
    for (auto& file : parts.files) {
        const std::size_t at = input.find(Separator);
        if (at == std::string_view::npos) {
            file = input;
            input = {};
        } else {
            file = input.substr(0, at);
            input.remove_prefix(at + Separator.size());
        }
    }
    parts.selections = input;
    return parts;
}

class SelectionSource {
  public:
    explicit SelectionSource(std::string_view bytes) : bytes_(bytes) {}

    // Nothing chosen once the input is used up.
    int Next() {
        if (bytes_.empty()) return -1;
        const auto b = static_cast<unsigned char>(bytes_.front());
        bytes_.remove_prefix(1);
        if (b < 0x80) return static_cast<int>(b) - 8;
        unsigned char raw[4] = {0xff, 0xff, 0xff, 0x7f};  // INT_MAX when the bytes run out
        const std::size_t count = std::min<std::size_t>(4, bytes_.size());
        std::memcpy(raw, bytes_.data(), count);
        bytes_.remove_prefix(count);
        const auto value =
            static_cast<std::uint32_t>(raw[0]) | static_cast<std::uint32_t>(raw[1]) << 8 |
            static_cast<std::uint32_t>(raw[2]) << 16 | static_cast<std::uint32_t>(raw[3]) << 24;
        return static_cast<int>(value);
    }

  private:
    std::string_view bytes_;
};

QuizContent ReadWithReference(const Parts& parts, std::size_t (&consumed)[3]) {
    QuizContent want;
    ReferenceReader questions{parts.files[0]};
    ReferenceReader items{parts.files[1]};
    ReferenceReader variants{parts.files[2]};
    for (int t = 1; t <= TaskCount; ++t) want.Questions[t] = questions.Next();
    for (int t = 1; t <= TaskCount; ++t) {
        for (int p = 1; p <= PositionCount; ++p) want.ItemTable[t][p] = items.Next();
    }
    for (int n = 1; n <= VariantCount; ++n) want.Variants[n] = variants.Next();
    consumed[0] = questions.pos;
    consumed[1] = items.pos;
    consumed[2] = variants.pos;
    return want;
}

void CheckContent(const QuizContent& got, const QuizContent& want) {
    for (int t = 1; t <= TaskCount; ++t) CheckEntry(got.Questions[t], want.Questions[t], "task", t);
    for (int t = 1; t <= TaskCount; ++t) {
        for (int p = 1; p <= PositionCount; ++p) {
            CheckEntry(got.ItemTable[t][p], want.ItemTable[t][p], "item",
                       (t - 1) * PositionCount + p);
        }
    }
    for (int n = 1; n <= VariantCount; ++n)
        CheckEntry(got.Variants[n], want.Variants[n], "option", n);
}

std::string ExpectedReport(const QuizState& state) {
    int errors = 0;
    std::string lines;
    for (int t = 1; t <= TaskCount; ++t) {
        for (int p = 1; p <= PositionCount; ++p) {
            if (state.Answers[t][p] == AnswerKey[t][p]) continue;
            ++errors;
            lines += "\nЗадание " + std::to_string(t) + "позиция " + std::to_string(p);
        }
    }
    if (errors == 0) return "Ошибок нет";
    return "Ошибок " + std::to_string(errors) + "\nОшибки:" + lines;
}

void WalkTheQuiz(const QuizContent& content, std::string_view selectionBytes) {
    SelectionSource source(selectionBytes);
    QuizState state;
    StartQuizBeforeLoad(state);
    StartQuizAfterLoad(state);
    OneBased<TaskAnswers, TaskCount> wantAnswers{};

    for (int t = 1; t <= TaskCount; ++t) {
        Check(state.CurrentTask == t, "current task", std::to_string(state.CurrentTask));
        const OptionRange range = OptionRangeOf(t);
        Check(state.FirstOption == range.First && state.LastOption == range.Last, "option range",
              std::to_string(t));

        const TaskView view = ShowTask(state, content);
        Check(view.Question == content.Questions[t], "shown task text");
        for (int p = 1; p <= PositionCount; ++p) {
            Check(view.Items[p] == content.ItemTable[t][p], "shown item", std::to_string(p));
        }
        Check(view.Options.size() == static_cast<std::size_t>(OptionCounts[t]), "option count");
        for (int n = range.First; n <= range.Last; ++n) {
            Check(view.Options[static_cast<std::size_t>(n - range.First)] == content.Variants[n],
                  "shown option", std::to_string(n));
        }

        Selections selections{};
        for (int p = 1; p <= PositionCount; ++p) {
            selections[p] = source.Next();
            if (selections[p] >= 0 && selections[p] <= 3) wantAnswers[t][p] = selections[p] + 1;
        }
        RecordSelections(state, selections);
        Check(state.Answers == wantAnswers, "recorded answers", std::to_string(t));
        Check(AdvanceTask(state) == (t == TaskCount), "finished only after the last task");
    }

    QuizReport report;
    const std::string first = BuildReport(report, state);
    Check(first == ExpectedReport(state), "report text");

    // Further presses after the finish record and move nothing, and report the same again.
    for (int press = 0; press < 2; ++press) {
        ClearReportText(report);
        Selections selections{};
        for (int p = 1; p <= PositionCount; ++p) selections[p] = source.Next();
        RecordSelections(state, selections);
        Check(AdvanceTask(state), "stays finished");
        Check(state.CurrentTask == FinishedTask, "finished task number");
        Check(state.Answers == wantAnswers, "answers after the finish");
        Check(ShowTask(state, content).Options.empty(), "no task view after the finish");
        Check(BuildReport(report, state) == first, "report built again");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Parts parts = Split(input);

    std::size_t wantConsumed[3] = {};
    const QuizContent want = ReadWithReference(parts, wantConsumed);

    // From the bytes in memory, as whole files.
    {
        ByteSource questions(parts.files[0]);
        ByteSource items(parts.files[1]);
        ByteSource variants(parts.files[2]);
        QuizContent got;
        bool handlerCalled = false;
        ReadQuizContent(questions, items, variants, got, [&](const QuizContent& partial) {
            handlerCalled = true;
            for (int t = 1; t <= TaskCount; ++t) {
                CheckEntry(partial.Questions[t], want.Questions[t], "task (early)", t);
            }
            Check(partial.ItemTable[1][1].empty() && partial.Variants[1].empty(),
                  "items and options are read after the task texts");
        });
        Check(handlerCalled, "task texts handler called");
        CheckContent(got, want);

        ByteSource* const sources[3] = {&questions, &items, &variants};
        for (int f = 0; f < 3; ++f) {
            // Bytes in memory are never fetched again: what is left at hand is all that is left.
            const std::size_t at = parts.files[f].size() - sources[f]->Available().size();
            Check(at == wantConsumed[f], "bytes consumed beyond the last needed line",
                  "file " + std::to_string(f + 1) + ": " + std::to_string(at) + " vs " +
                      std::to_string(wantConsumed[f]));
        }
    }

    // From a buffer that hands out a few bytes at a time.
    {
        const std::size_t chunk = size % 7 + 1;
        ByteSource questions = InChunks(parts.files[0], chunk);
        ByteSource items = InChunks(parts.files[1], chunk);
        ByteSource variants = InChunks(parts.files[2], chunk);
        QuizContent got;
        ReadQuizContent(questions, items, variants, got);
        CheckContent(got, want);
    }

    WalkTheQuiz(want, parts.selections);
    return 0;
}
