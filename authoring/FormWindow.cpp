/*
 * Measures a text by putting it into the form's own control and asking whether it fits; each call
 * overwrites the caption the last one set.
 */
#include "FormWindow.h"

#include "String.h"

namespace check {

forms::TextFit FormWindow::Question(const quiz::Text& text) {
    form_.Label1->SetCaption(forms::String::FromAnsi(text));
    return forms::CaptionFit(*form_.Label1);
}

forms::TextFit FormWindow::Item(int position, const quiz::Text& text) {
    // Label1 holds the question, so position 1 is Label2 and position 5 is Label6. The index is
    // not checked: position must be 1 to 5.
    forms::TLabel* labels[] = {form_.Label2, form_.Label3, form_.Label4, form_.Label5,
                               form_.Label6};
    forms::TLabel& label = *labels[position - 1];
    label.SetCaption(forms::String::FromAnsi(text));
    return forms::CaptionFit(label);
}

forms::TextFit FormWindow::Option(const quiz::Text& text) {
    // The five lists are of one width and show the same options.
    return forms::FieldFit(*form_.ComboBox1, forms::String::FromAnsi(text));
}

forms::MeasuringFont FormWindow::Font() { return forms::WindowFont(); }

}  // namespace check
