// The window, TForm1, on real data files in a temporary folder, as the program starts it.
// Every test gets a QApplication of its own and, after it, the run's state is reset
// (ResetRunForTests), so each starts as the program does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "InOutError.h"
#include "QuizContent.h"
#include "QuizTables.h"
#include "Unit1.h"
#include "Unit1Testing.h"
#include "qt/Native.h"

using quiz::AnswerKey;

namespace {

// A text as the data files hold it: Windows-1251 bytes.
std::string Cp1251(const char* utf8) {
    QStringEncoder encoder("windows-1251");
    return QByteArray(encoder.encode(QString::fromUtf8(utf8))).toStdString();
}

std::string U(const forms::String& text) { return text.Utf8(); }

// A modal box as the user sees it.
struct Box {
    std::string caption;
    std::string text;
    bool hasIcon = false;
};

// Runs `action`; if it opens a modal box, reads the box and closes it with Enter.
std::optional<Box> NextModalBox(const std::function<void()>& action) {
    Box box;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || seen) return;
        seen = true;
        box.caption = modal->windowTitle().toStdString();
        for (QLabel* label : modal->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) box.text += label->text().toStdString();
            if (!label->pixmap().isNull()) box.hasIcon = true;
        }
        QTest::keyClick(modal, Qt::Key_Return);
    });
    poll.start();
    action();
    poll.stop();
    if (!seen) return std::nullopt;
    return box;
}

// Runs `action`, which opens a modal box, reads the box and closes it with Enter.
Box CloseNextModalBox(const std::function<void()>& action) {
    std::optional<Box> box = NextModalBox(action);
    if (!box) ADD_FAILURE() << "no modal box was opened";
    return box.value_or(Box{});
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        previousDir_ = std::filesystem::current_path();
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }

    void TearDown() override {
        std::filesystem::current_path(previousDir_);
        app_.reset();  // frees the forms
        ResetRunForTests();
    }

    std::filesystem::path Dir() const { return dir_.path().toStdString(); }

    void Write(const std::filesystem::path& name, const std::string& bytes) const {
        std::ofstream(Dir() / name, std::ios::binary) << bytes;
    }

    // Task texts "q<t>" (task 1: "Первый вопрос"), items "i<t>.<p>", options "v<n>";
    // task 1's options are "Да" and "Нет".
    void WriteFixture() const {
        std::string questions = Cp1251("Первый вопрос") + "\r\n";
        for (int t = 2; t <= 15; ++t) questions += "q" + std::to_string(t) + "\r\n";
        std::string items;
        for (int t = 1; t <= 15; ++t) {
            for (int p = 1; p <= 5; ++p)
                items += "i" + std::to_string(t) + "." + std::to_string(p) + "\r\n";
        }
        std::string variants = Cp1251("Да") + "\r\n" + Cp1251("Нет") + "\r\n";
        for (int n = 3; n <= 36; ++n) variants += "v" + std::to_string(n) + "\r\n";
        Write(quiz::QuestionsFileName, questions);
        Write(quiz::ItemsFileName, items);
        Write(quiz::VariantsFileName, variants);
    }

    // Starts the program's window in the fixture's folder, as Project1 does.
    void Start() {
        std::filesystem::current_path(Dir());
        forms::Application->Initialize(argc_, argv_);
        forms::Application->CreateForm(Form1);
        forms::Application->MainForm()->Show();
    }

    // Starts the window as Start does, with room for only `files` more open files while the
    // form is created; returns the error box's text, empty when none opened.
    std::string StartWithRoomFor(int files) {
        std::filesystem::current_path(Dir());
        forms::Application->Initialize(argc_, argv_);
        // UBSan opens a pipe the first time it checks a type: meet the load's types and the
        // error's while descriptors are free.
        quiz::QuizContent warm;
        quiz::LoadQuizContent(warm);
        try {
            throw quiz::EInOutError(4);
        } catch (const quiz::EInOutError&) {
        }
        forms::qt::ToQString(forms::String("warm"));
        // The limit below which exactly `files` descriptors are free (earlier tests of the
        // same process may have left gaps between the open ones).
        int limit = 0;
        for (int free = 0; free < files; ++limit) {
            if (fcntl(limit, F_GETFD) == -1 && errno == EBADF) ++free;
        }
        rlimit saved{};
        getrlimit(RLIMIT_NOFILE, &saved);
        rlimit tight = saved;
        tight.rlim_cur = static_cast<rlim_t>(limit);
        setrlimit(RLIMIT_NOFILE, &tight);
        const std::optional<Box> box = NextModalBox([] { forms::Application->CreateForm(Form1); });
        setrlimit(RLIMIT_NOFILE, &saved);
        forms::Application->MainForm()->Show();
        return box ? box->text : std::string();
    }

    static std::array<forms::TComboBox*, 5> Boxes() {
        return {Form1->ComboBox1, Form1->ComboBox2, Form1->ComboBox3, Form1->ComboBox4,
                Form1->ComboBox5};
    }
    static std::array<forms::TLabel*, 6> Labels() {
        return {Form1->Label1, Form1->Label2, Form1->Label3,
                Form1->Label4, Form1->Label5, Form1->Label6};
    }

    static void PressNext() {
        QTest::mouseClick(forms::qt::Widget(*Form1->Button1), Qt::LeftButton);
    }

    // Answers every task with the key, except the given {task, position} pairs, left unchosen.
    static Box Pass(const std::vector<std::pair<int, int>>& unanswered) {
        Box box;
        for (int t = 1; t <= 15; ++t) {
            for (int p = 1; p <= 5; ++p) {
                const bool skip = std::find(unanswered.begin(), unanswered.end(),
                                            std::pair{t, p}) != unanswered.end();
                if (!skip) Boxes()[p - 1]->SetItemIndex(AnswerKey[t][p] - 1);
            }
            if (t < 15) {
                PressNext();
            } else {
                box = CloseNextModalBox([] { PressNext(); });
            }
        }
        return box;
    }

  private:
    QTemporaryDir dir_;
    std::filesystem::path previousDir_;
    int argc_ = 1;
    char* argv_[2] = {const_cast<char*>("window_tests"), nullptr};
    std::unique_ptr<QApplication> app_;
};

