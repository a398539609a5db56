/*
 * Turns the three data files of a test back into description text that the description reader can
 * take apart into the same entries. Tasks are handled in order; each one decodes its question,
 * options and items from Windows-1251, checks them, and adds its block to a shared result as
 * UTF-8. A fault doesn't stop the run: later tasks are still checked so that their faults are
 * reported too, but no more text is added, and the text gathered so far is dropped at the end.
 */
#include "Describe.h"

#include <algorithm>

#include "Description.h"
#include "QuizTables.h"
#include "Text.h"

namespace make {

using check::FileKind;
using quiz::PositionCount;
using quiz::TaskCount;
using quiz::Text;

namespace {

class Describer {
  public:
    explicit Describer(const std::array<check::DataFile, 3>& files) : files_(files) {}

    // Call once per object: the result is moved out. The heading lines begin with "#", which the
    // reader skips.
    Described Run() {
        out_.Text =
            "# Описание теста для matchtest-make. Задание начинается строкой «Задание: текст»,\n"
            "# за ней пять строк «пункт = правильный ответ» и строки «Лишний вариант: текст».\n";
        for (int t = 1; t <= TaskCount; ++t) Task(t);
        if (!out_.Faults.empty()) out_.Text.clear();
        return std::move(out_);
    }

  private:
    // Line `n` counts from 1. A line past the end of the file reads as empty, so a short file ends
    // in faults, not in an out-of-range access. The array must be in the order of FileKind's
    // values.
    const Text& Entry(FileKind kind, int n) {
        static const Text none;
        const check::DataFile& file = files_[static_cast<std::size_t>(kind)];
        if (n > static_cast<int>(file.Lines.size())) return none;
        return file.Lines[static_cast<std::size_t>(n - 1)].Text;
    }

    void Add(FileKind kind, int n, check::Message says, std::vector<long long> numbers = {}) {
        check::Finding fault = Fault(n);
        fault.Of = check::Rule::Described;
        fault.Says = says;
        fault.With.Numbers = std::move(numbers);
        fault.File = files_[static_cast<std::size_t>(kind)].Name;
        fault.Kind = kind;
        out_.Faults.push_back(std::move(fault));
    }

    // The text as a description holds it: no empty text, no blanks at its ends, no null
    // bytes (which would make the description no text file).
    std::optional<std::u32string> Clean(FileKind kind, int n, const std::u32string& text) {
        if (text.empty()) {
            Add(kind, n, check::Message::EmptyEntry);
            return std::nullopt;
        }
        if (IsBlank(text.front()) || IsBlank(text.back())) {
            Add(kind, n, check::Message::BlankEdges);
            return std::nullopt;
        }
        if (text.find(U'\0') != std::u32string::npos) {
            Add(kind, n, check::Message::NullInEntry);
            return std::nullopt;
        }
        return text;
    }

    void Task(int t) {
        const auto question =
            Clean(FileKind::Questions, t, text::DecodeCp1251(Entry(FileKind::Questions, t)));
        const quiz::OptionRange range = quiz::OptionRangeOf(t);
        std::vector<std::optional<std::u32string>> options;
        for (int n = range.First; n <= range.Last; ++n) {
            auto option =
                Clean(FileKind::Variants, n, text::DecodeCp1251(Entry(FileKind::Variants, n)));
            if (option) {
                // Options rejected earlier hold nullopt and can't equal a present one. Stop after
                // the reset: an empty `option` would match those rejected ones.
                for (int m = range.First; m < n; ++m) {
                    if (options[static_cast<std::size_t>(m - range.First)] != option) continue;
                    Add(FileKind::Variants, n, check::Message::SameOptionAbove, {m});
                    option.reset();
                    break;
                }
            }
            options.push_back(std::move(option));
        }
        std::vector<std::optional<std::u32string>> items;
        for (int p = 1; p <= PositionCount; ++p) {
            const int n = (t - 1) * PositionCount + p;
            const std::u32string text = text::DecodeCp1251(Entry(FileKind::Items, n));
            const std::u32string letter = text::DecodeCp1251(text::ItemPrefix(p));
            if (text.rfind(letter, 0) != 0) {
                Add(FileKind::Items, n, check::Message::NoItemLetter, {p});
                // An empty slot keeps `items` indexed by position.
                items.emplace_back();
                continue;
            }
            auto item = Clean(FileKind::Items, n, text.substr(letter.size()));
            // With " = " appended, the first separator must be the appended one. This also catches
            // an item ending in " =": "a =" becomes "a = = ", found at 1, not 3.
            if (item && SeparatorAt(*item + U" = ") != item->size()) {
                Add(FileKind::Items, n, check::Message::EqualsInItem);
                item.reset();
            }
            for (int q = 1; item && q < p; ++q) {
                if (items[static_cast<std::size_t>(q - 1)] != item) continue;
                Add(FileKind::Items, n, check::Message::SameItemAbove, {n - p + q});
                item.reset();
            }
            items.push_back(std::move(item));
        }
        const bool whole =
            question &&
            std::all_of(options.begin(), options.end(),
                        [](const auto& o) { return o.has_value(); }) &&
            std::all_of(items.begin(), items.end(), [](const auto& i) { return i.has_value(); });
        if (!whole || !out_.Faults.empty()) return;

        std::u32string text = U"\nЗадание: " + *question + U"\n";
        for (int p = 1; p <= PositionCount; ++p) {
            const std::u32string& item = *items[static_cast<std::size_t>(p - 1)];
            // An item whose own text starts like "Б) " would lose that start when read, so its
            // position's letter goes in front to be dropped instead.
            if (ItemNeedsLetter(item)) text += text::DecodeCp1251(text::ItemPrefix(p));
            text += item + U" = " + *options[static_cast<std::size_t>(quiz::AnswerKey[t][p] - 1)] +
                    U"\n";
        }
        // Options that the key gives to no position would otherwise be missing from the
        // description.
        for (int k = 1; k <= quiz::OptionCounts[t]; ++k) {
            bool right = false;
            for (int p = 1; p <= PositionCount; ++p) right = right || quiz::AnswerKey[t][p] == k;
            if (!right) {
                text += U"Лишний вариант: " + *options[static_cast<std::size_t>(k - 1)] + U"\n";
            }
        }
        out_.Text += text::EncodeUtf8(text);
    }

    const std::array<check::DataFile, 3>& files_;
    Described out_;
};

}  // namespace

Described Describe(const std::array<check::DataFile, 3>& files) { return Describer(files).Run(); }

}  // namespace make
