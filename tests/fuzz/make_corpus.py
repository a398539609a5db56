#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target into tests/fuzz/corpus/ (one file per case).

Layout of an input: <questions> "~~~\\n" <items> "~~~\\n" <options> "~~~\\n" <selections>.
A selection byte below 0x80 is that value minus 8; 0x80 is followed by a raw little-endian int.
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
SAMPLE = HERE.parent.parent / "examples" / "sample"
SEP = b"~~~\n"
KEY = [
    [1, 1, 2, 2, 1], [2, 1, 2, 1, 2], [1, 2, 2, 1, 1], [1, 3, 3, 1, 3], [1, 2, 2, 1, 2],
    [2, 1, 2, 1, 1], [1, 2, 1, 1, 2], [2, 1, 2, 1, 2], [2, 2, 1, 1, 2], [2, 1, 3, 1, 2],
    [4, 3, 2, 2, 1], [2, 2, 1, 1, 1], [1, 2, 3, 1, 3], [2, 1, 2, 2, 1], [1, 2, 2, 3, 3],
]


def lines(prefix, count, end=b"\r\n"):
    return b"".join(prefix + str(n).encode() + end for n in range(1, count + 1))


def sel(value):
    return bytes([value + 8]) if -8 <= value < 0x78 else b"\x80" + struct.pack("<i", value)


def right_answers():
    return b"".join(sel(k - 1) for row in KEY for k in row)


def join(q, i, v, s=b""):
    return q + SEP + i + SEP + v + SEP + s


def sample():
    return [(SAMPLE / name).read_bytes() for name in ("Вопросы.txt", "таблица.txt", "варианты.txt")]


def cases():
    q, i, v = sample()
    yield "sample-right-answers", join(q, i, v, right_answers())
    yield "sample-nothing-chosen", join(q, i, v)
    yield "sample-lf-only", join(*(f.replace(b"\r\n", b"\n") for f in (q, i, v)), right_answers())
    yield "sample-cr-only", join(*(f.replace(b"\r\n", b"\r") for f in (q, i, v)))
    yield "numbered-crlf", join(lines(b"q", 15), lines(b"i", 75), lines(b"v", 36))
    yield "empty", b""
    yield "three-empty-files", SEP * 3
    yield "one-file-only", lines(b"q", 15)
    yield "too-few-items", join(lines(b"q", 15), lines(b"i", 10), lines(b"v", 36))
    yield "extra-options", join(lines(b"q", 15), lines(b"i", 75), lines(b"v", 40))
    yield "no-final-break", join(b"a\r\nlast", b"x\ny", b"only")
    yield "cr-cr-lf-and-lone-cr", join(b"a\r\r\nb\rc\r\n\r", b"\r\r\r\n\r", b"x\r")
    yield "ctrl-z", join(b"ab\x1acd\r\nnext\r\n\x1a", b"\x1a\r\n\x1a\x1a\n\x1azz\rq\nr\n",
                         b"v\x1a\r\r\nw\r\n" + lines(b"v", 36) + b"\x1a")
    yield "nul-bytes", join(b"a\x00b\r\n\x00\r\n", b"\x00" * 100, b"\x00\n" * 40)
    yield "byte-0x98-and-all-bytes", join(b"\x98\r\n" + bytes(range(256)), bytes(range(255, -1, -1)),
                                          b"\x98" * 3 + b"\n")
    yield "markup-and-ampersand", join(b"<b>&amp;</b> & &&x <html>\r\n" * 15,
                                       b"&\r\n<i>\r\n" * 40, b"<a href='x'>&</a>\r\n" * 36)
    yield "long-line", join(b"x" * 60000 + b"\r\ny", b"", b"")
    yield "separator-in-line", join(b"~~~\r\n~~\n", b"~", b"~~~")
    yield "selections-out-of-range", join(lines(b"q", 15), lines(b"i", 75), lines(b"v", 36),
                                          b"".join(sel(x) for x in (-1, 4, 3, 0, -2147483648,
                                                                    2147483647, 5, -9, 119) * 9))
    yield "selections-cut-short", join(q, i, v, b"\x08\x09\x80\x01")


def main():
    out = HERE / "corpus"
    out.mkdir(exist_ok=True)
    for name, data in cases():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
