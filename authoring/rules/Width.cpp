#include "Checker.h"

namespace check::rules {

void Checker::Fit() {
    rule_ = Rule::Width;
    if (window_ == nullptr) return;
    const DataFile& file = *file_;
    for (int n = 1; n <= static_cast<int>(file.Lines.size()); ++n) {
        const Line& line = file.Lines[static_cast<std::size_t>(n - 1)];
        if (line.Notes.PastEnd || line.Text.empty()) continue;
        // Measured as it will be once its tabs are spaces, as told above: the advice on
        // its width is then right.
        Text spaced;
        if (line.Text.find('\t') != Text::npos) {
            spaced = line.Text;
            std::replace(spaced.begin(), spaced.end(), '\t', ' ');
        }
        const Text& text = spaced.empty() ? line.Text : spaced;
        switch (file.Kind) {
            case FileKind::Questions:
                Label(n, text, window_->Question(text), "текст задания");
                break;
            case FileKind::Items:
                Label(n, text, window_->Item((n - 1) % PositionCount + 1, text), "пункт");
                break;
            case FileKind::Variants:
                Option(n, text, window_->Option(text));
                break;
        }
    }
}

void Checker::Option(int n, const Text& text, const forms::TextFit& fit) {
    if (fit.Fits && !fit.NearLimit) return;
    const std::string needs = std::to_string(fit.NeededWidth) + " пикс.";
    const std::string font = FontWords("");
    const std::string room =
        std::to_string(fit.BoxWidth) + " пикс." + (font.empty() ? "" : " (" + font + ")");
    const long long keep =
        static_cast<long long>(fit.Measured) * fit.BoxWidth / std::max(1, fit.NeededWidth);
    const std::string shorten = "Сократите вариант примерно до " + std::to_string(keep) + " " +
                                text::Plural(keep, "знака", "знаков", "знаков") + ".";
    const std::string excerpt = Quoted(text::Excerpt(text, 50));
    if (fit.Fits) {
        Add(At(n),
            "вариант помещается в поле выбора впритык: ему нужно " + needs + " из " + room +
                ". На машине с другим шрифтом его конец может не поместиться: " + excerpt + ".",
            "Если можно, сократите его на слово.", {}, false);
    } else if (fit.NearLimit) {
        Add(At(n),
            "вариант чуть шире поля выбора: ему нужно " + needs + ", а в поле " + room +
                ". Здесь его конец не виден, а на машине с другим шрифтом может поместиться: " +
                excerpt + ".",
            "Чтобы он был виден целиком везде, " + text::LowerFirst(shorten), {}, false);
    } else {
        Add(At(n),
            "вариант шире поля выбора: ему нужно " + std::string(fit.Cut ? "больше " : "") + needs +
                ", а в поле " + room + ", так что выбранный вариант виден не целиком: " + excerpt +
                ".",
            shorten);
    }
}

void Checker::Label(int n, const Text& text, const forms::TextFit& fit, const std::string& what) {
    if (fit.Fits && !fit.NearLimit) return;
    const int shown = fit.VisibleLines;
    const int needed = fit.Lines;
    const long long keep =
        static_cast<long long>(fit.Measured) * std::max(1, shown) / std::max(1, needed);
    const std::string box = " (" + std::to_string(fit.BoxWidth) + "×" +
                            std::to_string(fit.BoxHeight) + " пикс." + FontWords("; ") + ")";
    const std::string excerpt = Quoted(text::Excerpt(text, 60));
    const std::string shorten = "Сократите текст примерно до " + std::to_string(keep) + " " +
                                text::Plural(keep, "знака", "знаков", "знаков") + " (" +
                                std::to_string(shown) + " " +
                                text::Plural(shown, "строка", "строки", "строк") + ").";
    if (fit.NearLimit) {
        Add(At(n),
            what +
                (fit.Fits ? " помещается в своё поле окна впритык" + box +
                                ": на машине с более широким шрифтом его конец может "
                                "обрезаться. Текст: "
                          : " чуть не помещается в своё поле окна" + box +
                                ": здесь конец обрежется, а на машине с другим шрифтом "
                                "может поместиться. Текст: ") +
                excerpt + ".",
            fit.Fits ? "Если можно, сократите его на слово."
                     : "Чтобы текст был виден целиком везде, сократите его на слово-два.",
            {}, false);
        return;
    }
    std::string why;
    if (fit.NeededHeight > fit.BoxHeight) {
        why = " занимает " + std::string(fit.Cut ? "больше " : "") + std::to_string(needed) + " " +
              (fit.Cut ? text::Plural(needed, "строки", "строк", "строк")
                       : text::Plural(needed, "строку", "строки", "строк")) +
              ", а видно " + std::to_string(shown) + ": конец обрежется";
    }
    if (fit.NeededWidth > fit.BoxWidth) {
        why +=
            std::string(why.empty() ? "" : ";") + " в нём слово шире поля, и оно обрежется справа";
    }
    if (why.empty()) why = " он длиннее, чем поле может показать";
    Add(At(n),
        what + " не помещается в своё поле окна" + box + ":" + why + ". Текст: " + excerpt + ".",
        fit.NeededWidth > fit.BoxWidth ? "Сократите текст или разбейте длинное слово." : shorten);
}

}  // namespace check::rules
