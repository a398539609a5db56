#include "Checker.h"

namespace check::rules {

namespace {

// The share of a file's lines with text that begin with an item's letter; -1 when too few
// lines have text to tell.
double Lettered(const DataFile& file) {
    int withText = 0, withLetter = 0;
    for (const Line& line : file.Lines) {
        if (line.Notes.PastEnd || IsBlank(line.Text)) continue;
        ++withText;
        for (int p = 1; p <= PositionCount; ++p) {
            if (line.Text.rfind(text::ItemPrefix(p), 0) == 0) {
                ++withLetter;
                break;
            }
        }
    }
    return withText < 5 ? -1.0 : static_cast<double>(withLetter) / withText;
}

// The lines the program reads of a file of `kind`.
int NeededLines(FileKind kind) {
    switch (kind) {
        case FileKind::Questions:
            return TaskCount;
        case FileKind::Items:
            return TaskCount * PositionCount;
        case FileKind::Variants:
            return quiz::VariantCount;
    }
    return 0;
}

// All the lines a file has, those past the ones read included.
int AllLines(const DataFile& file) { return file.Present() + file.ExtraLines; }

// What a file holds, told from its lines: items when most begin with an item's letter, else
// the kind whose number of lines it has exactly; none when neither tells.
std::optional<FileKind> Holds(const DataFile& file) {
    if (file.OpenError) return std::nullopt;
    if (Lettered(file) >= 0.6) return FileKind::Items;
    if (file.ExtraCountCut) return std::nullopt;
    constexpr FileKind Kinds[] = {FileKind::Questions, FileKind::Items, FileKind::Variants};
    const auto* const kind = std::find_if(std::begin(Kinds), std::end(Kinds), [&](FileKind k) {
        return AllLines(file) == NeededLines(k);
    });
    return kind == std::end(Kinds) ? std::nullopt : std::optional<FileKind>(*kind);
}

}  // namespace

std::array<bool, 3> Checker::Swapped() {
    std::array<std::optional<FileKind>, 3> holds;
    for (std::size_t i = 0; i < files_.size(); ++i) holds[i] = Holds(files_[i]);
    // A file that tells nothing, among two that do, holds what is left.
    if (std::count(holds.begin(), holds.end(), std::nullopt) == 1) {
        std::array<bool, 3> taken{};
        for (const auto& kind : holds)
            if (kind) taken[static_cast<std::size_t>(*kind)] = true;
        const auto unknown = static_cast<std::size_t>(
            std::find(holds.begin(), holds.end(), std::nullopt) - holds.begin());
        const auto left = std::find(taken.begin(), taken.end(), false) - taken.begin();
        if (!files_[unknown].OpenError && left < 3) holds[unknown] = static_cast<FileKind>(left);
    }
    // A swap: every file tells what it holds, each kind once, and not all in their places.
    std::array<bool, 3> moved{};
    std::array<bool, 3> seen{};
    for (std::size_t i = 0; i < holds.size(); ++i) {
        if (!holds[i] || seen[static_cast<std::size_t>(*holds[i])]) return {};
        seen[static_cast<std::size_t>(*holds[i])] = true;
        moved[i] = static_cast<std::size_t>(*holds[i]) != i;
    }
    if (std::count(moved.begin(), moved.end(), true) < 2) return {};
    file_ = nullptr;
    rule_ = Rule::Swapped;
    concerns_ = Concerns::HandEdited;
    Values with{{}, {files_[0].Name, files_[1].Name, files_[2].Name}};
    if (!moved[0]) {
        // The items and the options: their letters tell them apart.
        Say({}, Message::ItemsOptionsSwapped, std::move(with));
        return moved;
    }
    // Each moved file: what it holds, by its lines.
    std::vector<std::size_t> cycle;
    for (std::size_t i = 0; i < holds.size(); ++i) {
        if (moved[i]) cycle.push_back(i);
    }
    with.Numbers.push_back(static_cast<long long>(cycle.size()));
    for (const std::size_t i : cycle) {
        const bool letters = *holds[i] == FileKind::Items && Lettered(files_[i]) >= 0.6;
        with.Numbers.insert(with.Numbers.end(),
                            {static_cast<long long>(i), static_cast<long long>(*holds[i]),
                             AllLines(files_[i]), letters});
    }
    // The renames, through a third name: the first file aside, then each into the name of what
    // it holds' place, the first last.
    std::size_t free = cycle.front();  // the name that is free now
    with.Numbers.push_back(static_cast<long long>(free));
    for (std::size_t step = 1; step < cycle.size(); ++step) {
        const auto from = static_cast<std::size_t>(
            std::find_if(holds.begin(), holds.end(),
                         [&](const std::optional<FileKind>& kind) {
                             return kind && static_cast<std::size_t>(*kind) == free;
                         }) -
            holds.begin());
        with.Numbers.push_back(static_cast<long long>(from));
        free = from;
    }
    Say({}, Message::FilesSwapped, std::move(with));
    return moved;
}

}  // namespace check::rules
