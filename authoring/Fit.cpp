#include "Fit.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <numeric>
#include <tuple>

#include "Guide.h"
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
    std::transform(task.Wrong.begin(), task.Wrong.end(), std::back_inserter(options),
                   [](const WrongOption& wrong) {
                       return TaskOption{{wrong.Text, wrong.Line, true}, {}};
                   });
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

std::string Lines(const std::vector<int>& lines) {
    std::string out;
    for (const int line : lines) out += (out.empty() ? "" : ", ") + std::to_string(line);
    return out;
}

std::string CountOf(int count, const char* one, const char* few, const char* many) {
    return std::to_string(count) + " " + text::Plural(count, one, few, many);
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

// The fault when the description's tasks are not the kinds of the places.
check::Finding KindFault(const Description& description, const KindMap& places,
                         const KindMap& tasks) {
    std::map<Kind, int, std::greater<>> kinds;
    for (const auto& [kind, list] : places) kinds[kind];
    for (const auto& [kind, list] : tasks) kinds[kind];
    std::vector<std::string> details;
    std::vector<int> concerned;  // the lines of the tasks of kinds with too many
    std::vector<Kind> tooMany, tooFew;
    for (const auto& [kind, unused] : kinds) {
        const auto p = places.find(kind);
        const auto d = tasks.find(kind);
        const int placeCount = p == places.end() ? 0 : static_cast<int>(p->second.size());
        const std::vector<int> lines =
            d == tasks.end() ? std::vector<int>{} : TaskLines(description, d->second);
        const int taskCount = static_cast<int>(lines.size());
        std::string line =
            KindName(kind) + ": в описании " + CountOf(taskCount, "задание", "задания", "заданий");
        if (!lines.empty())
            line +=
                " (" + std::string(lines.size() == 1 ? "строка " : "строки ") + Lines(lines) + ")";
        line += ", мест в тесте " + std::to_string(placeCount);
        if (taskCount > placeCount) {
            line += placeCount == 0
                        ? " — таких мест нет"
                        : " — на " + std::to_string(taskCount - placeCount) + " больше, чем мест";
            tooMany.push_back(kind);
            concerned.insert(concerned.end(), lines.begin(), lines.end());
        } else if (taskCount < placeCount) {
            line +=
                " — не хватает " + CountOf(placeCount - taskCount, "задания", "заданий", "заданий");
            tooFew.push_back(kind);
        } else {
            line += " — столько, сколько нужно";
        }
        details.push_back(std::move(line));
    }
    std::sort(concerned.begin(), concerned.end());

    // A kind with too many that is a kind with too few but for its wrong options.
    std::string todo;
    for (const Kind& many : tooMany) {
        for (const Kind& few : tooFew) {
            Kind manyRight(many), fewRight(few);
            std::erase(manyRight, 0);
            std::erase(fewRight, 0);
            if (manyRight != fewRight) continue;
            const int extra = static_cast<int>(few.size()) - static_cast<int>(many.size());
            const std::string lines = Lines(TaskLines(description, tasks.at(many)));
            todo = extra > 0 ? "Добавьте к одному из заданий в строках " + lines + " " +
                                   (extra == 1 ? std::string("строку")
                                               : CountOf(extra, "строку", "строки", "строк")) +
                                   " «Лишний вариант: …» — вариант, который не подходит ни к "
                                   "одному пункту."
                             : "Уберите у одного из заданий в строках " + lines + " " +
                                   (extra == -1 ? std::string("строку")
                                                : CountOf(-extra, "строку", "строки", "строк")) +
                                   " «Лишний вариант: …».";
            break;
        }
        if (!todo.empty()) break;
    }
    if (todo.empty()) {
        todo =
            "Измените ответы заданий так, чтобы заданий каждого вида было столько, сколько "
            "мест этого вида (какие места есть — в " +
            check::GuidePath() + ", раздел «Какие задания нужны»).";
    }
    return Fault(concerned.empty() ? 0 : concerned.front(),
                 "задания не подходят к местам теста. У каждого из 15 мест свой вид: сколько "
                 "ответов у задания, к скольким пунктам подходит каждый и сколько лишних "
                 "вариантов; задание встаёт только на место своего вида.",
                 todo, details);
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

std::string KindName(const Kind& kind) {
    std::vector<int> right;
    int wrong = 0;
    for (const int count : kind) {
        if (count > 0) {
            right.push_back(count);
        } else {
            ++wrong;
        }
    }
    std::string name = CountOf(static_cast<int>(right.size()), "ответ", "ответа", "ответов");
    if (right.size() == 1) {
        name += " — ко всем " + std::to_string(right.front()) + " пунктам";
    } else if (!right.empty()) {
        name += " — к ";
        for (std::size_t i = 0; i < right.size(); ++i) {
            name += i == 0 ? "" : i + 1 == right.size() ? " и " : ", ";
            name += std::to_string(right[i]);
        }
        name += " ";
        name += text::Plural(right.back(), "пункту", "пунктам", "пунктам");
    }
    name += wrong == 0
                ? ", без лишних вариантов"
                : ", и " + CountOf(wrong, "лишний вариант", "лишних варианта", "лишних вариантов");
    return name;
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
    return fitting;
}

}  // namespace make
