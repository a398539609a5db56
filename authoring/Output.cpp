#include "Output.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "Encoding.h"
#include "Utf8.h"

namespace tool {

namespace {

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
        const char32_t code = text::utf8::Next(text, at);
        if (code == text::utf8::kInvalid) {
            text::utf8::Append(out, 0xFFFD);
        } else if (code == '\n' && keepLineFeeds) {
            out += '\n';
        } else if (code < 0x20) {
            text::utf8::Append(out, 0x2400 + code);  // the Control Pictures block: ␀ to ␟
        } else if (code == 0x7F) {
            text::utf8::Append(out, 0x2421);  // ␡
        } else if (Invisible(code)) {
            char mark[16];
            std::snprintf(mark, sizeof mark, "<U+%04X>", static_cast<unsigned>(code));
            out += mark;
        } else {
            text::utf8::Append(out, code);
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

std::string Quoted(std::string_view bytes) { return "«" + Shown(bytes) + "»"; }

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
        const char32_t code = text::utf8::Next(safeUtf8, at);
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
