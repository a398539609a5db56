// Labels, buttons and combo boxes over Qt widgets.

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Forms.h"
#include "Native.h"
#include "StdCtrls.h"
#include "TextCut.h"

namespace forms {

namespace {

std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.constData()),
            static_cast<std::size_t>(text.size())};
}

// Draws its caption itself, so that "&" marks underline without a buddy or a shortcut and
// nothing is read as markup.
class LabelWidget : public QLabel {
  public:
    LabelWidget() {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    LabelWidget(const LabelWidget&) = delete;
    LabelWidget& operator=(const LabelWidget&) = delete;
    ~LabelWidget() override { setText(QString()); }

    // Shows the first `length` units of `caption`, which the label keeps: the widget's text is
    // that part of it, read in place (so it is let go of before the caption is).
    void SetCaption(const String& caption, std::size_t length) {
        setText(QString());
        caption_ = caption;
        whole_ = qt::InPlace(caption_);
        setText(length == caption_.Length()
                    ? whole_
                    : QString::fromRawData(whole_.constData(), static_cast<qsizetype>(length)));
        CutForLargestBox();
        UpdateAccessibleName();
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect box = contentsRect();
        style()->drawItemText(&painter, box, kFlags, palette(), isEnabled(), VisiblePart(box),
                              foregroundRole());
    }

    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        UpdateAccessibleName();
    }

    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            advances_.fill(-1);
            CutForLargestBox();
        }
    }

  private:
    // A tab moves on to the next stop, eight widths of "x" (the font's average character, as
    // the Windows label counts) apart.
    static constexpr int kFlags =
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::TextExpandTabs;
    // Wider or higher than this, a box shows no more of a long text than a box of this size.
    static constexpr int kLargestBox = 4096;

    int LineSpacing() const { return std::max(1, fontMetrics().lineSpacing()); }

    // The part of the caption that decides what shows in `box`: the text is laid out no
    // further than the box's lower edge, and a word wider than the box no further than its
    // right edge, so a caption of megabytes paints as fast as a short one. A caption that
    // fits is the whole caption.
    QString VisiblePart(const QRect& box) const {
        const int width = std::min(box.width(), kLargestBox);
        const std::size_t length = ShownLength(width, box.height() / LineSpacing() + 2);
        const auto keep = [this, width](std::u16string_view word) {
            return KeptOfWord(word, width);
        };
        const std::u16string part = CutLongWords(View(shown_), keep, length);
        if (part.size() == static_cast<std::size_t>(whole_.size())) return whole_;
        return QString::fromStdU16String(part);
    }

    // The caption is cut once for the largest box, so that a paint walks a bounded part of it.
    void CutForLargestBox() {
        const auto keep = [this](std::u16string_view word) {
            return KeptOfWord(word, kLargestBox);
        };
        shown_ = QString::fromStdU16String(CutLongWords(
            View(text()), keep, ShownLength(kLargestBox, kLargestBox / LineSpacing() + 2)));
    }

    // As much of a word as makes it wider than a box of `width` pixels with room to spare
    // (kerning narrows a run of letters by far less than a fifth), and two letters more.
    std::size_t KeptOfWord(std::u16string_view word, int width) const {
        const qreal needed = 1.25 * width + 8;
        qreal advance = 0;
        std::size_t kept = 0;
        while (kept < word.size() && advance <= needed) advance += Advance(word[kept++]);
        return kept + 2;
    }

    qreal Advance(char16_t c) const {
        if (c >= advances_.size()) return QFontMetricsF(font()).horizontalAdvance(QChar(c));
        float& advance = advances_[c];
        if (advance < 0) advance = float(QFontMetricsF(font()).horizontalAdvance(QChar(c)));
        return advance;
    }

    // A screen reader is told what can show, not megabytes; an explicit name is kept.
    void UpdateAccessibleName() {
        if (property(qt::kExplicitAccessibleName).toBool()) return;
        const QString name =
            QString::fromStdU16String(WithoutMarks(View(VisiblePart(contentsRect()))));
        if (name != accessibleName()) setAccessibleName(name);
    }

    String caption_;
    QString whole_;  // caption_ in place, whose beginning the widget's text may be
    QString shown_;  // the caption with its words cut for the largest box
    // The advances of the letters that words are made of, in the label's font; -1 until known.
    mutable std::array<float, 0x0530> advances_ = [] {
        std::array<float, 0x0530> unknown;
        unknown.fill(-1);
        return unknown;
    }();
};