TEST_F(WindowTest, StartShowsTaskOne) {
    WriteFixture();
    Start();
    EXPECT_EQ(U(Form1->Caption()), "Form1");
    EXPECT_EQ(U(Form1->Label1->Caption()), "Первый вопрос");
    for (int p = 1; p <= 5; ++p) {
        SCOPED_TRACE("position " + std::to_string(p));
        EXPECT_EQ(U(Labels()[p]->Caption()), "i1." + std::to_string(p));
        forms::TComboBox* box = Boxes()[p - 1];
        ASSERT_EQ(box->Items().Count(), 2);
        EXPECT_EQ(U(box->Items()[0]), "Да");
        EXPECT_EQ(U(box->Items()[1]), "Нет");
        EXPECT_EQ(box->ItemIndex(), -1);
        EXPECT_EQ(U(box->Text()), "");
    }
    EXPECT_TRUE(Form1->Button1->Enabled());
    ASSERT_TRUE(QTest::qWaitForWindowActive(forms::qt::Widget(*Form1)));
    EXPECT_EQ(QApplication::focusWidget(), forms::qt::Widget(*Form1->Button1));
}

TEST_F(WindowTest, FullPassReportsTheMistakes) {
    WriteFixture();
    Start();
    const Box box = Pass({{3, 2}, {11, 5}});
    EXPECT_EQ(box.text, "Ошибок 2\nОшибки:\nЗадание 3позиция 2\nЗадание 11позиция 5");
    EXPECT_EQ(box.caption, "window_tests");
    EXPECT_FALSE(box.hasIcon);
    // The window stays on task 15.
    EXPECT_EQ(U(Form1->Label1->Caption()), "q15");
    EXPECT_EQ(U(Form1->ComboBox1->Items()[2]), "v36");
}

TEST_F(WindowTest, NothingChosenIsSeventyFiveMistakes) {
    WriteFixture();
    Start();
    for (int t = 1; t < 15; ++t) PressNext();
    const Box box = CloseNextModalBox([] { PressNext(); });
    const std::vector<std::string> lines = Lines(box.text);
    ASSERT_EQ(lines.size(), 77U);
    EXPECT_EQ(lines[0], "Ошибок 75");
    EXPECT_EQ(lines[1], "Ошибки:");
    EXPECT_EQ(lines[2], "Задание 1позиция 1");
    EXPECT_EQ(lines[76], "Задание 15позиция 5");
}

TEST_F(WindowTest, PressAfterTheFinishShowsTheSameReport) {
    WriteFixture();
    Start();
    const Box first = Pass({{15, 5}});
    EXPECT_EQ(first.text, "Ошибок 1\nОшибки:\nЗадание 15позиция 5");
    Form1->ComboBox5->SetItemIndex(AnswerKey[15][5] - 1);  // too late: nothing is recorded
    const Box again = CloseNextModalBox([] { PressNext(); });
    EXPECT_EQ(again.text, first.text);
}

TEST_F(WindowTest, NextTaskStartsWithEmptyEditFields) {
    WriteFixture();
    Start();
    Form1->ComboBox1->SetItemIndex(1);
    Form1->ComboBox2->SetText("typed");
    PressNext();
    for (int p = 1; p <= 5; ++p) {
        SCOPED_TRACE("position " + std::to_string(p));
        forms::TComboBox* box = Boxes()[p - 1];
        EXPECT_EQ(box->ItemIndex(), -1);
        EXPECT_EQ(U(box->Text()), "");
        ASSERT_EQ(box->Items().Count(), 2);
        EXPECT_EQ(U(box->Items()[0]), "v3");
    }
    EXPECT_EQ(U(Form1->Label1->Caption()), "q2");
    EXPECT_EQ(U(Form1->Label3->Caption()), "i2.2");
}

