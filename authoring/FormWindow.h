#pragma once

// The window's own controls, built as the program builds them and never shown, to measure
// how the window would show a text. Shared by the teachers' tools.

#include "Check.h"
#include "Unit1.h"

namespace check {

// Measures texts in a TForm1 whose OnCreate is never fired. Needs an initialised
// `forms::Application`.
class FormWindow : public Window {
  public:
    forms::TextFit Question(const quiz::Text& text) override;
    forms::TextFit Item(int position, const quiz::Text& text) override;
    forms::TextFit Option(const quiz::Text& text) override;
    forms::MeasuringFont Font() override;

  private:
    TForm1 form_;
};

}  // namespace check