// A press of Enter clicks at once, Space as it is let go; a held key clicks once, and the
// second click of a double click clicks nothing (KeyPresses, MousePresses).
class ButtonWidget : public QPushButton {
  public:
    ButtonWidget() {
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QPushButton::clicked, this, [this] { Fire(); });
    }

    void SetHandler(TNotifyEvent handler) { handler_ = std::move(handler); }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if ((enter && plain) || event->key() == Qt::Key_Space) {
            event->accept();
            if (!qt::KeyVerdict(*event)) return;  // a repeat
            if (enter) {
                click();
                return;
            }
        }
        QPushButton::keyPressEvent(event);
    }

    void keyReleaseEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Space && !qt::KeyVerdict(*event)) {
            event->accept();  // a repeat's release, or the end of a hold already ended
            return;
        }
        QPushButton::keyReleaseEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) mouse_.Press(false);
        QPushButton::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // The layer's MousePresses decides (today: a second press is never taken), which
        // Debian 13's cppcheck sees through.
        // cppcheck-suppress knownConditionTrueFalse
        if (event->button() == Qt::LeftButton && !mouse_.Press(true)) {
            event->accept();
            return;
        }
        QPushButton::mouseDoubleClickEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && !mouse_.Release()) {
            event->accept();
            return;
        }
        QPushButton::mouseReleaseEvent(event);
    }

  private:
    void Fire() const { Dispatch(handler_); }

    TNotifyEvent handler_;
    MousePresses mouse_;
};

class ComboWidget;
void InstallAccessibleFactory();

// Tells its combo box whether an edit of the field was a character typed at the end of the
// text: only that completes, so a deletion never brings the deleted tail back.
class ComboLineEdit : public QLineEdit {
  public:
    explicit ComboLineEdit(ComboWidget& combo);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    ComboWidget& combo_;
    bool typing_ = false;  // while a typed character is being inserted
};

class ComboWidget : public QComboBox {
  public:
    explicit ComboWidget(TComboBox& box) : box_(box) {
        InstallAccessibleFactory();
        setFocusPolicy(Qt::StrongFocus);  // the wheel gives no focus
        auto* edit = new ComboLineEdit(*this);
        setLineEdit(edit);
        setCompleter(nullptr);
        setInsertPolicy(QComboBox::NoInsert);
        // QComboBox selects the entry of equal text when the field loses the focus or takes
        // Enter; here only an edit, the list or the keys select.
        QObject::disconnect(edit, &QLineEdit::editingFinished, nullptr, nullptr);
        QObject::disconnect(edit, &QLineEdit::returnPressed, nullptr, nullptr);
        setCurrentIndex(-1);
        // A long entry is shown from its start: the list does not cut out its middle, and the
        // field shows its beginning once it is chosen (typing keeps the cursor where it types).
        view()->setTextElideMode(Qt::ElideNone);
        view()->installEventFilter(this);
        connect(this, &QComboBox::currentIndexChanged, this, [this] {
            if (!selectingByEdit_) ShowChosen();
        });
        connect(this, &QComboBox::activated, this, [this] { ShowStart(); });
    }

    // An entry the box put in the field (chosen with the keys or from the list) is selected
    // whole while the box has the focus, as in the platform's own box, so that typing replaces
    // it; either way the field shows the start of its text.
    void ShowChosen() {
        QLineEdit* edit = lineEdit();
        if (edit->hasFocus() || view()->isVisible()) {
            const auto length = static_cast<int>(edit->text().size());
            edit->setSelection(length, -length);
        } else {
            edit->setCursorPosition(0);
        }
    }

    // The field shows the start of its text.
    void ShowStart() {
        QLineEdit* edit = lineEdit();
        if (edit->hasSelectedText() && edit->selectedText() == edit->text()) {
            edit->setSelection(static_cast<int>(edit->text().size()),
                               -static_cast<int>(edit->text().size()));
        } else {
            edit->setCursorPosition(0);
        }
    }

