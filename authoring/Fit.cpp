#include "Fit.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>

#include "Text.h"

namespace make {

using quiz::PositionCount;
using quiz::TaskCount;

namespace {

// A task's options in the description's order: its answers as they first appear, then its
// wrong options; with the items each answer is right for.
struct TaskOption {
    make::Option Option;
    std::vector<int> Items;  // indexes into Task::Items, in order
};

std::vector<TaskOption> OptionsOf(const Task& task) {
    std::vector<TaskOption> options;
    for (int i = 0; i < static_cast<int>(task.Items.size()); ++i) {
        const Item& item = task.Items[static_cast<std::size_t>(i)];
        auto at = std::find_if(options.begin(), options.end(),
                               [&](const TaskOption& o) { return o.Option.Text == item.Answer; });
        if (at == options.end()) {
            options.push_back({{item.Answer, item.Line, false}, {}});
            at = std::prev(options.end());
        }
        at->Items.push_back(i);
    }
    const auto wrongOption = [](const WrongOption& wrong) {
        return TaskOption{{wrong.Text, wrong.Line, true}, {}};
    };
    std::transform(task.Wrong.begin(), task.Wrong.end(), std::back_inserter(options), wrongOption);
    return options;
}

// The positions (1..5) whose right option is option k of place t, in order.
std::vector<int> PositionsOf(int t, int k) {
    std::vector<int> positions;
    for (int p = 1; p <= PositionCount; ++p) {
        if (quiz::AnswerKey[t][p] == k) positions.push_back(p);
    }
    return positions;
}

// The best way to put `task` at place t, of its kind.
Placement Place(const Task& task, int index, int t) {
    const std::vector<TaskOption> options = OptionsOf(task);
    const int n = quiz::OptionCounts[t];
    std::vector<int> order(static_cast<std::size_t>(n));  // order[k - 1]: the option put at k
    std::iota(order.begin(), order.end(), 0);
    Placement best;
    std::tuple<int, int> bestCost{PositionCount + 1, n + 1};
    do {
        Placement placement;
        placement.Task = index;
        int optionsMoved = 0;
        bool fits = true;
        for (int k = 1; k <= n && fits; ++k) {
            const int o = order[static_cast<std::size_t>(k - 1)];
            const TaskOption& option = options[static_cast<std::size_t>(o)];
            const std::vector<int> positions = PositionsOf(t, k);
            if (positions.size() != option.Items.size()) {
                fits = false;
                break;
            }
            for (std::size_t i = 0; i < positions.size(); ++i) {
                placement.Items[static_cast<std::size_t>(positions[i] - 1)] = option.Items[i];
                if (option.Items[i] != positions[i] - 1) ++placement.ItemsMoved;
            }
            placement.Options.push_back(option.Option);
            if (o != k - 1) ++optionsMoved;
        }
        if (!fits) continue;
        const std::tuple<int, int> cost{placement.ItemsMoved, optionsMoved};
        if (cost < bestCost) {
            bestCost = cost;
            best = std::move(placement);
        }
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
}

using KindMap = std::map<Kind, std::vector<int>, std::greater<>>;

std::vector<int> TaskLines(const Description& description, const std::vector<int>& indexes) {
    std::vector<int> lines;
    lines.reserve(indexes.size());
    std::transform(indexes.begin(), indexes.end(), std::back_inserter(lines),
                   [&](int i) { return description.Tasks[static_cast<std::size_t>(i)].Line; });
    return lines;
}

std::map<Kind, std::size_t, std::greater<>> Sizes(const KindMap& kinds) {
    std::map<Kind, std::size_t, std::greater<>> sizes;
    for (const auto& [kind, list] : kinds) sizes[kind] = list.size();
    return sizes;
}

// A text as a reader takes it in: as FoldName folds it (case, "ё", Latin letters that look
// like Cyrillic ones), "і" and "i" as "и", and every run of blanks as one space.
std::u32string AsSeen(std::u32string_view text) {
    std::u32string seen;
    for (const char32_t code : text) {
        if (IsBlank(code)) {
            if (seen.empty() || seen.back() != U' ') seen += U' ';
        } else {
            seen += code == U'і' || code == U'І' || code == U'i' || code == U'I' ? U'и' : code;
        }
    }
    return text::FoldName(seen);
}

// What in `text` makes it look like another text that it is not.
std::vector<Difference> Marks(std::u32string_view text) {
    std::vector<Difference> marks;
    const auto mark = [&](Difference d) {
        if (std::find(marks.begin(), marks.end(), d) == marks.end()) marks.push_back(d);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t code = text[i];
        if ((code >= U'A' && code <= U'Z') || (code >= U'a' && code <= U'z')) {
            mark(code == U'i' || code == U'I' ? Difference::UkrainianI : Difference::LatinLetter);
        }
        if (code == U'і' || code == U'І') mark(Difference::UkrainianI);
        if (code == U'ё' || code == U'Ё') mark(Difference::Yo);
        if (code == U'\u00A0') mark(Difference::NoBreakSpace);
        if (code == U'\t') mark(Difference::Tab);
        if (i > 0 && IsBlank(code) && IsBlank(text[i - 1])) mark(Difference::DoubledBlank);
    }
    return marks;
}

// How two texts that read alike differ: the marks one has and the other has not, or, when
// they have the same, all of them.
std::vector<Difference> HowTheyDiffer(std::u32string_view a, std::u32string_view b) {
    const std::vector<Difference> ma = Marks(a), mb = Marks(b);
    std::vector<Difference> only;
    const auto notIn = [](const std::vector<Difference>& marks) {
        return [&marks](Difference d) {
            return std::find(marks.begin(), marks.end(), d) == marks.end();
        };
    };
    std::copy_if(ma.begin(), ma.end(), std::back_inserter(only), notIn(mb));
    std::copy_if(mb.begin(), mb.end(), std::back_inserter(only), notIn(ma));
    return only.empty() ? ma : only;
}

// A task's answers with their item counts, and the ones that read alike.
TaskAnswers AnswersOf(const Task& task) {
    TaskAnswers answers;
    answers.Line = task.Line;
    std::vector<std::u32string> texts, seen;
    for (const Item& item : task.Items) {
        const std::u32string text = text::DecodeCp1251(item.Answer);
        const auto at = std::find(texts.begin(), texts.end(), text);
        if (at != texts.end()) {
            ++answers.Items[static_cast<std::size_t>(at - texts.begin())];
            continue;
        }
        texts.push_back(text);
        seen.push_back(AsSeen(text));
        answers.Texts.push_back(text::EncodeUtf8(text));
        answers.Items.push_back(1);
    }
    for (std::size_t b = 0; b < texts.size(); ++b) {
        for (std::size_t a = 0; a < b; ++a) {
            if (seen[a] != seen[b]) continue;
            std::vector<Difference> how = HowTheyDiffer(texts[a], texts[b]);
            if (how.empty()) continue;  // they differ in case alone, which shows
            answers.Alikes.push_back({static_cast<int>(a), static_cast<int>(b), std::move(how)});
        }
    }
    return answers;
}

// Whether a pupil can see the difference: ё, і and case show; the rest hardly does.
bool Hidden(const std::vector<Difference>& how) {
    return std::any_of(how.begin(), how.end(), [](Difference d) {
        return d == Difference::LatinLetter || d == Difference::NoBreakSpace ||
               d == Difference::Tab || d == Difference::DoubledBlank;
    });
}

// The options of a task (its answers and wrong options) that a pupil would take for one.
void LookAlikes(const Task& task, std::vector<Finding>& faults) {
    std::unordered_map<std::u32string, std::u32string> first;  // as seen: the first such
    std::unordered_map<std::u32string, int> lines;             // an option: its line
    for (const TaskOption& option : OptionsOf(task)) {
        const std::u32string text = text::DecodeCp1251(option.Option.Text);
        lines.emplace(text, option.Option.Line);
        const auto [at, added] = first.emplace(AsSeen(text), text);
        if (added) continue;
        std::vector<Difference> how = HowTheyDiffer(at->second, text);
        if (!Hidden(how)) continue;
        Finding& fault = faults.emplace_back();
        fault.Rule = Rule::OptionsLookAlike;
        fault.Line = option.Option.Line;
        fault.Lines.push_back(lines.at(at->second));
        fault.Texts = {text::EncodeUtf8(at->second), text::EncodeUtf8(text)};
        fault.How = std::move(how);
    }
}

// The fault when the description's tasks are not the kinds of the places.
Finding KindFault(const Description& description, const KindMap& places, const KindMap& tasks) {
    Finding fault;
    fault.Rule = Rule::KindsDoNotFit;
    std::map<Kind, int, std::greater<>> kinds;
    for (const auto& [kind, list] : places) kinds[kind];
    for (const auto& [kind, list] : tasks) kinds[kind];
    std::vector<int> concerned;  // the tasks of kinds with too many
    std::vector<Kind> tooMany, tooFew;
    for (const auto& [kind, unused] : kinds) {
        const auto p = places.find(kind);
        const auto d = tasks.find(kind);
        KindRow row;
        row.Kind = kind;
        row.Places = p == places.end() ? 0 : static_cast<int>(p->second.size());
        if (d != tasks.end()) row.TaskLines = TaskLines(description, d->second);
        const int taskCount = static_cast<int>(row.TaskLines.size());
        if (taskCount > row.Places) {
            tooMany.push_back(kind);
            concerned.insert(concerned.end(), d->second.begin(), d->second.end());
        } else if (taskCount < row.Places) {
            tooFew.push_back(kind);
        }
        fault.Kinds.push_back(std::move(row));
    }
    // The answers of the tasks concerned, and of any task whose answers read alike.
    for (int i = 0; i < static_cast<int>(description.Tasks.size()); ++i) {
        TaskAnswers answers = AnswersOf(description.Tasks[static_cast<std::size_t>(i)]);
        if (answers.Alikes.empty() &&
            std::find(concerned.begin(), concerned.end(), i) == concerned.end()) {
            continue;
        }
        fault.Answers.push_back(std::move(answers));
    }
    std::vector<int> lines = TaskLines(description, concerned);
    std::sort(lines.begin(), lines.end());
    fault.Line = lines.empty() ? 0 : lines.front();

    // A kind with too many that is a kind with too few but for its wrong options.
    for (const Kind& many : tooMany) {
        for (const Kind& few : tooFew) {
            Kind manyRight(many), fewRight(few);
            std::erase(manyRight, 0);
            std::erase(fewRight, 0);
            if (manyRight != fewRight) continue;
            fault.Count = static_cast<int>(few.size()) - static_cast<int>(many.size());
            fault.Lines = TaskLines(description, tasks.at(many));
            return fault;
        }
    }
    return fault;
}

}  // namespace

Kind KindOfPlace(int t) {
    Kind kind;
    for (int k = 1; k <= quiz::OptionCounts[t]; ++k) {
        kind.push_back(static_cast<int>(PositionsOf(t, k).size()));
    }
    std::sort(kind.begin(), kind.end(), std::greater<>());
    return kind;
}

Kind KindOf(const Task& task) {
    const std::vector<TaskOption> options = OptionsOf(task);
    Kind kind;
    kind.reserve(options.size());
    std::transform(options.begin(), options.end(), std::back_inserter(kind),
                   [](const TaskOption& option) { return static_cast<int>(option.Items.size()); });
    std::sort(kind.begin(), kind.end(), std::greater<>());
    return kind;
}

Fitting Fit(const Description& description) {
    Fitting fitting;
    KindMap places, tasks;
    for (int t = 1; t <= TaskCount; ++t) places[KindOfPlace(t)].push_back(t);
    for (int i = 0; i < static_cast<int>(description.Tasks.size()); ++i) {
        tasks[KindOf(description.Tasks[static_cast<std::size_t>(i)])].push_back(i);
    }
    if (Sizes(places) != Sizes(tasks)) {
        fitting.Faults.push_back(KindFault(description, places, tasks));
        return fitting;
    }
    for (const auto& [kind, list] : places) {
        const std::vector<int>& ofKind = tasks.at(kind);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int t = list[i];
            fitting.Places[static_cast<std::size_t>(t - 1)] =
                Place(description.Tasks[static_cast<std::size_t>(ofKind[i])], ofKind[i], t);
        }
    }
    for (const Task& task : description.Tasks) LookAlikes(task, fitting.Faults);
    std::stable_sort(fitting.Faults.begin(), fitting.Faults.end(),
                     [](const Finding& a, const Finding& b) { return a.Line < b.Line; });
    return fitting;
}

}  // namespace make
