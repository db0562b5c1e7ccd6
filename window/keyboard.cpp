#include "window/keyboard.h"

#include "ui_ostrakinui.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QTextDocumentFragment>
#include <QTimer>

namespace keyboard
{

namespace
{

// Enter on the first page starts the install, as OK does, wherever the
// focus is that does not take Enter itself (a line edit, a combo box, a
// radio button pass it on to their parent). A focused button presses
// itself.
class EnterForOk : public QObject
{
public:
    EnterForOk(QObject *parent, QPushButton *ok) : QObject(parent), ok_(ok) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto *page = static_cast<QWidget *>(watched);
        auto *button = qobject_cast<QAbstractButton *>(page->focusWidget());
        if (button && qobject_cast<QPushButton *>(button) && button->isEnabled()) {
            button->click();
            return true;
        }
        if (ok_->isVisible() && ok_->isEnabled()) {
            ok_->click();
            return true;
        }
        return false;
    }

private:
    QPushButton *ok_;
};

// Moves the focus into a page when it is shown and tells a screen reader
// what it says, once the code that showed it has filled it in.
class PageWatcher : public QObject
{
public:
    PageWatcher(QObject *parent, Ui::ostrakinui &ui) : QObject(parent), ui_(ui) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            QWidget *page = static_cast<QWidget *>(watched);
            QTimer::singleShot(0, this, [this, page] { announce(page); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void announce(QWidget *page)
    {
        if (!page->isVisible())
            return;
        if (page == ui_.secondlayer) {
            // The progress page names the step under way.
            const QString step = page->property(currentStepProperty).toString();
            stateChanged(ui_.tprogress, step);
            pageShown(page, ui_.tprogress, step);
            return;
        }
        if (page == ui_.thirdlayer) {
            QWidget *focus = ui_.frebootbutton->isVisible() && ui_.frebootbutton->isEnabled()
                                 ? static_cast<QWidget *>(ui_.frebootbutton)
                                 : ui_.fexitbutton;
            QString outcome = page->property(outcomeProperty).toString();
            if (outcome.isEmpty())
                outcome = plainText(ui_.fsdesc4->text());
            ui_.rebootmsgtext->setAccessibleName(outcome);
            pageShown(page, focus, outcome + QLatin1Char('\n') + ui_.rebootmsgtext->toPlainText());
        }
    }

    Ui::ostrakinui &ui_;
};

void nameFromLabel(QWidget *w, QLabel *label)
{
    w->setAccessibleName(spokenLabel(label->text()));
    label->setBuddy(w);
}

void describeFromToolTip(QWidget *w)
{
    const QString tip = plainText(w->toolTip());
    if (!tip.isEmpty() && tip != w->accessibleName())
        w->setAccessibleDescription(tip);
}

} // namespace

QString withMnemonic(const QString &text, QSet<QChar> *taken)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && text.at(i + 1) != QLatin1Char('&'))
            return text;
        if (text.at(i) == QLatin1Char('&'))
            ++i;
    }
    int chosen = -1;
    // The first free letter that starts a word, else the first free letter.
    for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (!c.isLetterOrNumber() || taken->contains(c.toLower()))
                continue;
            const bool wordStart = i == 0 || !text.at(i - 1).isLetterOrNumber();
            if (pass == 0 && !wordStart)
                continue;
            chosen = i;
            break;
        }
    }
    if (chosen < 0)
        return text;
    taken->insert(text.at(chosen).toLower());
    QString marked = text;
    marked.insert(chosen, QLatin1Char('&'));
    return marked;
}

QString spokenLabel(const QString &text)
{
    QString spoken;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        spoken += text.at(i);
    }
    spoken = spoken.trimmed();
    if (spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    return spoken.trimmed();
}

QString plainText(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text.trimmed();
    return QTextDocumentFragment::fromHtml(text).toPlainText().trimmed();
}

