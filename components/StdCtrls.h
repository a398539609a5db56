#pragma once

#include "Controls.h"

namespace forms {

// Static text in a fixed box (the platform's AutoSize off, WordWrap on): wrapped at word
// boundaries, drawn from the top left, and cut off at the box's edges. "&&" shows one "&"; a
// lone "&" is not shown and underlines the character after it, every one of them (at the very
// end, it marks nothing). A tab moves on to the next tab stop, the stops eight average
// character widths of the font apart. Nothing else is interpreted.
class TLabel : public TControl {
  public:
    // Made at the form's top left, NewWidth × NewHeight, until given its bounds.
    explicit TLabel(TForm& owner);
    static constexpr int NewWidth = 65, NewHeight = 17;

    void SetCaption(const String& caption);
    const String& Caption() const { return caption_; }

  private:
    String caption_;
};

// A push button. A click, Space or Enter while it has the focus fires OnClick, once per press
// of the key (a held key's repeats fire nothing); a disabled button fires nothing. An
// exception of any type from OnClick is shown in the error box (Application->ShowException)
// and goes no further. The caption's "&" marks are read as a label's.
class TButton : public TWinControl {
  public:
    // Made at the form's top left, NewWidth × NewHeight, until given its bounds.
    explicit TButton(TForm& owner);
    static constexpr int NewWidth = 75, NewHeight = 25;

    void SetCaption(const String& caption);
    const String& Caption() const { return caption_; }
    void SetOnClick(TNotifyEvent handler);

  private:
    String caption_;
};

class TComboBox;

// The entries of a combo box's drop-down list.
class TComboItems {
  public:
    // Appends an entry; the selection does not change.
    void Add(const String& entry);
    // Removes every entry and the selection. The edit field keeps the text it showed.
    void Clear();
    int Count() const;
    // The entry at 0-based `index`; precondition 0 <= index < Count().
    String operator[](int index) const;

  private:
    friend class TComboBox;
    explicit TComboItems(TComboBox& box) : box_(box) {}
    TComboBox& box_;
};

// An edit field with a drop-down list (the platform's default combo box style). Typing the
// beginning of an entry completes it and selects the first entry that begins so, ignoring
// case; any other edit of the field (deleting, pasting) selects the first entry whose whole
// text equals the field's, ignoring case, or nothing; leaving the box changes nothing. An
// entry chosen from the list or with the Up and Down keys is selected whatever its text, an
// empty one too, and while the box has the focus its whole text is selected in the field, so
// that typing replaces it. Typing never adds an entry. The mouse wheel changes the selection
// only while the box has the focus. Only the focused box shows a selection in its field.
//
// The open list has the platform's keys: Up, Down, Page Up and Page Down move its highlight,
// and the field shows the highlighted entry; every other key but Enter, Escape, F4, Alt+Up,
// Alt+Down and Tab goes to the field (typing completes there, Home and End move the caret).
// However the list closes (one of those keys, Tab moving the focus on as well, or a click on
// an entry, on the form or on another control), the field keeps what it shows and the
// selection is that entry, or none when the field shows none (SelectionWhenListCloses, in
// Backend.h).
class TComboBox : public TWinControl {
  public:
    // Made at the form's top left, NewWidth wide with its closed field NewHeight high, until
    // given its bounds.
    explicit TComboBox(TForm& owner);
    static constexpr int NewWidth = 145, NewHeight = 21;

    TComboItems& Items() { return items_; }
    const TComboItems& Items() const { return items_; }

    // The 0-based place of the selected entry, whatever its text, or -1 when none is
    // selected.
    int ItemIndex() const;
    // Selects entry `index` and shows its text; -1, or any index outside the list, selects
    // nothing and empties the edit field.
    void SetItemIndex(int index);

    // The text of the edit field. Setting it selects the first entry of equal text, ignoring
    // case, or nothing (an empty text selects nothing).
    String Text() const;
    void SetText(const String& text);

  private:
    TComboItems items_{*this};
};

}  // namespace forms
