"""The program's own tables, for the Python case runners: printed by the quiz_tables helper
(tests/quiz_tables.cpp), built from quiz/QuizTables.h, so that no runner keeps a copy.

    tables = tables.Tables(path_of_quiz_tables, runner=[])   # runner: ["wine"] for an .exe
    tables.option_counts      # [2, 2, 2, 3, ...], task 1's first
    tables.answer_key         # [[1, 1, 2, 2, 1], ...]: the right option of each item
"""

import json
import subprocess


class Tables:
    def __init__(self, program, runner=()):
        out = subprocess.run(list(runner) + [program], capture_output=True, check=True,
                             timeout=60).stdout
        data = json.loads(out.decode("ascii").strip())
        self.option_counts = data["OptionCounts"]
        self.answer_key = data["AnswerKey"]
