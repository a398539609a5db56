#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "Controls.h"

namespace forms {

struct NativeForm;

// A top-level window. Its bounds are its outer size, frame and title bar included; its
// controls lie in a client area that gets scroll bars when the window is made smaller than
// the controls need. Background clBtnFace, font "MS Sans Serif" 8 points (a close sans-serif
// face where that is missing). Closing it asks nothing.
class TForm {
  public:
    TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;
    virtual ~TForm();

    void SetBounds(int left, int top, int width, int height);
    void SetCaption(const String& caption);
    String Caption() const;

    // Fired once by TApplication::CreateForm, after the form is built and before it is shown.
    void SetOnCreate(TNotifyEvent handler) { onCreate_ = std::move(handler); }

    void Show();
    void Close();

  private:
    friend class TApplication;
    friend class TControl;
    // For the backends (Backend.h).
    friend NativeForm& Native(const TForm& form);
    friend const std::vector<TControl*>& Controls(const TForm& form);

    std::unique_ptr<NativeForm> native_;
    std::vector<TControl*> controls_;  // owned; a control removes itself when deleted
    TNotifyEvent onCreate_;
};

// The program's application object: the toolkit, its forms and its event loop.
class TApplication {
  public:
    // Starts the toolkit (or joins one that is already running) and sets Title from the
    // executable's name. The program takes no arguments: the toolkit is given argv[0] alone.
    // A program may end without Run: its forms and the toolkit then end with the process.
    void Initialize(int& argc, char** argv);

    // Builds a form and fires its OnCreate. An exception of any type from OnCreate is shown in
    // the error box (ShowException) and the form is kept all the same. The first form created is
    // the main form. The application owns the form. An exception while the form is built is
    // shown in the error box too; there is then no form, and `form` is null.
    template <class Form>
    void CreateForm(Form*& form) {
        form = nullptr;
        std::unique_ptr<Form> created;
        try {
            created = std::make_unique<Form>();
        } catch (...) {
            ShowBuildError();
            return;
        }
        form = created.get();
        AddForm(std::move(created));
    }

    // Shows the main form and runs the event loop until it is closed (with no main form, returns
    // at once); then frees the forms and ends the toolkit. Returns the process's exit code, 0.
    // A window that the system could not make is reported first, in the error box; without the
    // main form's window there is no loop to run.
    int Run();

    // A modal box with an error icon, the title as caption and the error's message with a full
    // stop (WithFullStop).
    void ShowException(const std::exception& error);

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
    // The application's title: the caption of its boxes, and what its taskbar button shows.
    const String& Title() const { return title_; }
    void SetTitle(const String& title);

  private:
    friend void FreeForms();
    friend void LeaveForms();

    void AddForm(std::unique_ptr<TForm> form);
    // Within CreateForm's catch block.
    static void ShowBuildError() noexcept;

    std::vector<std::unique_ptr<TForm>> forms_;
    String title_;
};

extern TApplication* const Application;

}  // namespace forms
