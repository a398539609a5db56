#include "Checker.h"

namespace check::rules {

void Checker::Font() {
    if (window_ == nullptr) return;
    const forms::MeasuringFont font = window_->Font();
    if (!font.WantedMissing || font.Face.IsEmpty()) return;
    file_ = nullptr;
    rule_ = Rule::Font;
    Finding& finding =
        Add({},
            "шрифта " + Quoted(font.Wanted.Utf8()) +
                ", которым окно программы показывает тексты, на этой машине нет: тексты "
                "измерены шрифтом " +
                Quoted(font.Face.Utf8()) + ", а у него другие ширины знаков. На машине с " +
                Quoted(font.Wanted.Utf8()) +
                " тексты около края поля могут помещаться иначе, чем сказано здесь.",
            "", {}, false);
#ifndef _WIN32
    finding.ToDo =
        "Чтобы проверка мерила так, как покажет окно у учеников, установите "
        "шрифт (в Debian и Ubuntu — пакет fonts-liberation):";
    finding.Commands = {"sudo apt install fonts-liberation"};
#else
    (void)finding;
#endif
}

}  // namespace check::rules
