#include "Output.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "Encoding.h"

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

// The table of a code page as the checker decodes it; bytes that it leaves unassigned (decoded
// as C1 controls) are not written.
Table TableOf(check::Encoding encoding) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    const std::u32string codes = check::DecodeSingleByte(encoding, bytes);
    Table table;
    for (std::size_t b = 0; b < codes.size(); ++b) {
        if (b < 0x80 || codes[b] > 0x9F) table.emplace(codes[b], static_cast<char>(b));
    }
    return table;
}

const Table& TableFor(Charset charset) {
    static const Table cp1251 = TableOf(check::Encoding::Windows1251);
    static const Table koi8r = TableOf(check::Encoding::Koi8R);
    static const Table cp866 = TableOf(check::Encoding::Cp866);
    // NOLINTNEXTLINE(readability-identifier-naming): the code page's name, 8859-5
    static const Table iso8859_5 = TableOf(check::Encoding::Iso8859_5);
    switch (charset) {
        case Charset::Koi8R:
            return koi8r;
        case Charset::Cp866:
            return cp866;
        case Charset::Iso8859_5:
            return iso8859_5;
        default:
            return cp1251;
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
