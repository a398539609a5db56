// The application object: its title, CreateForm's error box, and Run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "Driver.h"
#include "Forms.h"
#include "StdCtrls.h"

using forms::String;

namespace {

int created = 0;
bool shownAtCreate = true;

// Like the main window: builds its controls, then fails in OnCreate after setting a caption.
class FailingForm : public forms::TForm {
  public:
    FailingForm() {
        SetBounds(192, 125, 300, 200);
        SetCaption("Form1");
        Label = new forms::TLabel(*this);
        Label->SetBounds(10, 10, 100, 20);
        Label->SetCaption("Вопрос");
        SetOnCreate(forms::Bind(this, &FailingForm::FormCreate));
    }

    forms::TLabel* Label;

  private:
    void FormCreate() {
        ++created;
        shownAtCreate = contract::IsShown(*this);
        throw std::runtime_error("File not found");
    }
};

// A form with a control of each kind.
class OpenForm : public forms::TForm {
  public:
    OpenForm() {
        SetBounds(192, 125, 300, 200);
        auto* label = new forms::TLabel(*this);
        label->SetBounds(10, 10, 100, 20);
        label->SetCaption("Вопрос");
        auto* box = new forms::TComboBox(*this);
        box->SetBounds(10, 40, 145, 21);
        box->Items().Add("вариант");
        auto* button = new forms::TButton(*this);
        button->SetBounds(10, 70, 75, 25);
        button->SetCaption("Далее");
    }
};

// The executable is contract_tests(.exe); the title keeps the case of its first letter.
TEST(Application, TheTitleIsTheExecutablesName) {
    EXPECT_EQ(forms::Application->Title(), String("contract_tests"));
}

// A form whose construction fails (its constructor throws) is reported in the error box, and
// there is no form.
class UnbuildableForm : public forms::TForm {
  public:
    UnbuildableForm() {
        new forms::TLabel(*this);
        throw std::runtime_error("Out of resources");
    }
};

TEST(Application, AFormThatCannotBeBuiltIsReportedAndNotKept) {
    UnbuildableForm* form = nullptr;
    const contract::Box box = contract::ReadAndClose([&] { forms::Application->CreateForm(form); });
    EXPECT_TRUE(box.opened);
    EXPECT_EQ(box.text, String("Out of resources."));
    EXPECT_TRUE(box.icon);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(forms::Application->MainForm(), nullptr);
}

// An exception from OnCreate is shown in the error box and the form is kept as the main form,
// showing what was set before the failure; Run shows it and returns 0 once it is closed, and
// frees the forms.
TEST(Application, CreateFormShowsTheErrorAndKeepsTheFormThenRunShowsIt) {
    FailingForm* form = nullptr;
    const contract::Box box = contract::ReadAndClose([&] { forms::Application->CreateForm(form); },
                                                     contract::CloseBy::Escape);
    EXPECT_TRUE(box.opened);
    EXPECT_TRUE(box.closed);
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(shownAtCreate);
    EXPECT_EQ(box.caption, String("contract_tests"));
    EXPECT_EQ(box.text, String("File not found."));
    EXPECT_TRUE(box.icon);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(forms::Application->MainForm(), form);
    EXPECT_EQ(form->Label->Caption(), String("Вопрос"));

    FailingForm* second = nullptr;
    contract::ReadAndClose([&] { forms::Application->CreateForm(second); });
    EXPECT_EQ(forms::Application->MainForm(), form) << "the first form stays the main form";

    bool shown = false;
    String title;
    contract::Later([&] {
        shown = contract::IsShown(*form);
        title = contract::WindowTitle(*form);
        EXPECT_FALSE(contract::Mirrored(*form)) << "the toolkit was handed no options";
        form->Close();
    });
    EXPECT_EQ(forms::Application->Run(), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(title, String("Form1"));
    EXPECT_EQ(forms::Application->MainForm(), nullptr);
}

// With no main form (as in a program that only measures texts and then ends the toolkit) Run
// shows nothing and returns at once.
TEST(Application, RunWithoutAMainFormReturnsAtOnce) {
    ASSERT_EQ(forms::Application->MainForm(), nullptr);
    EXPECT_EQ(forms::Application->Run(), 0);
}

// A program may end without Run, with its main form open: its forms and the toolkit go at
// exit, before the static objects they need, and the process ends as the program asked.
TEST(ApplicationDeathTest, EndingWithoutRunEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            OpenForm* form = nullptr;
            forms::Application->CreateForm(form);
            contract::ShowActive(*form);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
