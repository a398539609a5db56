// Labels, buttons and combo boxes over Qt widgets.

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <exception>

#include "Forms.h"
#include "QtNative.h"
#include "StdCtrls.h"

namespace forms {

namespace {

// The caption as a screen reader should say it: "&&" is one "&", a lone "&" is dropped.
QString WithoutMnemonics(const QString& caption) {
    if (!caption.contains(u'&')) return caption;
    QString plain;
    plain.reserve(caption.size());
    for (auto at = caption.cbegin(); at != caption.cend(); ++at) {
        if (*at == u'&') {
            if (at + 1 == caption.cend() || at[1] != u'&') continue;
            ++at;
        }
        plain += *at;
    }
    return plain;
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

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect box = contentsRect();
        style()->drawItemText(&painter, box, kFlags, palette(), isEnabled(), VisiblePart(box),
                              foregroundRole());
    }

  private:
    static constexpr int kFlags =
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;

    // The beginning of the caption that decides what shows in `box`: a text long enough to
    // wrap past the box's lower edge is laid out no further, so a caption of megabytes paints
    // as fast as a short one. The first guess allows a character per pixel of every line that
    // fits; only a word wider than the box makes it grow.
    QString VisiblePart(const QRect& box) const {
        const QString& caption = text();
        const QFontMetrics metrics = fontMetrics();
        const qsizetype lines = box.height() / std::max(1, metrics.lineSpacing()) + 2;
        qsizetype length = 2 * lines * (std::max(0, box.width()) + 1);  // "&&" is one character
        while (length < caption.size()) {
            QString part = caption.left(length);
            const QRect laidOut =
                metrics.boundingRect(QRect(0, 0, std::max(1, box.width()), 1 << 24), kFlags, part);
            if (laidOut.height() > box.height() + metrics.lineSpacing()) return part;
            length *= 4;
        }
        return caption;
    }
};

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
        if (enter && !event->isAutoRepeat() &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

  private:
    void Fire() {
        if (!handler_) return;
        // An exception must not cross the toolkit's event loop: it is reported as the
        // platform reports one from an event handler.
        try {
            handler_();
        } catch (const std::exception& error) {
            Application->ShowException(error);
        }
    }

    TNotifyEvent handler_;
};

class ComboWidget;
void InstallAccessibleFactory();

// Tells its combo box which edits were typed, so that only typing completes: a deletion must
// not bring the deleted tail back.
class ComboLineEdit : public QLineEdit {
  public:
    explicit ComboLineEdit(ComboWidget& combo) : combo_(combo) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    ComboWidget& combo_;
};

class ComboWidget : public QComboBox {
  public:
    ComboWidget() {
        InstallAccessibleFactory();
        setFocusPolicy(Qt::StrongFocus);  // the wheel gives no focus
        setLineEdit(new ComboLineEdit(*this));
        setCompleter(nullptr);
        setInsertPolicy(QComboBox::NoInsert);
        setCurrentIndex(-1);
        // A long entry is shown from its start: the list does not cut out its middle, and the
        // field shows its beginning once it is chosen (typing keeps the cursor where it types).
        view()->setTextElideMode(Qt::ElideNone);
        connect(this, &QComboBox::currentIndexChanged, this, [this] {
            if (!typing_) ShowStart();
        });
        connect(this, &QComboBox::activated, this, [this] { ShowStart(); });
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
        QComboBox::showPopup();
        // The list's own frame comes on top; keep the whole of it on the screen.
        QWidget* popup = view()->window();
        if (here != nullptr && popup->width() > room) {
            view()->setMinimumWidth(std::max(0, view()->minimumWidth() - (popup->width() - room)));
            if (popup->layout() != nullptr) popup->layout()->activate();
            popup->setGeometry(here->availableGeometry().left(), popup->y(), room, popup->height());
        }
    }

    // After an edit of the field: typed text is completed to the first entry that begins so
    // and selects it, with the untyped tail selected in the field; text that no entry begins
    // with selects nothing.
    void Edited(bool typed) {
        QLineEdit* edit = lineEdit();
        const QString text = edit->text();
        if (typed && !text.isEmpty()) {
            for (int i = 0; i < count(); ++i) {
                const QString entry = itemText(i);
                if (!entry.startsWith(text, Qt::CaseInsensitive)) continue;
                typing_ = true;
                setCurrentIndex(i);
                typing_ = false;
                if (edit->text() != entry) edit->setText(entry);
                // The completed tail is selected from its end back to the cursor, which stays
                // after the typed letters, so the field keeps showing what was typed.
                edit->setSelection(static_cast<int>(entry.size()),
                                   -static_cast<int>(entry.size() - text.size()));
                return;
            }
        }
        if (currentIndex() >= 0 && !Matches(currentIndex(), text)) SelectNoneKeepingText();
    }