    // The list opens as wide as its widest entry needs, up to the screen's width; the box
    // itself keeps its size.
    void showPopup() override {
        int wanted = view()->sizeHintForColumn(0) + 2 * view()->frameWidth();
        if (count() > maxVisibleItems()) {
            wanted += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view());
        }
        const QScreen* here = screen();
        const int room = here != nullptr ? here->availableGeometry().width() : wanted;
        view()->setMinimumWidth(std::min(wanted, room));
        // Opened with nothing chosen, the list marks nothing (the view would mark its first
        // entry when it takes the focus, unless told its current entry): Down marks the first.
        if (currentIndex() < 0) view()->setCurrentIndex(QModelIndex());
        QComboBox::showPopup();
        // The list's own frame comes on top, and the style may shift it: the whole of it is
        // placed on the screen, by its final geometry.
        QWidget* popup = view()->window();
        if (here == nullptr) return;
        const QRect area = here->availableGeometry();
        const QRect frame = popup->frameGeometry();
        const int excess = std::max(0, frame.width() - area.width());
        if (excess > 0) {
            view()->setMinimumWidth(std::max(0, view()->minimumWidth() - excess));
            if (popup->layout() != nullptr) popup->layout()->activate();
        }
        const int right = frame.right() - excess;
        const int shift = std::max(std::min(0, area.right() - right), area.left() - frame.left());
        const QRect inner = popup->geometry();
        popup->setGeometry(inner.x() + shift, inner.y(), inner.width() - excess, inner.height());
    }

    // However the list closes, the field and the selection agree (SelectionWhenListCloses).
    void hidePopup() override {
        // A click outside the open list only closes it, as the platform's list does: the
        // press is not replayed to the control under it (a click on «Далее» presses nothing).
        // Set here, as the list closes, since the toolkit sets the flag itself on each press.
        view()->window()->setAttribute(Qt::WA_NoMouseReplay);
        QComboBox::hidePopup();
        const int index = SelectionWhenListCloses(box_.Items(), currentIndex(),
                                                  qt::FromQString(lineEdit()->text()));
        if (index != currentIndex()) SelectKeepingText(index);
    }

    // The keys of the open list are the platform's: Up, Down, Page Up and Page Down move the
    // highlight, which the field follows; Enter, Escape, F4, Alt+Up and Alt+Down close the list
    // (Enter with nothing marked chooses nothing, where the toolkit would keep the list open); Tab
    // closes it and moves the focus on; every other key goes to the field (typing completes
    // there, End moves its cursor).
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != view() || event->type() != QEvent::KeyPress || forwarding_)
            return QComboBox::eventFilter(watched, event);
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        const Qt::KeyboardModifiers modifiers = keyEvent->modifiers() & ~Qt::KeypadModifier;
        const bool plain = (modifiers & (Qt::ControlModifier | Qt::AltModifier)) == 0;
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !view()->currentIndex().isValid()) {
            hidePopup();
            return true;
        }
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && plain) {
            hidePopup();
            focusNextPrevChild(key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier) == 0);
            return true;
        }
        const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                           key == Qt::Key_PageDown;
        const bool closes = key == Qt::Key_Return || key == Qt::Key_Enter ||
                            key == Qt::Key_Escape || key == Qt::Key_F4;
        if (moves && (modifiers & Qt::AltModifier) != 0) {  // Alt+Up and Alt+Down close it
            hidePopup();
            return true;
        }
        if (moves) {
            // The view moves its highlight first (the toolkit's own handling, through the
            // filters), then the field shows the entry.
            const std::unique_ptr<QEvent> copy(event->clone());
            forwarding_ = true;
            QApplication::sendEvent(view(), copy.get());
            forwarding_ = false;
            const QModelIndex marked = view()->currentIndex();
            if (marked.isValid() && marked.row() != currentIndex()) setCurrentIndex(marked.row());
            return true;
        }
        if (closes) return QComboBox::eventFilter(watched, event);
        const std::unique_ptr<QEvent> copy(event->clone());
        QApplication::sendEvent(lineEdit(), copy.get());
        return true;
    }

    // Marks entry `index` (none for -1) in the open list, after an edit of the field chose it.
    void MarkInList(int index) {
        if (!view()->isVisible()) return;
        view()->setCurrentIndex(index >= 0 ? model()->index(index, modelColumn()) : QModelIndex());
    }

    // After the user edited the field (typed: a character typed at the end of the text): the
    // selection follows SelectionAfterEdit; typed text is completed to the entry it selects,
    // with the completed tail selected in the field.
    void Edited(bool typed) {
        QLineEdit* edit = lineEdit();
        const QString text = edit->text();
        const int index = SelectionAfterEdit(box_.Items(), qt::FromQString(text), typed);
        if (typed && index >= 0) {
            const QString entry = itemText(index);
            selectingByEdit_ = true;
            setCurrentIndex(index);
            selectingByEdit_ = false;
            MarkInList(index);
            if (edit->text() != entry) edit->setText(entry);
            // The completed tail is selected from its end back to the cursor, which stays
            // after the typed letters, so the field keeps showing what was typed.
            edit->setSelection(static_cast<int>(entry.size()),
                               -static_cast<int>(entry.size() - text.size()));
            return;
        }
        SelectKeepingText(index);
    }

    // Selects entry `index` (or none, -1) while the field keeps its text and cursor.
    void SelectKeepingText(int index) {
        QLineEdit* edit = lineEdit();
        const QString text = edit->text();
        const int cursor = edit->cursorPosition();
        if (currentIndex() != index) {
            selectingByEdit_ = true;
            setCurrentIndex(index);
            selectingByEdit_ = false;
            MarkInList(index);
        }
        if (edit->text() != text) edit->setText(text);
        edit->setCursorPosition(cursor);
    }

    // The entries whole, in the list's order; the list holds their beginnings.
    std::vector<String> entries;

  protected:
    void wheelEvent(QWheelEvent* event) override {
        if (!hasFocus()) {
            event->ignore();  // lets the client area scroll instead
            return;
        }
        QComboBox::wheelEvent(event);
    }

  private:
    TComboBox& box_;
    bool selectingByEdit_ = false;  // while an edit of the field selects an entry
    bool forwarding_ = false;       // while a key of the open list goes on to the list itself
};

