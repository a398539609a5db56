#pragma once

#include <array>

#include "Forms.h"
#include "StdCtrls.h"

// The test's one window.
//
// It is a thin layer over the quiz core. The run's content, state and report live once, at
// unit level in Unit1.cpp, from start to end. FormCreate loads the three data files and puts
// task 1 on screen; every press of "Далее" (Button1Click) records the five choices, moves on
// to the next task and, after the fifteenth, shows the report. The window keeps no data of
// its own: what it shows always comes from the state (ShowCurrentTask), and UpdateControls is
// the one place that decides what is enabled.
class TForm1 : public forms::TForm {
  public:
    TForm1();

    forms::TButton* Button1 = nullptr;
    forms::TLabel* Label1 = nullptr;  // the task text
    forms::TLabel* Label2 = nullptr;  // items А to Д
    forms::TLabel* Label3 = nullptr;
    forms::TLabel* Label4 = nullptr;
    forms::TLabel* Label5 = nullptr;
    forms::TLabel* Label6 = nullptr;
    forms::TComboBox* ComboBox1 = nullptr;  // the choices for items А to Д
    forms::TComboBox* ComboBox2 = nullptr;
    forms::TComboBox* ComboBox3 = nullptr;
    forms::TComboBox* ComboBox4 = nullptr;
    forms::TComboBox* ComboBox5 = nullptr;

    // Loads the data files and shows task 1. An I/O error leaves the window as it stands at
    // that moment (the design-time texts, unless the task text was read) with "Далее"
    // disabled, and goes on to the application's error box.
    void FormCreate();
    // Records the choices and shows the next task, or the report after the last one.
    void Button1Click();

  private:
    std::array<forms::TLabel*, 5> ItemLabels() const;
    std::array<forms::TComboBox*, 5> ComboBoxes() const;
    // Puts the current task on screen; `questionShown` when Label1 already shows its text.
    void ShowCurrentTask(bool questionShown = false);
    void UpdateControls();
};

extern TForm1* Form1;
