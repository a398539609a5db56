#pragma once

// How much of a long text a word-wrapped box needs to lay out.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace forms {

// `text` with every word cut to its first `keep(word)` characters (at most the whole word),
// every run of spaces to a third of `limit`, and ended after `limit` characters. A word here
// is a run of letters and digits of the Latin, Greek and Cyrillic alphabets, between which a
// line never breaks. A word cut so that it is still wider than a box stays alone on its line,
// clipped at the right edge as before, and what follows goes on the next line. A run of
// spaces either wraps at the box's edge (Qt 6.4), and a third of ShownLength's fills every
// line, or hangs past the edge at the end of its line (Qt 6.8), and what follows shows on the
// next line, after the cut run as after the whole one. Every other character wraps at the
// edge. So with words kept wider than the box and `limit` at least ShownLength's, the box
// shows what it would show of the whole text. (An unbreakable run of other characters, of
// megabytes, is not cut but ended by `limit`, so that what follows it may not show.)
std::u16string CutLongWords(std::u16string_view text,
                            const std::function<std::size_t(std::u16string_view word)>& keep,
                            std::size_t limit);

// CutLongWords keeping at most `longest` characters of a word: enough for a box narrower than
// `longest` pixels in a font whose letters are each at least a pixel wide.
std::u16string CutLongWords(std::u16string_view text, std::size_t longest, std::size_t limit);

// How many characters of a text, with its words cut as above, can show in a box of `width`
// pixels and `lines` lines, in a font whose characters are at least a pixel wide: three times
// a character per pixel on every line (the words that fit, the spaces after them, and a word
// wider than the box), and a line more.
std::size_t ShownLength(int width, int lines);

}  // namespace forms
