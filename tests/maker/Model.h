#pragma once

// A test as the maker's tests think of it: tasks with items and answers, written out as a
// description, and random ones of the kinds the key has.

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "QuizTables.h"

namespace model {

struct Task {
    std::string Text;                                        // UTF-8
    std::vector<std::pair<std::string, std::string>> Items;  // item, answer
    std::vector<std::string> Wrong;
};

using Test = std::vector<Task>;

inline std::string DescriptionOf(const Test& test, const std::string& end = "\n") {
    std::string out = "# " + std::to_string(test.size()) + " заданий" + end;
    for (const Task& task : test) {
        out += end + "Задание: " + task.Text + end;
        for (const auto& [item, answer] : task.Items) out += item + " = " + answer + end;
        for (const std::string& wrong : task.Wrong) out += "Лишний вариант: " + wrong + end;
    }
    return out;
}

// For each place, its answer counts (option k right for how many items) as the key gives them.
inline std::vector<int> PlaceCounts(int t) {
    std::vector<int> counts(static_cast<std::size_t>(quiz::OptionCounts[t]));
    for (int p = 1; p <= quiz::PositionCount; ++p) ++counts[quiz::AnswerKey[t][p] - 1];
    return counts;
}

// A random test that fits the key: for each place a task of its kind, in a random order, with
// its items in a random order. Texts are unique words of the test.
inline Test RandomTest(unsigned seed) {
    std::mt19937 random(seed);
    Test test;
    for (int t = 1; t <= quiz::TaskCount; ++t) {
        Task task;
        task.Text = "Задание номер " + std::to_string(t) + " из набора " + std::to_string(seed);
        const std::vector<int> counts = PlaceCounts(t);
        for (std::size_t k = 0; k < counts.size(); ++k) {
            const std::string answer = "ответ " + std::to_string(t) + "." + std::to_string(k + 1);
            if (counts[k] == 0) task.Wrong.push_back(answer);
            for (int i = 0; i < counts[k]; ++i) {
                task.Items.emplace_back(
                    "пункт " + std::to_string(t) + "." + std::to_string(task.Items.size() + 1),
                    answer);
            }
        }
        std::shuffle(task.Items.begin(), task.Items.end(), random);
        std::shuffle(task.Wrong.begin(), task.Wrong.end(), random);
        test.push_back(std::move(task));
    }
    std::shuffle(test.begin(), test.end(), random);
    return test;
}

// A test whose tasks stand at their places with their items where the key wants them.
inline Test InPlace() {
    Test test;
    for (int t = 1; t <= quiz::TaskCount; ++t) {
        Task task;
        task.Text = "Задание " + std::to_string(t);
        const std::vector<int> counts = PlaceCounts(t);
        for (int p = 1; p <= quiz::PositionCount; ++p) {
            task.Items.emplace_back("пункт " + std::to_string(p),
                                    "ответ " + std::to_string(quiz::AnswerKey[t][p]));
        }
        for (std::size_t k = 0; k < counts.size(); ++k) {
            if (counts[k] == 0) task.Wrong.push_back("лишний " + std::to_string(k + 1));
        }
        test.push_back(std::move(task));
    }
    return test;
}

}  // namespace model
