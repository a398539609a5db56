#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "InOutError.h"
#include "QuizContent.h"
#include "QuizTables.h"
#include "Unit1.h"
#include "qt/QtNative.h"

using quiz::AnswerKey;

namespace {

// A text as the data files hold it: Windows-1251 bytes.
std::string Cp1251(const char* utf8) {
    QStringEncoder encoder("windows-1251");
    return QByteArray(encoder.encode(QString::fromUtf8(utf8))).toStdString();
}

QString Q(const forms::String& text) { return QString::fromStdString(text.Utf8()); }

// A modal box as the user sees it.
struct Box {
    QString caption;
    QString text;
    bool hasIcon = false;
};

// Runs `action`, which opens a modal box, reads the box and closes it with Enter.
Box CloseNextModalBox(const std::function<void()>& action) {
    Box box;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || seen) return;
        seen = true;
        box.caption = modal->windowTitle();
        for (QLabel* label : modal->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) box.text += label->text();
            if (!label->pixmap().isNull()) box.hasIcon = true;
        }
        QTest::keyClick(modal, Qt::Key_Return);
    });
    poll.start();
    action();
    poll.stop();
    if (!seen) qWarning("no modal box was opened");
    return box;
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    int argc_ = 1;
    char* argv_[2] = {const_cast<char*>("window_tests"), nullptr};

    void Write(const std::filesystem::path& name, const std::string& bytes) {
        std::ofstream(std::filesystem::path(dir_.path().toStdString()) / name, std::ios::binary)
            << bytes;
    }

    // Task texts "q<t>" (task 1: "Первый вопрос"), items "i<t>.<p>", options "v<n>";
    // task 1's options are "Да" and "Нет".
    void WriteFixture() {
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
        std::filesystem::current_path(dir_.path().toStdString());
        forms::Application->Initialize(argc_, argv_);
        forms::Application->CreateForm(Form1);
        forms::Application->MainForm()->Show();
    }

    std::array<forms::TComboBox*, 5> Boxes() const {
        return {Form1->ComboBox1, Form1->ComboBox2, Form1->ComboBox3, Form1->ComboBox4,
                Form1->ComboBox5};
    }
    std::array<forms::TLabel*, 6> Labels() const {
        return {Form1->Label1, Form1->Label2, Form1->Label3,
                Form1->Label4, Form1->Label5, Form1->Label6};
    }

    // Starts the window as Start does, with room for only `files` more open files while the
    // form is created; returns the error box's text, empty when none opened.
    QString StartWithRoomFor(int files) {
        std::filesystem::current_path(dir_.path().toStdString());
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
        const int lowestFree = dup(0);
        close(lowestFree);
        rlimit saved{};
        getrlimit(RLIMIT_NOFILE, &saved);
        rlimit tight = saved;
        tight.rlim_cur = static_cast<rlim_t>(lowestFree + files);
        setrlimit(RLIMIT_NOFILE, &tight);
        QString text;
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || seen) return;
            seen = true;
            for (QLabel* label : modal->findChildren<QLabel*>()) text += label->text();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        poll.start();
        forms::Application->CreateForm(Form1);
        poll.stop();
        setrlimit(RLIMIT_NOFILE, &saved);
        forms::Application->MainForm()->Show();
        return text;
    }

    void PressNext() { QTest::mouseClick(forms::qt::Widget(*Form1->Button1), Qt::LeftButton); }

    // Answers every task with the key, except the given {task, position} pairs, left unchosen.
    Box Pass(const std::vector<std::pair<int, int>>& unanswered) {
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
                box = CloseNextModalBox([this] { PressNext(); });
            }
        }
        return box;
    }

  private slots:
    void init() { QVERIFY(dir_.isValid()); }

    void startShowsTaskOne() {
        WriteFixture();
        Start();
        QCOMPARE(Q(Form1->Caption()), QString("Form1"));
        QCOMPARE(Q(Form1->Label1->Caption()), QString("Первый вопрос"));
        for (int p = 1; p <= 5; ++p) {
            QCOMPARE(Q(Labels()[p]->Caption()), QString("i1.%1").arg(p));
            forms::TComboBox* box = Boxes()[p - 1];
            QCOMPARE(box->Items().Count(), 2);
            QCOMPARE(Q(box->Items()[0]), QString("Да"));
            QCOMPARE(Q(box->Items()[1]), QString("Нет"));
            QCOMPARE(box->ItemIndex(), -1);
            QCOMPARE(Q(box->Text()), QString());
        }
        QVERIFY(Form1->Button1->Enabled());
        QVERIFY(QTest::qWaitForWindowActive(forms::qt::Widget(*Form1)));
        QCOMPARE(QApplication::focusWidget(), forms::qt::Widget(*Form1->Button1));
    }

    void fullPassReportsTheMistakes() {
        WriteFixture();
        Start();
        const Box box = Pass({{3, 2}, {11, 5}});
        QCOMPARE(box.text, QString("Ошибок 2\nОшибки:\nЗадание 3позиция 2\nЗадание 11позиция 5"));
        QCOMPARE(box.caption, QString("window_tests"));
        QVERIFY(!box.hasIcon);
        // The window stays on task 15.
        QCOMPARE(Q(Form1->Label1->Caption()), QString("q15"));
        QCOMPARE(Q(Form1->ComboBox1->Items()[2]), QString("v36"));
    }

    void nothingChosenIsSeventyFiveMistakes() {
        WriteFixture();
        Start();
        for (int t = 1; t < 15; ++t) PressNext();
        const Box box = CloseNextModalBox([this] { PressNext(); });
        const QStringList lines = box.text.split('\n');
        QCOMPARE(lines.size(), 77);
        QCOMPARE(lines[0], QString("Ошибок 75"));
        QCOMPARE(lines[1], QString("Ошибки:"));
        QCOMPARE(lines[2], QString("Задание 1позиция 1"));
        QCOMPARE(lines[76], QString("Задание 15позиция 5"));
    }

    void pressAfterTheFinishShowsTheSameReport() {
        WriteFixture();
        Start();
        const Box first = Pass({{15, 5}});
        QCOMPARE(first.text, QString("Ошибок 1\nОшибки:\nЗадание 15позиция 5"));
        Form1->ComboBox5->SetItemIndex(AnswerKey[15][5] - 1);  // too late: nothing is recorded
        const Box again = CloseNextModalBox([this] { PressNext(); });
        QCOMPARE(again.text, first.text);
    }

    void nextTaskStartsWithEmptyEditFields() {
        WriteFixture();
        Start();
        Form1->ComboBox1->SetItemIndex(1);
        Form1->ComboBox2->SetText("typed");
        PressNext();
        for (forms::TComboBox* box : Boxes()) {
            QCOMPARE(box->ItemIndex(), -1);
            QCOMPARE(Q(box->Text()), QString());
            QCOMPARE(box->Items().Count(), 2);
            QCOMPARE(Q(box->Items()[0]), QString("v3"));
        }
        QCOMPARE(Q(Form1->Label1->Caption()), QString("q2"));
        QCOMPARE(Q(Form1->Label3->Caption()), QString("i2.2"));
    }

    void typingTheBeginningOfAnOptionChoosesIt() {
        WriteFixture();
        Start();
        QWidget* box = forms::qt::Widget(*Form1->ComboBox2);
        box->setFocus();
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString("н"), Qt::NoModifier);
        QCOMPARE(Form1->ComboBox2->ItemIndex(), 1);
        QCOMPARE(Q(Form1->ComboBox2->Text()), QString("Нет"));
        QCOMPARE(Form1->ComboBox1->ItemIndex(), -1);
    }

    // Whatever the files hold, the window shows it as text and can be used to the end.
    void oddTextsKeepTheWindowUsable() {
        WriteFixture();
        std::string huge;
        while (huge.size() < (5u << 20)) huge += Cp1251("очень длинный текст ");
        std::string nul("a\0b", 3);
        Write(quiz::QuestionsFileName,
              huge + "\r\n" + Cp1251("<b>жирный</b> & &&") + "\r\n" + nul + "\r\n\x98\r\n");
        std::string variants = "<img src=x.png>\r\n&" + Cp1251("Да") + "\r\n";
        for (int n = 3; n <= 36; ++n) variants += huge.substr(0, 100000) + "\r\n";
        Write(quiz::VariantsFileName, variants);
        Start();

        QVERIFY(Form1->Label1->Caption().Utf8().size() > huge.size());  // two bytes a letter
        QCOMPARE(Q(Form1->ComboBox1->Items()[0]), QString("<img src=x.png>"));
        QCOMPARE(Q(Form1->ComboBox1->Items()[1]), QString("&Да"));
        QVERIFY(QTest::qWaitForWindowExposed(forms::qt::Widget(*Form1)));

        PressNext();
        QCOMPARE(Q(Form1->Label1->Caption()), QString("<b>жирный</b> & &&"));
        PressNext();
        QCOMPARE(Form1->Label1->Caption().Utf8(), nul);
        PressNext();
        QCOMPARE(Q(Form1->Label1->Caption()), QString(QChar(0x98)));
        Form1->ComboBox1->SetItemIndex(1);
        QCOMPARE(Form1->ComboBox1->ItemIndex(), 1);
        for (int t = 4; t < 15; ++t) PressNext();
        const Box box = CloseNextModalBox([this] { PressNext(); });
        QVERIFY(box.text.startsWith("Ошибок "));
        QVERIFY(Form1->Button1->Enabled());
    }

    void missingFileShowsTheErrorBoxAndDisablesNext() {
        WriteFixture();
        std::filesystem::remove(std::filesystem::path(dir_.path().toStdString()) /
                                quiz::ItemsFileName);
        const Box box = CloseNextModalBox([this] { Start(); });
        QCOMPARE(box.text, QString("File not found."));
        QCOMPARE(box.caption, QString("window_tests"));
        QVERIFY(box.hasIcon);
        const char* designTexts[] = {"Вопрос", "А", "Б", "В", "Г", "Д"};
        for (int i = 0; i < 6; ++i) QCOMPARE(Q(Labels()[i]->Caption()), QString(designTexts[i]));
        for (forms::TComboBox* combo : Boxes()) QCOMPARE(combo->Items().Count(), 0);
        QVERIFY(!Form1->Button1->Enabled());
        PressNext();  // does nothing
        QCOMPARE(Q(Form1->Label1->Caption()), QString("Вопрос"));
    }

    // Room for two of the three files: the third can't be opened.
    void tooFewFileHandlesShowTooManyOpenFiles() {
        WriteFixture();
        QCOMPARE(StartWithRoomFor(2), QString("Too many open files."));
        QCOMPARE(Q(Form1->Label1->Caption()), QString("Вопрос"));
        QVERIFY(!Form1->Button1->Enabled());
    }

    // Room for the three files and nothing more: the texts are still decoded and shown, since
    // the decoder was made ready before the files were opened.
    void roomForJustTheDataFilesIsEnough() {
        WriteFixture();
        QCOMPARE(StartWithRoomFor(3), QString());
        QCOMPARE(Q(Form1->Label1->Caption()), QString("Первый вопрос"));
        QCOMPARE(Q(Form1->ComboBox1->Items()[1]), QString("Нет"));
        QVERIFY(Form1->Button1->Enabled());
    }

    void taskTextIsShownBeforeAReadErrorInTheOtherFiles() {
        WriteFixture();
        // Opening a process's memory succeeds; reading it from offset 0 fails with EIO.
        const auto items = std::filesystem::path(dir_.path().toStdString()) / quiz::ItemsFileName;
        std::filesystem::remove(items);
        std::filesystem::create_symlink("/proc/self/mem", items);
        const Box box = CloseNextModalBox([this] { Start(); });
        QCOMPARE(box.text, QString("I/O error %1.").arg(quiz::ReadFaultCode));
        QCOMPARE(Q(Form1->Label1->Caption()), QString("Первый вопрос"));
        QCOMPARE(Q(Form1->Label2->Caption()), QString("А"));
        QVERIFY(!Form1->Button1->Enabled());
    }
};

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