void setUp(Ui::ostrakinui &ui, QWidget *window)
{
    // Mnemonics, the first page's controls first (the letters are the
    // texts' own, so every language gets its own).
    QSet<QChar> taken;
    for (QRadioButton *b : {ui.radioDistro, ui.radioFloppy, ui.radioManual})
        b->setText(withMnemonic(b->text(), &taken));
    for (QLabel *l :
         {ui.labelkernel, ui.labelinitrd, ui.labeloption, ui.labeldrive_2, ui.labeldrive})
        l->setText(withMnemonic(l->text(), &taken));
    QSet<QChar> finishTaken;
    for (QPushButton *b : {ui.frebootbutton, ui.fexitbutton})
        b->setText(withMnemonic(b->text(), &finishTaken));

    // What a screen reader says for each control: the label beside it.
    nameFromLabel(ui.KernelPath, ui.labelkernel);
    nameFromLabel(ui.InitrdPath, ui.labelinitrd);
    nameFromLabel(ui.OptionEnter, ui.labeloption);
    nameFromLabel(ui.typeselect, ui.labeldrive_2);
    nameFromLabel(ui.driveselect, ui.labeldrive);
    ui.distroselect->setAccessibleName(spokenLabel(ui.radioDistro->text()));
    ui.dverselect->setAccessibleName(QObject::tr("Version"));
    ui.diskimagetypeselect->setAccessibleName(QObject::tr("Disk image type"));
    ui.FloppyPath->setAccessibleName(QObject::tr("Disk image file"));
    ui.intromessage->setAccessibleName(QObject::tr("Welcome"));
    // The "..." buttons say what they choose.
    for (QPushButton *b :
         {ui.FloppyFileSelector, ui.KernelFileSelector, ui.InitrdFileSelector, ui.CfgFileSelector})
        b->setAccessibleName(plainText(b->toolTip()));
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.radioDistro, ui.distroselect, ui.dverselect, ui.radioFloppy, ui.diskimagetypeselect,
             ui.FloppyPath, ui.radioManual, ui.KernelPath, ui.InitrdPath, ui.OptionEnter,
             ui.typeselect, ui.driveselect})
        describeFromToolTip(w);
    ui.tprogress->setAccessibleName(QObject::tr("Progress"));

    // Tab goes through the first page as it is laid out: row by row, left
    // to right.
    const QList<QWidget *> order = {
        ui.radioDistro,        ui.distroselect,       ui.dverselect,
        ui.intromessage,       ui.radioFloppy,        ui.diskimagetypeselect,
        ui.FloppyPath,         ui.FloppyFileSelector, ui.radioManual,
        ui.KernelPath,         ui.KernelFileSelector, ui.InitrdPath,
        ui.InitrdFileSelector, ui.OptionEnter,        ui.CfgFileSelector,
        ui.typeselect,         ui.driveselect,        ui.okbutton,
        ui.cancelbutton};
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order.at(i), order.at(i + 1));
    QWidget::setTabOrder(ui.frebootbutton, ui.fexitbutton);
    // The progress bar takes the focus on its page, so that a screen
    // reader follows the steps and the figure.
    ui.tprogress->setFocusPolicy(Qt::TabFocus);

    ui.okbutton->setDefault(true);
    ui.firstlayer->installEventFilter(new EnterForOk(window, ui.okbutton));
    auto *pages = new PageWatcher(window, ui);
    ui.secondlayer->installEventFilter(pages);
    ui.thirdlayer->installEventFilter(pages);
}

void pageShown(QWidget *page, QWidget *focus, const QString &summary)
{
    page->setAccessibleName(summary);
    if (focus && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
    QAccessibleEvent event(page, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void stateChanged(QWidget *widget, const QString &text)
{
    if (text.isEmpty() || widget->accessibleName() == text)
        return;
    // Setting the name tells a screen reader that it changed.
    widget->setAccessibleName(text);
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

} // namespace keyboard
