"""The case runners' shared module: how it lists, runs and reports a case."""

import argparse
import contextlib
import io
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cases  # noqa: E402


def table():
    table = cases.Cases()

    @table.case
    def passes(fixture):
        fixture.append("ran")

    @table.case(name="fails_on_its_text", expected="Б")
    def fails(fixture):
        """Item Б as the window shows it."""
        check = cases.Check()
        check.equal("item", "В", "Б")
        check.true("the list is open", False)
        check.done()

    @table.case
    def case_breaks(fixture):
        raise KeyError("no such control")

    @table.case
    def skips(fixture):
        raise cases.Skip("no X server")

    table.add("passes_again", passes, screen=(640, 480))
    return table


def main(table, argv):
    """(exit status, what was printed, what the runner saw) of one command line."""
    seen = []

    def run(case, args):
        seen.append((case.name, case.options, args.program))
        case.function([])

    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    out, err = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        try:
            status = table.main(run, parser, argv)
        except SystemExit as end:
            status = end.code
    return status, out.getvalue() + err.getvalue(), seen


class CasesTest(unittest.TestCase):
    def test_lists_the_cases_in_order_without_the_runners_options(self):
        status, out, seen = main(table(), ["--list"])
        self.assertEqual((status, seen), (0, []))
        self.assertEqual(out, "passes\nfails_on_its_text\nbreaks\nskips\npasses_again\n")

    def test_outcomes(self):
        for argv, status, printed, absent in [
            (["--program", "p", "passes"], 0, ["ok passes ("], ["FAILED"]),
            (["--program", "p", "fails_on_its_text"], 1,
             ["FAILED fails_on_its_text (Item Б as the window shows it.):",
              "2 expectation(s) failed:", "  - item:\n    expected 'Б'\n    actual   'В'",
              "  - the list is open"], ["ok "]),
            (["--program", "p", "breaks"], 1,
             ["KeyError: 'no such control'", "FAILED breaks: an exception, above"], ["ok "]),
            (["--program", "p", "skips"], cases.SKIP, ["skipped skips: no X server"], ["ok "]),
        ]:
            with self.subTest(argv=argv):
                got, out, _ = main(table(), argv)
                self.assertEqual(got, status, out)
                for text in printed:
                    self.assertIn(text, out)
                for text in absent:
                    self.assertNotIn(text, out)

    def test_the_runner_gets_the_case_its_options_and_its_arguments(self):
        _, _, seen = main(table(), ["--program", "p", "passes_again"])
        self.assertEqual(seen, [("passes_again", {"screen": (640, 480)}, "p")])
        _, _, seen = main(table(), ["--program", "p", "fails_on_its_text"])
        self.assertEqual(seen, [("fails_on_its_text", {"expected": "Б"}, "p")])

    def test_command_line_errors(self):
        for argv in (["--program", "p"], ["--program", "p", "nosuch"], ["passes"]):
            with self.subTest(argv=argv):
                status, _, seen = main(table(), argv)
                self.assertEqual((status, seen), (2, []))

    def test_two_cases_of_one_name(self):
        t = table()
        with self.assertRaises(ValueError):
            t.add("skips", lambda fixture: None)


if __name__ == "__main__":
    unittest.main()