    // The selection as the platform reports it: none while the field holds text that is not
    // the beginning of the current entry.
    int Selected() const {
        const int index = currentIndex();
        return index >= 0 && Matches(index, currentText()) ? index : -1;
    }

    void SelectNoneKeepingText() {
        QLineEdit* edit = lineEdit();
        const QString text = edit->text();
        const int cursor = edit->cursorPosition();
        setCurrentIndex(-1);
        if (edit->text() != text) edit->setText(text);
        edit->setCursorPosition(cursor);
    }

  protected:
    void wheelEvent(QWheelEvent* event) override {
        if (!hasFocus()) {
            event->ignore();  // lets the client area scroll instead
            return;
        }
        QComboBox::wheelEvent(event);
    }

  private:
    bool Matches(int index, const QString& text) const {
        return !text.isEmpty() && itemText(index).startsWith(text, Qt::CaseInsensitive);
    }

    bool typing_ = false;  // while typing selects an entry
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

void ComboLineEdit::keyPressEvent(QKeyEvent* event) {
    const QString before = text();
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    QLineEdit::keyPressEvent(event);
    if (text() != before) combo_.Edited(printable);
}

// Tab selects the whole text, as the platform does, with the cursor at its start, so that
// the field shows the beginning of a long entry.
void ComboLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (hasSelectedText() && selectedText() == text()) combo_.ShowStart();
}

void ComboLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString before = text();
    const bool committed = !event->commitString().isEmpty();
    QLineEdit::inputMethodEvent(event);
    if (text() != before) combo_.Edited(committed);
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

TLabel::TLabel(TForm& owner) : TControl(owner, std::make_unique<NativeControl>(new LabelWidget)) {}

void TLabel::SetCaption(const String& caption) {
    if (caption == caption_) return;  // a long text costs nothing twice
    caption_ = caption;
    LabelWidget& label = Label(*this);
    const QString text = qt::ToQString(caption);
    label.setText(text);
    if (!label.property(qt::kExplicitAccessibleName).toBool()) {
        label.setAccessibleName(WithoutMnemonics(text));
    }
    label.update();
}

// ---- TButton

TButton::TButton(TForm& owner)
    : TWinControl(owner, std::make_unique<NativeControl>(new ButtonWidget)) {}

void TButton::SetCaption(const String& caption) { Button(*this).setText(qt::ToQString(caption)); }

String TButton::Caption() const { return qt::FromQString(Button(*this).text()); }

void TButton::SetOnClick(TNotifyEvent handler) { Button(*this).SetHandler(std::move(handler)); }

// ---- TComboBox

void TComboItems::Add(const String& entry) {
    ComboWidget& combo = Combo(box_);
    const bool none = combo.currentIndex() < 0;
    const QString text = combo.currentText();
    const QString full = qt::ToQString(entry);
    // The list and the edit field show one line of an entry; laying out megabytes of it at
    // every paint would freeze the window, so they get its beginning, far wider than any
    // screen, and the whole entry is kept beside it.
    constexpr qsizetype kShownLength = 4096;
    if (full.size() > kShownLength) {
        combo.addItem(full.left(kShownLength), full);
    } else {
        combo.addItem(full);
    }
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
    if (combo.currentText() != text) combo.setEditText(text);
    combo.ShowStart();
}

int TComboItems::Count() const { return Combo(box_).count(); }

String TComboItems::operator[](int index) const {
    const ComboWidget& combo = Combo(box_);
    const QVariant full = combo.itemData(index);
    return qt::FromQString(full.isValid() ? full.toString() : combo.itemText(index));
}

TComboBox::TComboBox(TForm& owner)
    : TWinControl(owner, std::make_unique<NativeControl>(new ComboWidget)) {}

int TComboBox::ItemIndex() const { return Combo(*this).Selected(); }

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
    const QString wanted = qt::ToQString(text);
    int match = -1;
    for (int i = 0; i < combo.count() && match < 0; ++i) {
        if (combo.itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) match = i;
    }
    combo.setCurrentIndex(match);
    combo.setEditText(wanted);
    combo.ShowStart();
}

}  // namespace forms
