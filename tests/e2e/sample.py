"""The shipped sample test as the end-to-end cases expect to see it on screen.

The texts come from the three data files (Windows-1251, CR LF); the right answers from the
sample's README, which lists for every task its options in list order and, for every item, the
right option's text and its place in the list. Reading them from there means a pass that
follows the README must end in «Ошибок нет», and the README is checked against the data files
on the way.
"""

import os
import re
from dataclasses import dataclass

FILE_NAMES = ("Вопросы.txt", "таблица.txt", "варианты.txt")
LETTERS = ("А", "Б", "В", "Г", "Д")
TASKS = 15
POSITIONS = 5


@dataclass
class Task:
    number: int
    question: str
    items: list  # five texts, А to Д
    options: list  # in list order
    right: list  # for А to Д, the right option's place in the list, 1-based


def _lines(data):
    text = data.decode("cp1251")
    return text.split("\r\n")


def load(folder):
    """Returns (files, tasks): the data files' bytes by name and the fifteen tasks."""
    files = {}
    for name in FILE_NAMES:
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    questions = _lines(files["Вопросы.txt"])
    items = _lines(files["таблица.txt"])
    variants = _lines(files["варианты.txt"])
    with open(os.path.join(folder, "README.md"), encoding="utf-8") as f:
        readme = f.read()

    sections = re.split(r"^### (\d+)\. .*$", readme, flags=re.M)
    tasks, first_variant = [], 0
    for number, body in zip(sections[1::2], sections[2::2]):
        number = int(number)
        options_line = re.search(r"^Options: (.*)$", body, flags=re.M).group(1)
        options = [re.sub(r"^\d+ — ", "", part).rstrip(".")
                   for part in re.split(r"; (?=\d+ — )", options_line)]
        rows = re.findall(r"^\| (.+?) \| (.+) \((\d)\) \|$", body, flags=re.M)
        task = Task(number, questions[number - 1],
                    items[5 * (number - 1):5 * number],
                    variants[first_variant:first_variant + len(options)],
                    [int(place) for _, _, place in rows])
        first_variant += len(options)
        if task.options != options:
            raise ValueError(f"task {number}: README options {options} but the data file has "
                             f"{task.options}")
        for (item, option, place), text in zip(rows, task.items):
            if item != text or options[int(place) - 1] != option:
                raise ValueError(f"task {number}: README row {item!r} → {option!r} ({place}) "
                                 f"does not match the data files")
        if len(rows) != POSITIONS:
            raise ValueError(f"task {number}: {len(rows)} answer rows in the README")
        tasks.append(task)
    if [t.number for t in tasks] != list(range(1, TASKS + 1)):
        raise ValueError("the README does not list tasks 1 to 15")
    return files, tasks


def report(mistakes):
    """The report message for these (task, position) mistakes, as the program words it."""
    if not mistakes:
        return "Ошибок нет"
    lines = [f"Задание {t}позиция {p}" for t, p in sorted(mistakes)]
    return "\n".join([f"Ошибок {len(lines)}", "Ошибки:"] + lines)
