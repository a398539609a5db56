#pragma once

#include <QString>

namespace forms::qt {

enum class MessageIcon { None, Error };

// Shows the modal message box of ShowMessage and ShowException and returns when it is closed.
void RunMessageBox(const QString& text, MessageIcon icon);

}  // namespace forms::qt
