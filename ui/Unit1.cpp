/*
 * Builds the quiz window in code and connects its controls to the quiz functions. The constructor
 * creates the controls and binds two handlers; FormCreate then loads the content and shows the
 * first task. Each accepted press of the button records the five selections and advances State,
 * which leads either to the report or to the next task. The run's data sits at file level, outside
 * the form, and the button is enabled again from State after each step.
 */
#include "Unit1.h"

#include "Dialogs.h"
#include "QuizContent.h"
#include "QuizReport.h"
#include "QuizState.h"
#include "Text.h"
#include "Unit1Testing.h"

// ResetRunForTests sets this back to null without deleting the form.
TForm1* Form1 = nullptr;

namespace {

// The run's data: filled by FormCreate, read and changed by Button1Click, freed at exit.
quiz::QuizContent Content;
quiz::QuizState State;
quiz::QuizReport Report;

struct Bounds {
    int left, top, width, height;
};

// Entry i belongs to item position i + 1, here and in ComboBoxBounds. The lists start 8 below
// their labels except in the last row, so neither table can be worked out from the other.
constexpr Bounds ItemLabelBounds[] = {{64, 88, 401, 41},
                                      {64, 144, 401, 33},
                                      {64, 192, 401, 41},
                                      {64, 248, 401, 41},
                                      {64, 304, 401, 41}};
constexpr Bounds ComboBoxBounds[] = {{496, 96, 145, 21},
                                     {496, 152, 145, 21},
                                     {496, 200, 145, 21},
                                     {496, 256, 145, 21},
                                     {496, 304, 145, 21}};

// For text from Content, which is in the data files' encoding; item letters and the report are
// UTF-8 and go through FromUtf8 instead.
forms::String FromFile(std::string_view text) { return forms::String::FromAnsi(text); }

}  // namespace

void ResetRunForTests() {
    Content = {};
    State = {};
    Report = {};
    Form1 = nullptr;
}

TForm1::TForm1() {
    using namespace forms;
    SetBounds(192, 125, 928, 480);
    SetCaption("Form1");

    Button1 = new TButton(*this);
    Button1->SetBounds(720, 384, 75, 25);
    Button1->SetCaption("Далее");
    Button1->SetTabOrder(0);
    Button1->SetOnClick(Bind(this, &TForm1::Button1Click));

    Label1 = new TLabel(*this);
    Label1->SetBounds(40, 32, 841, 49);
    Label1->SetCaption("Вопрос");

    // Addresses of the members themselves, so that the loop can assign them.
    TLabel** items[] = {&Label2, &Label3, &Label4, &Label5, &Label6};
    TComboBox** boxes[] = {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5};
    for (int i = 0; i < 5; ++i) {
        const Bounds& l = ItemLabelBounds[i];
        *items[i] = new TLabel(*this);
        (*items[i])->SetBounds(l.left, l.top, l.width, l.height);
        (*items[i])->SetCaption(String::FromUtf8(text::ItemLetter(i + 1)));

        const Bounds& c = ComboBoxBounds[i];
        *boxes[i] = new TComboBox(*this);
        (*boxes[i])->SetBounds(c.left, c.top, c.width, c.height);
        (*boxes[i])->SetTabOrder(i + 1);
        (*boxes[i])->SetAccessibleName(
            String::FromUtf8("Ответ для пункта " + std::string(text::ItemLetter(i + 1))));
    }

    // Loading waits for this event, so FormCreate finds all the controls already made.
    SetOnCreate(Bind(this, &TForm1::FormCreate));
}

std::array<forms::TLabel*, 5> TForm1::ItemLabels() const {
    return {Label2, Label3, Label4, Label5, Label6};
}

std::array<forms::TComboBox*, 5> TForm1::ComboBoxes() const {
    return {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5};
}

void TForm1::FormCreate() {
    quiz::StartQuizBeforeLoad(State);
    UpdateControls();  // stays so if the load fails
    // The callback shows question 1 directly from Content, whose questions count from 1.
    quiz::LoadQuizContent(Content, [this](const quiz::QuizContent& content) {
        Label1->SetCaption(FromFile(content.Questions[1]));
    });
    quiz::StartQuizAfterLoad(State);
    ShowCurrentTask(true);  // task 1's text is on screen: a long one is not decoded twice
    UpdateControls();
}

void TForm1::Button1Click() {
    // The same condition that enables the button. A finished run passes too, so the button keeps
    // working after the report.
    if (!quiz::IsOnTask(State) && !quiz::IsFinished(State)) return;

    quiz::ClearReportText(Report);
    // Must come before ShowCurrentTask, which empties the lists and the selections with them. The
    // order is that of item positions 1 to 5.
    quiz::RecordSelections(State,
                           {{ComboBox1->ItemIndex(), ComboBox2->ItemIndex(), ComboBox3->ItemIndex(),
                             ComboBox4->ItemIndex(), ComboBox5->ItemIndex()}});
    if (quiz::AdvanceTask(State)) {
        forms::ShowMessage(forms::String::FromUtf8(quiz::BuildReport(Report, State)));
    } else {
        ShowCurrentTask();
    }
    UpdateControls();
}

void TForm1::ShowCurrentTask(bool questionShown) {
    const quiz::TaskView view = quiz::ShowTask(State, Content);
    for (forms::TComboBox* box : ComboBoxes()) {
        box->Items().Clear();
        // The list keeps the edit field's text; an answer that is shown but not selected
        // would be recorded as none, so the field starts empty like the list.
        if (!box->Text().IsEmpty()) box->SetText("");
    }
    if (!questionShown) Label1->SetCaption(FromFile(view.Question));
    const auto labels = ItemLabels();
    // Positions count from 1 in view.Items but from 0 in the label array.
    for (int p = 1; p <= quiz::PositionCount; ++p)
        labels[p - 1]->SetCaption(FromFile(view.Items[p]));
    // All five lists get the options in the same order, so an index means the same option in each
    // of them. Every option is converted once, not once per list.
    for (const std::string_view option : view.Options) {
        const forms::String text = FromFile(option);
        for (forms::TComboBox* box : ComboBoxes()) box->Items().Add(text);
    }
}

// The button does not follow State by itself: call this after a change to State.
void TForm1::UpdateControls() {
    // Before a successful load there is nothing to record.
    Button1->SetEnabled(quiz::IsOnTask(State) || quiz::IsFinished(State));
}
