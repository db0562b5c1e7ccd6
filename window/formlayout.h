#pragma once

#include "ui_ostrakinui.h"

// The form's controls in layouts, so that the window grows with its content
// (longer drive entries, another language, a larger scale) and may be
// resized, instead of the fixed places the form gives them. The controls
// keep their object names and their order.
namespace formlayout
{

// Puts the three pages of window (the form set up on it) into layouts, and
// lets every drop-down list grow to its longest entry.
void arrange(Ui::ostrakinui &ui, QWidget *window);

// Gives the window the form's 524 by 360, or more where its shown page
// needs more room.
void fitWindow(QWidget *window);

// Puts button into the finish page's row of buttons, before Exit.
void addFinishButton(Ui::ostrakinui &ui, QPushButton *button);

} // namespace formlayout