TEST_F(WindowTest, TypingTheBeginningOfAnOptionChoosesIt) {
    WriteFixture();
    Start();
    QWidget* box = forms::qt::Widget(*Form1->ComboBox2);
    box->setFocus();
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString("н"), Qt::NoModifier);
    EXPECT_EQ(Form1->ComboBox2->ItemIndex(), 1);
    EXPECT_EQ(U(Form1->ComboBox2->Text()), "Нет");
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), -1);
}

// Whatever the files hold, the window shows it as text and can be used to the end.
TEST_F(WindowTest, OddTextsKeepTheWindowUsable) {
    WriteFixture();
    std::string huge;
    while (huge.size() < (5U << 20)) huge += Cp1251("очень длинный текст ");
    const std::string nul("a\0b", 3);
    Write(quiz::QuestionsFileName,
          huge + "\r\n" + Cp1251("<b>жирный</b> & &&") + "\r\n" + nul + "\r\n\x98\r\n");
    std::string variants = "<img src=x.png>\r\n&" + Cp1251("Да") + "\r\n";
    for (int n = 3; n <= 36; ++n) variants += huge.substr(0, 100000) + "\r\n";
    Write(quiz::VariantsFileName, variants);
    Start();

    EXPECT_GT(Form1->Label1->Caption().Utf8().size(), huge.size());  // two bytes a letter
    EXPECT_EQ(U(Form1->ComboBox1->Items()[0]), "<img src=x.png>");
    EXPECT_EQ(U(Form1->ComboBox1->Items()[1]), "&Да");
    EXPECT_TRUE(QTest::qWaitForWindowExposed(forms::qt::Widget(*Form1)));

    PressNext();
    EXPECT_EQ(U(Form1->Label1->Caption()), "<b>жирный</b> & &&");
    PressNext();
    EXPECT_EQ(U(Form1->Label1->Caption()), nul);
    PressNext();
    EXPECT_EQ(U(Form1->Label1->Caption()), "\u0098");
    Form1->ComboBox1->SetItemIndex(1);
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 1);
    for (int t = 4; t < 15; ++t) PressNext();
    const Box box = CloseNextModalBox([] { PressNext(); });
    EXPECT_EQ(box.text.rfind("Ошибок ", 0), 0U) << box.text;
    EXPECT_TRUE(Form1->Button1->Enabled());
}

TEST_F(WindowTest, MissingFileShowsTheErrorBoxAndDisablesNext) {
    WriteFixture();
    std::filesystem::remove(Dir() / quiz::ItemsFileName);
    const Box box = CloseNextModalBox([this] { Start(); });
    EXPECT_EQ(box.text, "File not found.");
    EXPECT_EQ(box.caption, "window_tests");
    EXPECT_TRUE(box.hasIcon);
    const char* const designTexts[] = {"Вопрос", "А", "Б", "В", "Г", "Д"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(U(Labels()[i]->Caption()), designTexts[i]) << i;
    for (forms::TComboBox* combo : Boxes()) EXPECT_EQ(combo->Items().Count(), 0);
    EXPECT_FALSE(Form1->Button1->Enabled());
    PressNext();  // does nothing
    EXPECT_EQ(U(Form1->Label1->Caption()), "Вопрос");
}

// Room for two of the three files: the third can't be opened.
TEST_F(WindowTest, TooFewFileHandlesShowTooManyOpenFiles) {
    WriteFixture();
    EXPECT_EQ(StartWithRoomFor(2), "Too many open files.");
    EXPECT_EQ(U(Form1->Label1->Caption()), "Вопрос");
    EXPECT_FALSE(Form1->Button1->Enabled());
}

// Room for the three files and nothing more: the texts are still decoded and shown, since the
// decoder was made ready before the files were opened.
TEST_F(WindowTest, RoomForJustTheDataFilesIsEnough) {
#ifdef MATCHTEST_SANITIZED
    // UBSan's vptr check reads an object it has not met the type of yet through a pipe it opens
    // then: with no descriptor left past the files, the window's start meets types the warm-up
    // in StartWithRoomFor does not, and a valid object is reported as one with an invalid vptr.
    GTEST_SKIP() << "UBSan's type check needs a file descriptor of its own";
#endif
    WriteFixture();
    EXPECT_EQ(StartWithRoomFor(3), "");
    EXPECT_EQ(U(Form1->Label1->Caption()), "Первый вопрос");
    EXPECT_EQ(U(Form1->ComboBox1->Items()[1]), "Нет");
    EXPECT_TRUE(Form1->Button1->Enabled());
}

TEST_F(WindowTest, TaskTextIsShownBeforeAReadErrorInTheOtherFiles) {
    WriteFixture();
    // Opening a process's memory succeeds; reading it from offset 0 fails with EIO.
    const auto items = Dir() / quiz::ItemsFileName;
    std::filesystem::remove(items);
    std::filesystem::create_symlink("/proc/self/mem", items);
    const Box box = CloseNextModalBox([this] { Start(); });
    EXPECT_EQ(box.text, "I/O error " + std::to_string(quiz::ReadFaultCode) + ".");
    EXPECT_EQ(U(Form1->Label1->Caption()), "Первый вопрос");
    EXPECT_EQ(U(Form1->Label2->Caption()), "А");
    EXPECT_FALSE(Form1->Button1->Enabled());
}

}  // namespace
