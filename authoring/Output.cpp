#include "Output.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "Cp1251.h"

namespace tool {

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point of the UTF-8 sequence at `at`, advancing past it; a byte that starts no valid
// sequence (overlong forms, surrogates and values past U+10FFFF included) gives kInvalid and
// is passed over alone.
char32_t Next(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    int length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        ++at;
        return kInvalid;
    }
    if (at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return kInvalid;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kInvalid;
        }
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return kInvalid;
    }
    at += static_cast<std::size_t>(length);
    return code;
}

void Append(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Characters that act instead of showing, or show nothing: C1 controls (a terminal may take
// U+009B for CSI), the bidirectional controls that reorder the text after them, the zero-width
// and invisible format characters, the line and paragraph separators, the byte order mark, the
// interlinear annotations and the tags.
bool Invisible(char32_t code) {
    return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x180E ||
           (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
           (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF ||
           (code >= 0xFFF9 && code <= 0xFFFB) || (code >= 0xE0000 && code <= 0xE007F);
}

std::string Marked(std::string_view text, bool keepLineFeeds) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char32_t code = Next(text, at);
        if (code == kInvalid) {
            Append(out, 0xFFFD);
        } else if (code == '\n' && keepLineFeeds) {
            out += '\n';
        } else if (code < 0x20) {
            Append(out, 0x2400 + code);  // the Control Pictures block: ␀ to ␟
        } else if (code == 0x7F) {
            Append(out, 0x2421);  // ␡
        } else if (Invisible(code)) {
            char mark[16];
            std::snprintf(mark, sizeof mark, "<U+%04X>", static_cast<unsigned>(code));
            out += mark;
        } else {
            Append(out, code);
        }
    }
    return out;
}

// The nearest a single-byte charset may have for a character it lacks.
std::string_view Nearest(char32_t code) {
    switch (code) {
        case U'«':
        case U'»':
        case U'„':
        case U'“':
        case U'”':
            return "\"";
        case U'‘':
        case U'’':
            return "'";
        case U'—':
        case U'–':
        case U'−':
            return "-";
        case U'…':
            return "...";
        case U'→':
            return "->";
        case U'×':
            return "x";
        case U'№':
            return "N";
        case U'�':
            return "?";
        case U' ':  // no-break space
            return " ";
        default:
            return {};
    }
}

// A single-byte charset's byte for each character it has.
using Table = std::unordered_map<char32_t, char>;

// The characters of the bytes 0x80 to 0xFF, one row of sixteen to a line.
Table TableOf(const std::array<char16_t, 128>& upper) {
    Table table;
    for (int b = 0; b < 128; ++b) table.emplace(char32_t(b), static_cast<char>(b));
    for (int b = 0; b < 128; ++b) {
        if (upper[static_cast<std::size_t>(b)] != 0)
            table.emplace(char32_t(upper[static_cast<std::size_t>(b)]), static_cast<char>(b + 128));
    }
    return table;
}

// Windows-1251, as the component layer decodes it.
const Table& Cp1251() {
    static const Table table = [] {
        std::array<char16_t, 128> upper{};
        for (std::size_t b = 0; b < 128; ++b) {
            const char16_t code = forms::cp1251::kTable[b + 128];
            upper[b] = code >= 0xA0 ? code : 0;  // 0x98 stands for a control: not written
        }
        return TableOf(upper);
    }();
    return table;
}

// ISO-8859-5: the Cyrillic block in order, but for the soft hyphen, "№" and "§".
const Table& Iso8859_5() {
    static const Table table = [] {
        std::array<char16_t, 128> upper{};
        upper[0x20] = 0xA0;
        for (int b = 0xA1; b <= 0xFF; ++b)
            upper[static_cast<std::size_t>(b - 0x80)] = static_cast<char16_t>(0x400 + (b - 0xA0));
        upper[0xAD - 0x80] = 0xAD;
        upper[0xF0 - 0x80] = 0x2116;
        upper[0xFD - 0x80] = 0xA7;
        return TableOf(upper);
    }();
    return table;
}

// KOI8-R: the box-drawing and other signs of 0x80 to 0xBF, then the letters in the order of
// the Latin ones they sound like, lower case first.
const Table& Koi8R() {
    static const Table table = [] {
        const std::array<char16_t, 128> upper = {
            0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C,
            0x2580, 0x2584, 0x2588, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219,
            0x221A, 0x2248, 0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, 0x2550,
            0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556, 0x2557, 0x2558, 0x2559, 0x255A,
            0x255B, 0x255C, 0x255D, 0x255E, 0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564,
            0x2565, 0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9, u'ю',   u'а',
            u'б',   u'ц',   u'д',   u'е',   u'ф',   u'г',   u'х',   u'и',   u'й',   u'к',   u'л',
            u'м',   u'н',   u'о',   u'п',   u'я',   u'р',   u'с',   u'т',   u'у',   u'ж',   u'в',
            u'ь',   u'ы',   u'з',   u'ш',   u'э',   u'щ',   u'ч',   u'ъ',   u'Ю',   u'А',   u'Б',
            u'Ц',   u'Д',   u'Е',   u'Ф',   u'Г',   u'Х',   u'И',   u'Й',   u'К',   u'Л',   u'М',
            u'Н',   u'О',   u'П',   u'Я',   u'Р',   u'С',   u'Т',   u'У',   u'Ж',   u'В',   u'Ь',
            u'Ы',   u'З',   u'Ш',   u'Э',   u'Щ',   u'Ч',   u'Ъ'};
        return TableOf(upper);
    }();
    return table;
}

// CP866, the DOS code page: А to п, the box-drawing signs, р to я, then Ё, ё and a few more.
const Table& Cp866() {
    static const Table table = [] {
        std::array<char16_t, 128> upper{};
        for (int i = 0; i < 48; ++i)
            upper[static_cast<std::size_t>(i)] = static_cast<char16_t>(0x410 + i);
        const char16_t boxes[48] = {0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
                                    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
                                    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
                                    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
                                    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
                                    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
        for (int i = 0; i < 48; ++i) upper[static_cast<std::size_t>(48 + i)] = boxes[i];
        for (int i = 0; i < 16; ++i)
            upper[static_cast<std::size_t>(96 + i)] = static_cast<char16_t>(0x440 + i);
        const char16_t rest[16] = {0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
                                   0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};
        for (int i = 0; i < 16; ++i) upper[static_cast<std::size_t>(112 + i)] = rest[i];
        return TableOf(upper);
    }();
    return table;
}

const Table& TableFor(Charset charset) {
    switch (charset) {
        case Charset::Koi8R:
            return Koi8R();
        case Charset::Cp866:
            return Cp866();
        case Charset::Iso8859_5:
            return Iso8859_5();
        default:
            return Cp1251();
    }
}

}  // namespace

std::string Safe(std::string_view utf8) { return Marked(utf8, true); }

std::string Shown(std::string_view bytes) { return Marked(bytes, false); }

Charset CharsetNamed(std::string_view codeset) {
    std::string name;
    for (const char c : codeset) {
        if (c == '-' || c == '_') continue;
        name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    if (name == "CP1251" || name == "WINDOWS1251" || name == "MSCP1251") return Charset::Cp1251;
    if (name == "KOI8R") return Charset::Koi8R;
    if (name == "CP866" || name == "IBM866") return Charset::Cp866;
    if (name == "ISO88595") return Charset::Iso8859_5;
    return Charset::Utf8;
}

std::string Encode(std::string_view safeUtf8, Charset charset) {
    if (charset == Charset::Utf8) return std::string(safeUtf8);
    const Table& table = TableFor(charset);
    std::string out;
    out.reserve(safeUtf8.size());
    for (std::size_t at = 0; at < safeUtf8.size();) {
        const char32_t code = Next(safeUtf8, at);
        if (const auto found = table.find(code); found != table.end()) {
            out += found->second;
        } else if (code >= 0x2400 && code < 0x2420) {
            out += '^';
            out += static_cast<char>('@' + (code - 0x2400));
        } else if (code == 0x2421) {
            out += "^?";
        } else if (const std::string_view near = Nearest(code); !near.empty()) {
            out += near;
        } else {
            out += '?';
        }
    }
    return out;
}

}  // namespace tool
