#include "Checker.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace check::rules {

namespace {

// Whether a file's name ends in the extension of a document that is not plain text.
bool IsDocumentName(const std::string& name) {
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
    Add(At(line),
        "файл не дочитывается: на этой строке чтение прервалось с ошибкой " +
            Quoted(ProgramMessage(*file_->ReadError)) + ", и программа покажет её.",
        "Скопируйте файл заново (с другого носителя) и запустите проверку ещё раз.");
}

void Checker::NotOpened(bool firstFailure) {
    rule_ = Rule::NotOpened;
    const DataFile& file = *file_;
    const std::string message = Quoted(ProgramMessage(*file.OpenError));
    const std::string name = Quoted(file.Name);
    std::vector<std::string> details;
    std::vector<std::string> commands;
    std::string what;
    std::string todo;
    const std::string notAFile = NotAFile(file.Type);
    if (!notAFile.empty()) {
        what = "под этим именем в папке лежит не файл, а " + notAFile + "; программа скажет " +
               message;
        todo = file.Type == fs::file_type::directory
                   ? "Переименуйте папку " + name +
                         " или уберите её отсюда и положите на её "
                         "место файл " +
                         name + " с текстами."
                   : "Уберите " + name +
                         " (это не файл с текстом) и положите на его место "
                         "файл " +
                         name + " с текстами.";
    } else if (*file.OpenError == 2) {
        what = "файла нет в папке " + Quoted(Utf8Of(folder_)) + "; программа скажет " + message;
    } else {
        what = "файл не открывается; программа скажет " + message;
    }
    what += firstFailure ? " и откроет окно без заданий."
                         : " (о нём — после того файла, что отсутствует раньше).";
    if (todo.empty()) {
        const std::vector<std::pair<std::string, std::string>> near = NearNames();
        for (const auto& [nearName, why] : near)
            details.push_back("рядом есть " + Quoted(nearName) + ": " + why);
        const std::vector<fs::path> below =
            *file.OpenError == 2 ? InSubfolders() : std::vector<fs::path>();
        if (!near.empty() && IsDocumentName(near.front().first)) {
            // A document renamed would still be a document: it is saved as text instead.
            todo = "Откройте " + Quoted(near.front().first) +
                   " в его редакторе (Word, LibreOffice) и сохраните как простой текст: "
                   "«Файл → Сохранить как», тип файла «Обычный текст (*.txt)», кодировка "
                   "«Кириллица (Windows)», имя " +
                   name + ".";
        } else if (!near.empty()) {
            todo = "Переименуйте " + Quoted(near.front().first) + " в " + name +
                   " (буквы и расширение — точно так)." + InExplorer(near.front().first);
        } else if (!below.empty()) {
            const std::string sub = Utf8Of(below.front());
            details.push_back("файл " + name + " есть во вложенной папке " + Quoted(sub) +
                              ": программа ищет файлы прямо в папке, откуда её запускают, "
                              "а не в папках внутри неё");
            todo = "Запускайте программу из папки " + Quoted(sub) +
                   " (или переложите файлы оттуда сюда).";
            if (reader_ == Reader::Window) {
                todo += " Чтобы проверить ту папку, перетащите её на значок matchtest-check.exe.";
            } else {
                todo += " Проверить ту папку:";
                commands.push_back(CheckerCommand() + " " + CommandPath(sub));
            }
        } else if (*file.OpenError == 5) {
            todo = ReadRight(commands);
        } else {
            todo = "Положите в папку файл " + name +
                   " (имя — русскими буквами, как здесь, с расширением .txt).";
        }
    }
    Add({}, what, todo, details).Commands = std::move(commands);
}

std::string Checker::NotAFile(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return "папка";
        case fs::file_type::fifo:
            return "именованный канал (FIFO)";
        case fs::file_type::socket:
            return "сокет";
        case fs::file_type::block:
        case fs::file_type::character:
            return "устройство";
        case fs::file_type::unknown:
            return "не обычный файл";
        default:
            return "";
    }
}

