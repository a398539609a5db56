/*
 * Explains why a data file couldn't be opened or read to its end. NotOpened picks one piece of
 * advice, helped by two searches: NearNames looks for similar names in the same folder,
 * InSubfolders for the same name further down. All of it goes into one Values, where a number's or
 * text's position tells its meaning. A listing error ends a search with what it has found so far.
 */
#include "Checker.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace check::rules {

namespace {

// Whether a file's name ends in the extension of a document that is not plain text.
bool IsDocumentName(const std::string& name) {
    // Only the part after the last dot counts, with A to Z lowered: Tasks.txt.DOCX gives docx.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    constexpr std::string_view kDocuments[] = {"doc", "docx", "rtf", "odt", "pdf", "wps"};
    return std::find(std::begin(kDocuments), std::end(kDocuments), extension) !=
           std::end(kDocuments);
}

}  // namespace

void Checker::ReadFailed() {
    rule_ = Rule::ReadFailed;
    const int line = static_cast<int>(file_->Lines.size()) + 1;
    Say(At(line), Message::ReadFailed, Values{{*file_->ReadError}});
}

void Checker::NotOpened(bool firstFailure) {
    rule_ = Rule::NotOpened;
    const DataFile& file = *file_;
    // Numbers[3] is held for the advice and Texts[2] for a folder, both filled in below. They must
    // exist from the start, because near names are appended behind them, one number and two texts
    // each. OpenError must be set, as it is dereferenced here.
    Values with{{*file.OpenError, static_cast<long long>(file.Type), firstFailure, 0},
                {Utf8Of(folder_), Utf8Of(file.Path), ""}};
    Opening advice = Opening::NotAFile;
    switch (file.Type) {
        case fs::file_type::directory:
        case fs::file_type::fifo:
        case fs::file_type::socket:
        case fs::file_type::block:
        case fs::file_type::character:
        case fs::file_type::unknown:
            break;
        default: {
            const std::vector<std::pair<std::string, NearName>> near = NearNames();
            for (const auto& [name, why] : near) {
                with.Numbers.push_back(static_cast<long long>(why));
                with.Texts.push_back(name);
                const std::optional<std::u32string> decoded = text::DecodeUtf8(name);
                // OtherExtension is given only to names with a dot, so find doesn't return npos,
                // on which substr would throw. The empty string keeps two texts per name.
                with.Texts.push_back(why == NearName::OtherExtension && decoded
                                         ? text::EncodeUtf8(decoded->substr(decoded->find(U'.')))
                                         : "");
            }
            const std::vector<fs::path> below =
                *file.OpenError == 2 ? InSubfolders() : std::vector<fs::path>();
            // The first match wins: a near name outranks a copy in a subfolder, and both outrank
            // missing rights.
            if (!near.empty() && IsDocumentName(near.front().first)) {
                advice = Opening::NearDocument;
            } else if (!near.empty()) {
                advice = Opening::NearName;
            } else if (!below.empty()) {
                advice = Opening::Subfolder;
                with.Texts[2] = Utf8Of(below.front());
            } else if (*file.OpenError == 5) {
                advice = Opening::ReadRight;
#ifndef _WIN32
                if (access(folder_.c_str(), R_OK | X_OK) != 0) {
                    advice = Opening::EnterRight;
                    // A folder on the way to it may be what blocks: that one is named.
                    const fs::path blocking = BlockingFolder(folder_);
                    if (!blocking.empty() &&
                        blocking.lexically_normal() != fs::absolute(folder_).lexically_normal()) {
                        advice = Opening::EnterWayRight;
                        with.Texts[2] = Utf8Of(blocking);
                    }
                }
#endif
            } else {
                advice = Opening::PutFile;
            }
        }
    }
    with.Numbers[3] = static_cast<long long>(advice);
    Say({}, Message::NotOpened, std::move(with));
}

std::vector<fs::path> Checker::InSubfolders() const {
    std::vector<fs::path> found;
    std::error_code error;
    const fs::path name = file_->Path.filename();
    fs::recursive_directory_iterator it(folder_, fs::directory_options::skip_permission_denied,
                                        error);
    for (int seen = 0; !error && it != fs::recursive_directory_iterator() && seen < 2000;
         it.increment(error), ++seen) {
        // Entries directly in the folder have depth 0, so a/file and a/b/file are found but
        // a/b/c/file isn't. This has to come before increment, which does the descending.
        if (it.depth() >= 2) it.disable_recursion_pending();
        std::error_code typeError;
        if (it.depth() >= 1 && it->path().filename() == name && it->is_regular_file(typeError))
            found.push_back(it->path().parent_path());
    }
    // Directory order is unspecified, and NotOpened names the front one.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::pair<std::string, NearName>> Checker::NearNames() const {
    std::vector<std::pair<std::string, NearName>> near;
    // The wanted name must be valid UTF-8, as the result is dereferenced.
    const std::u32string wanted = *text::DecodeUtf8(file_->Name);
    const std::u32string wantedStem = wanted.substr(0, wanted.find(U'.'));
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        std::string shown = Utf8Of(it->path().filename());
        std::optional<std::u32string> name = text::DecodeUtf8(shown);
        if (name && *name == wanted) continue;  // the file itself
        NearName why{};
        if (!name) {  // a name in the Windows code page, as some archives keep them
            shown = forms::String::FromAnsi(shown).Utf8();
            name = text::DecodeUtf8(shown);
            why = NearName::WindowsCodePage;
            // A converted name counts only if it matches whole; the looser tests below are for
            // names that decode as UTF-8.
            if (!name || text::FoldName(*name) != text::FoldName(wanted)) continue;
        } else if (text::FoldName(*name) == text::FoldName(wanted)) {
            why = NearName::Case;
        } else if (text::FoldName(name->substr(0, name->find(U'.'))) ==
                   text::FoldName(wantedStem)) {
            const std::u32string rest =
                name->find(U'.') == std::u32string::npos ? U"" : name->substr(name->find(U'.'));
            // With tasks.txt wanted, tasks gives NoExtension and tasks.doc OtherExtension. The
            // literal below is compared with a folded name, so it must be spelled as FoldName
            // gives it, in Cyrillic letters.
            if (rest.empty()) {
                why = NearName::NoExtension;
            } else if (text::FoldName(rest) == U".тхт.тхт") {
                why = NearName::DoubleExtension;
            } else {
                why = NearName::OtherExtension;
            }
        } else if (text::EditDistance(text::FoldName(*name), text::FoldName(wanted)) <= 2) {
            // Tried last, on the whole name with its extension, so that a more exact reason is
            // preferred.
            why = NearName::Similar;
        } else {
            continue;
        }
        near.emplace_back(shown, why);
    }
    std::sort(near.begin(), near.end());
    return near;
}

}  // namespace check::rules
