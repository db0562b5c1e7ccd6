#pragma once

// The window for people who use the keyboard or a screen reader: the tab
// order of the layout, mnemonics, accessible names and descriptions, Enter
// for OK on the first page, and the pages' changes announced.

#include <QSet>
#include <QString>

class QWidget;
namespace Ui
{
class ostrakinui;
}

namespace keyboard
{

// Properties of the progress and finish pages: the step under way and the
// outcome, as a screen reader says them.
inline constexpr char currentStepProperty[] = "ostrakinCurrentStep";
inline constexpr char outcomeProperty[] = "ostrakinOutcome";

// text with an "&" before its first letter not in taken (compared without
// case), preferring the first letter of a word; taken gains that letter.
// A text that already has a mnemonic, or no free letter, stays as it is.
QString withMnemonic(const QString &text, QSet<QChar> *taken);

// text without its mnemonic marks ("&&" stays a single "&") and without a
// closing colon, as a screen reader should say a label.
QString spokenLabel(const QString &text);

// The plain text of a tooltip that may be rich text.
QString plainText(const QString &text);

// Sets up the form once setupUi has run (and again after a retranslation).
void setUp(Ui::ostrakinui &ui, QWidget *window);

// A page has been shown: the keyboard focus moves into it, to focus, and a
// screen reader is told the page's state (summary).
void pageShown(QWidget *page, QWidget *focus, const QString &summary);

// A state shown on a page changed (a step begun or done, the outcome).
void stateChanged(QWidget *widget, const QString &text);

} // namespace keyboard
