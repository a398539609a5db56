"""What a teacher who starts the tools from Explorer must never be shown in their windows:
an option to type, a path written with "/", or a command line.

    from explorer_words import faults
    check(not faults(text), "\n".join(faults(text)))
"""

import re

# Each: what the teacher would be asked to do, and how it shows in a text.
_PATTERNS = [
    ("an option to type", re.compile(r"(?<![\w-])--[A-Za-z]")),
    ("a path with «/»", re.compile(r"\b[A-Za-z]:/|(?<![\w.:/])/(?:[^\s/«»\"']+/)+[^\s/«»\"']*")),
    ("a command line", re.compile(
        r"matchtest(?:-make|-check)?(?:\.exe)?[\"']?[ \t]+[\"'«]?(?:[A-Za-z]:|[-/\\.\"'])")),
    ("a command of a shell", re.compile(r"(?<![\w-])(?:cmd|chmod|iconv|sed|mv|cd|apt|sudo)[ \t]+[-\"'/\w]")),
]


def faults(text):
    """Each line of `text` that shows one of the above, with what it shows; [] when none."""
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        for what, pattern in _PATTERNS:
            if pattern.search(line):
                found.append(f"line {number}, {what}: {line}")
    return found