// What a screen reader is told about a combo box. Qt's own account, on Linux, names an editable
// combo box by its text as soon as it holds one, so the accessible name that says which item a
// list is for would be lost once an option is chosen. This one keeps the name and gives the text
// as the value; the children are Qt's: the drop-down list, then the edit field.
class ComboAccessible : public QAccessibleWidget {
  public:
    explicit ComboAccessible(ComboWidget& combo)
        : QAccessibleWidget(&combo, QAccessible::ComboBox) {}

    int childCount() const override { return 2; }

    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(Combo().view());
        if (index == 1) return QAccessible::queryAccessibleInterface(Combo().lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        if (child->object() == Combo().view()) return 0;
        if (child->object() == Combo().lineEdit()) return 1;
        return -1;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Combo().currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Combo().view()->isVisible();
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction()) return;
        if (Combo().view()->isVisible()) {
            Combo().hidePopup();
        } else {
            Combo().showPopup();
        }
    }

  private:
    QComboBox& Combo() const { return *static_cast<QComboBox*>(widget()); }
};

// Gives our combo boxes the account above. Qt asks the factories installed last first, and the
// QApplication installs its own, so this one is installed after it, with the first combo box.
QAccessibleInterface* AccessibleFactory(const QString&, QObject* object) {
    if (auto* combo = dynamic_cast<ComboWidget*>(object)) return new ComboAccessible(*combo);
    return nullptr;
}

ComboLineEdit::ComboLineEdit(ComboWidget& combo) : combo_(combo) {
    // Every edit by the user, the mouse's paste included; never a change made by the program.
    connect(this, &QLineEdit::textEdited, this, [this] {
        combo_.Edited(typing_ && !hasSelectedText() && cursorPosition() == text().size());
    });
}

void ComboLineEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    typing_ = !typed.isEmpty() && typed.at(0).isPrint();
    QLineEdit::keyPressEvent(event);
    typing_ = false;
}

