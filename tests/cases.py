"""One way to write, list, run and report a test case, for every Python case runner here.

A runner is a script with a table of cases; ctest runs it once per case (one process a case,
so that no case can spoil another). The table is a `Cases`; a case is a function that takes
the runner's fixture (a temporary folder, a session with the program, ...) and returns when
it passes:

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
    import cases  # noqa: E402

    CASES = cases.Cases()

    @CASES.case
    def sample_is_clean(root):
        '''What the case shows, in a line: it is printed when the case fails.'''
        assert got == wanted, f"report: {got!r}"           # fails the case at once

    @CASES.case(screen=(640, 480))                         # options, for the runner
    def small_screen(session): ...

    CASES.add("netbook_screen", small_screen, screen=(1024, 600))  # one function, two cases

A case is named after its function, less a leading "case_"; @CASES.case(name=...) names it
otherwise. Names are unique, and they are the ctest names after the runner's prefix. The
runner makes the fixture and hands the command line to the table:

    def run(case, args):                # the runner's part: make the fixture, call the case
        with tempfile.TemporaryDirectory() as root:
            case.function(root)         # case.name, case.options, case.function

    if __name__ == "__main__":
        parser = argparse.ArgumentParser(description=__doc__)
        parser.add_argument("--program", required=True)     # the runner's own options
        sys.exit(CASES.main(run, parser))

`CASES.main` adds `--list` (the case names, one a line, for CMake; the runner's required
options may be left out) and the case name to the parser, runs the one case and reports it:
"ok NAME (1.2 s)"; "FAILED NAME (...): what differed" and exit status 1 when it raises
AssertionError (`Failure` is one; any other exception prints its traceback too); "skipped
NAME: why" and status 77 when it raises `Skip`. To list everything that is wrong with a
window before failing, collect with `Check`: check.equal(what, actual, expected),
check.true(what, condition), then check.done().

In CMake, the cases become one ctest each through matchtest_add_cases (cmake/TestCases.cmake).
"""

import sys
import time
import traceback

SKIP = 77  # the exit status ctest is told means "skipped"


class Failure(AssertionError):
    """A case's expectation that did not hold; its text says what differed."""


class Skip(Exception):
    """The machine lacks what the case needs; its text says what."""


def check(condition, message):
    """Fails the case at once with `message` unless `condition` holds."""
    if not condition:
        raise Failure(message)


class Check:
    """Collects the failed expectations of one case, so that a failing case lists all it saw
    wrong, not only the first."""

    def __init__(self):
        self.failures = []

    def equal(self, what, actual, expected):
        if actual != expected:
            self.failures.append(f"{what}:\n    expected {expected!r}\n    actual   {actual!r}")
        return actual == expected

    def true(self, what, condition):
        if not condition:
            self.failures.append(what)
        return bool(condition)

    def done(self):
        if self.failures:
            raise Failure(f"{len(self.failures)} expectation(s) failed:\n"
                          + "\n".join("  - " + f for f in self.failures))


class Case:
    def __init__(self, name, function, options):
        self.name = name
        self.function = function
        self.options = options

    @property
    def summary(self):
        """The first paragraph of the case's docstring, on one line, or ""."""
        doc = (self.function.__doc__ or "").strip()
        return " ".join(doc.split("\n\n")[0].split())


class Cases:
    """A runner's table of cases, in the order they are declared."""

    def __init__(self):
        self._cases = {}

    def add(self, name, function, **options):
        if name in self._cases:
            raise ValueError(f"two cases named {name}")
        self._cases[name] = Case(name, function, options)
        return function

    def case(self, function=None, /, *, name=None, **options):
        """Declares a case: @CASES.case, or @CASES.case(name=..., option=...). Without a
        name the function's own is used, less a leading "case_"."""
        def declare(function):
            own = function.__name__
            return self.add(name or (own[5:] if own.startswith("case_") else own), function,
                            **options)
        return declare(function) if function is not None else declare

    def names(self):
        return list(self._cases)

    def __getitem__(self, name):
        return self._cases[name]

    def __contains__(self, name):
        return name in self._cases

    def main(self, run, parser, argv=None):
        """Lists the cases or runs the one named on the command line through `run(case, args)`;
        returns the exit status (0 passed, 1 failed, 77 skipped)."""
        argv = sys.argv[1:] if argv is None else argv
        parser.add_argument("--list", action="store_true",
                            help="print the names of the cases, one a line, and exit")
        parser.add_argument("case", nargs="?", choices=self.names(), help="the case to run")
        if "--list" in argv:
            print("\n".join(self._cases))
            return 0
        args = parser.parse_args(argv)
        if args.case is None:
            parser.error("name a case (--list lists them)")
        return self.run(args.case, lambda case: run(case, args))

    def run(self, name, run):
        """Runs one case through `run(case)` and reports how it went."""
        case = self._cases[name]
        started = time.monotonic()
        about = f" ({case.summary})" if case.summary else ""
        sys.stdout.flush()
        try:
            run(case)
        except Skip as why:
            print(f"skipped {name}: {why}", flush=True)
            return SKIP
        except AssertionError as error:
            print(f"FAILED {name}{about}:\n{error}", flush=True)
            return 1
        except Exception:  # a fault of the program or the runner, not an expectation
            traceback.print_exc()
            sys.stderr.flush()
            print(f"FAILED {name}{about}: an exception, above", flush=True)
            return 1
        print(f"ok {name} ({time.monotonic() - started:.1f} s)", flush=True)
        return 0
