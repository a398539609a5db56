"""How at_dpi.py writes LogPixels into a Wine .reg file: a table of registry texts and what the
key must hold after, each case printed when it fails."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from at_dpi import with_dword  # noqa: E402

HEAD = "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
DESKTOP = "Control Panel\\\\Desktop"

# (what, the file, the key, what the file must read after LogPixels set to 144 in it)
CASES = [
    ("the value replaced where the key has it",
     HEAD + f"[{DESKTOP}] 1\n#time=1d\n\"A\"=\"1\"\n\"LogPixels\"=dword:00000060\n\"Z\"=\"2\"\n",
     DESKTOP,
     HEAD + f"[{DESKTOP}] 1\n#time=1d\n\"A\"=\"1\"\n\"LogPixels\"=dword:00000090\n\"Z\"=\"2\"\n"),
    ("added after the key's time, the key's other values kept",
     HEAD + f"[{DESKTOP}] 1\n#time=1d\n\"A\"=\"1\"\n\n[Other] 2\n\"LogPixels\"=dword:00000060\n",
     DESKTOP,
     HEAD + f"[{DESKTOP}] 1\n#time=1d\n\"LogPixels\"=dword:00000090\n\"A\"=\"1\"\n\n"
     "[Other] 2\n\"LogPixels\"=dword:00000060\n"),
    ("a key whose name only begins as the one sought is another key",
     HEAD + f"[{DESKTOP}\\\\Colors] 1\n\"LogPixels\"=dword:00000060\n",
     DESKTOP,
     None),
    ("the key's name in other letters' case is the same key",
     HEAD + "[control panel\\\\desktop] 1\n\"logpixels\"=dword:00000060\n",
     DESKTOP,
     HEAD + "[control panel\\\\desktop] 1\n\"LogPixels\"=dword:00000090\n"),
    ("the value of the next key is not taken for this one's",
     HEAD + f"[{DESKTOP}] 1\n\"A\"=\"1\"\n[Other] 2\n\"LogPixels\"=dword:00000060\n",
     DESKTOP,
     HEAD + f"[{DESKTOP}] 1\n\"LogPixels\"=dword:00000090\n\"A\"=\"1\"\n"
     "[Other] 2\n\"LogPixels\"=dword:00000060\n"),
]


class WithDword(unittest.TestCase):
    def test_cases(self):
        for what, reg, key, wanted in CASES:
            with self.subTest(what):
                got = with_dword(reg, key, "LogPixels", 144)
                if wanted is None:
                    # The key is added at the end, with the value; the other key is left alone.
                    self.assertTrue(got.startswith(reg), got)
                    self.assertRegex(got[len(reg):],
                                     r"^\n\[" + key.replace("\\", "\\\\") +
                                     r"\] \d+\n\"LogPixels\"=dword:00000090\n$")
                else:
                    self.assertEqual(got, wanted)


if __name__ == "__main__":
    unittest.main()
