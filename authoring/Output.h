#pragma once

// How the teachers' tools put text in front of the user: every character that could act on a
// terminal, or hide or reorder what follows, becomes a visible mark, and the text goes out in
// the encoding the user's terminal reads.

#include <string>
#include <string_view>

namespace tool {

// UTF-8 text, or bytes meant as UTF-8, made safe to show: each control character but the line
// feed as its picture (ESC as "␛", TAB as "␉", DEL as "␡"), each C1 control, bidirectional
// control and invisible format character (U+202E, U+200B, U+2028...) as "<U+202E>", and each
// byte that is not part of valid UTF-8 as "�". The visible text is left as it is, so a text
// already made safe comes back unchanged.
std::string Safe(std::string_view utf8);

// The same for a text from outside the tool: a file's or folder's name, an argument, a line
// read from a file. Line feeds and carriage returns become marks too ("␊", "␍"), so that the
// text stays on its line and can't start one of its own (a name ending in "\nИтог: тест
// готов" would otherwise read as the report's verdict).
std::string Shown(std::string_view bytes);

// An outside text in the report's quotes, as Shown(): «Вопросы.txt». The one way a name, an
// argument or an excerpt is quoted, so that none can break the report's lines.
std::string Quoted(std::string_view bytes);

// The terminal encodings that text can be written in.
enum class Charset { Utf8, Cp1251, Koi8R, Cp866, Iso8859_5 };

// The charset of a locale's code set name as nl_langinfo(CODESET) or a locale name gives it
// ("UTF-8", "utf8", "CP1251", "KOI8-R", "IBM866", "ISO-8859-5"; case, "-" and "_" ignored).
// Anything else, ASCII and the empty name included, is UTF-8: no other encoding of a terminal
// here can show Russian, and terminals that read UTF-8 are the rule.
Charset CharsetNamed(std::string_view codeset);

// Safe UTF-8 text in `charset`. A character the charset lacks is written as its nearest in it
// («» as '"', "—" and "–" as '-', "…" as "...", "→" as "->", a control's picture as "^[" and
// the like), and otherwise as '?'.
std::string Encode(std::string_view safeUtf8, Charset charset);

}  // namespace tool