// Tab selects the whole text, as the platform does, with the cursor at its start, so that
// the field shows the beginning of a long entry.
void ComboLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (hasSelectedText() && selectedText() == text()) combo_.ShowStart();
}

void ComboLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    typing_ = !event->commitString().isEmpty();
    QLineEdit::inputMethodEvent(event);
    typing_ = false;
}

void InstallAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleFactory);
        return true;
    }();
    (void)installed;
}

LabelWidget& Label(const TControl& control) {
    return static_cast<LabelWidget&>(*qt::Widget(control));
}
ButtonWidget& Button(const TControl& control) {
    return static_cast<ButtonWidget&>(*qt::Widget(control));
}
ComboWidget& Combo(const TControl& control) {
    return static_cast<ComboWidget&>(*qt::Widget(control));
}

}  // namespace

// ---- TLabel

TLabel::TLabel(TForm& owner) : TControl(owner, std::make_unique<NativeControl>(new LabelWidget)) {
    SetBounds(0, 0, NewWidth, NewHeight);
}

void TLabel::SetCaption(const String& caption) {
    if (caption == caption_) return;  // a long text costs nothing twice
    caption_ = caption;
    Label(*this).SetCaption(caption, NormalizedLength(caption.Utf16()));
}

// ---- TButton

TButton::TButton(TForm& owner)
    : TWinControl(owner, std::make_unique<NativeControl>(new ButtonWidget)) {
    SetBounds(0, 0, NewWidth, NewHeight);
}

void TButton::SetCaption(const String& caption) {
    caption_ = caption;
    Button(*this).setText(qt::ToQString(NormalizedCaption(caption)));
}

void TButton::SetOnClick(TNotifyEvent handler) { Button(*this).SetHandler(std::move(handler)); }

// ---- TComboBox

void TComboItems::Add(const String& entry) {
    ComboWidget& combo = Combo(box_);
    const bool none = combo.currentIndex() < 0;
    const QString text = combo.currentText();
    // The list and the edit field show one line of an entry: its beginning, which they are
    // given a copy of (the field may keep it when the list is emptied). The whole entry is
    // kept once beside them.
    const std::u16string_view whole = entry.Utf16();
    combo.entries.push_back(entry);
    combo.addItem(QString(reinterpret_cast<const QChar*>(whole.data()),
                          static_cast<qsizetype>(ShownEntryLength(whole))));
    // QComboBox makes the first entry of an empty list current.
    if (none && combo.currentIndex() >= 0) {
        combo.setCurrentIndex(-1);
        combo.setEditText(text);
    }
}

void TComboItems::Clear() {
    ComboWidget& combo = Combo(box_);
    const QString text = combo.currentText();
    combo.clear();
    combo.entries.clear();
    if (combo.currentText() != text) combo.setEditText(text);
    combo.ShowStart();
}

int TComboItems::Count() const { return Combo(box_).count(); }

String TComboItems::operator[](int index) const {
    const std::vector<String>& entries = Combo(box_).entries;
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return {};
    return entries[static_cast<std::size_t>(index)];
}

TComboBox::TComboBox(TForm& owner)
    : TWinControl(owner, std::make_unique<NativeControl>(new ComboWidget(*this))) {
    SetBounds(0, 0, NewWidth, NewHeight);
}

int TComboBox::ItemIndex() const { return Combo(*this).currentIndex(); }

void TComboBox::SetItemIndex(int index) {
    ComboWidget& combo = Combo(*this);
    if (index >= 0 && index < combo.count()) {
        combo.setCurrentIndex(index);
        if (combo.currentText() != combo.itemText(index)) combo.setEditText(combo.itemText(index));
        combo.ShowStart();
    } else {
        combo.setCurrentIndex(-1);
        combo.setEditText(QString());
    }
}

String TComboBox::Text() const { return qt::FromQString(Combo(*this).currentText()); }

void TComboBox::SetText(const String& text) {
    ComboWidget& combo = Combo(*this);
    combo.setCurrentIndex(SelectionAfterEdit(items_, text, false));
    combo.setEditText(qt::ToQString(text));
    combo.ShowStart();
}

}  // namespace forms