std::string Checker::ReadRight(std::vector<std::string>& commands) const {
    const std::string path = Utf8Of(file_->Path);
#ifdef _WIN32
    (void)commands;
    return "Дайте право на чтение: в свойствах файла " + Quoted(path) +
           " (вкладка «Безопасность») разрешите «Чтение» — или скопируйте файл заново, "
           "уже своим.";
#else
    if (access(folder_.c_str(), R_OK | X_OK) != 0) {
        // A folder on the way to it may be what blocks: that one is named.
        const fs::path blocking = BlockingFolder(folder_);
        if (!blocking.empty() &&
            blocking.lexically_normal() != fs::absolute(folder_).lexically_normal()) {
            commands.push_back("chmod a+x " + ShellPath(Utf8Of(blocking)));
            return "Программе нельзя заходить в папку " + Quoted(Utf8Of(blocking)) +
                   ", в которой лежит папка теста: дайте право заходить в неё:";
        }
        commands.push_back("chmod a+rx " + ShellPath(Utf8Of(folder_)));
        return "Программе нельзя заходить в папку " + Quoted(Utf8Of(folder_)) +
               ": дайте право её читать и заходить в неё:";
    }
    commands.push_back("chmod a+r " + ShellPath(path));
    return "Дайте право на чтение файла:";
#endif
}

std::vector<fs::path> Checker::InSubfolders() const {
    std::vector<fs::path> found;
    std::error_code error;
    const fs::path name = file_->Path.filename();
    fs::recursive_directory_iterator it(folder_, fs::directory_options::skip_permission_denied,
                                        error);
    for (int seen = 0; !error && it != fs::recursive_directory_iterator() && seen < 2000;
         it.increment(error), ++seen) {
        if (it.depth() >= 2) it.disable_recursion_pending();
        std::error_code typeError;
        if (it.depth() >= 1 && it->path().filename() == name && it->is_regular_file(typeError))
            found.push_back(it->path().parent_path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string Checker::InExplorer(const std::string& nearName) const {
#ifdef _WIN32
    const std::optional<std::u32string> near = text::DecodeUtf8(nearName);
    const std::u32string wanted = *text::DecodeUtf8(file_->Name);
    if (!near || near->size() <= 4 || text::FoldName(near->substr(near->size() - 4)) != U".тхт" ||
        text::FoldName(near->substr(0, near->size() - 4)) != text::FoldName(wanted))
        return {};
    return " Если Проводник не показывает расширения, этот файл виден в нём как " +
           Quoted(text::EncodeUtf8(near->substr(0, near->size() - 4))) + ": там введите имя " +
           Quoted(text::EncodeUtf8(wanted.substr(0, wanted.find(U'.')))) + ".";
#else
    (void)nearName;
    return {};
#endif
}

std::vector<std::pair<std::string, std::string>> Checker::NearNames() const {
    std::vector<std::pair<std::string, std::string>> near;
    const std::u32string wanted = *text::DecodeUtf8(file_->Name);
    const std::u32string wantedStem = wanted.substr(0, wanted.find(U'.'));
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        std::string shown = Utf8Of(it->path().filename());
        std::optional<std::u32string> name = text::DecodeUtf8(shown);
        if (name && *name == wanted) continue;  // the file itself
        std::string why;
        if (!name) {  // a name in the Windows code page, as some archives keep them
            shown = forms::String::FromAnsi(shown).Utf8();
            name = text::DecodeUtf8(shown);
            why =
                "имя записано в кодировке Windows-1251 (так бывает после распаковки "
                "архива), и система его не узнаёт";
            if (!name || text::FoldName(*name) != text::FoldName(wanted)) continue;
        } else if (text::FoldName(*name) == text::FoldName(wanted)) {
            why = "имя отличается регистром букв или латинскими буквами, похожими на русские";
        } else if (text::FoldName(name->substr(0, name->find(U'.'))) ==
                   text::FoldName(wantedStem)) {
            const std::u32string rest =
                name->find(U'.') == std::u32string::npos ? U"" : name->substr(name->find(U'.'));
            if (rest.empty()) {
                why = "у имени нет расширения .txt";
            } else if (text::FoldName(rest) == U".тхт.тхт") {
                why = "расширение .txt повторено дважды (Windows могла скрыть второе)";
            } else {
                why = "у файла другое расширение (" + Quoted(text::EncodeUtf8(rest)) +
                      "); если это документ, а не простой текст, сохраните его как текст";
            }
        } else if (text::EditDistance(text::FoldName(*name), text::FoldName(wanted)) <= 2) {
            why = "имя похоже, но отличается буквой-двумя";
        } else {
            continue;
        }
        near.emplace_back(shown, why);
    }
    std::sort(near.begin(), near.end());
    return near;
}

}  // namespace check::rules
