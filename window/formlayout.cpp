#include "window/formlayout.h"

#include <QAbstractItemModel>
#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace formlayout
{

namespace
{

// A row of controls, the stretching one given by index (-1 for none).
QHBoxLayout *row(std::initializer_list<QWidget *> widgets, int stretching = -1)
{
    auto *box = new QHBoxLayout;
    int i = 0;
    for (QWidget *w : widgets)
        box->addWidget(w, i++ == stretching ? 1 : 0);
    return box;
}

void choices(Ui::ostrakinui &ui)
{
    auto *grid = new QGridLayout(ui.firstlayer);
    grid->addWidget(ui.radioDistro, 0, 0);
    grid->addLayout(row({ui.distroselect, ui.dverselect}), 0, 1, 1, 3);
    grid->addWidget(ui.intromessage, 1, 0, 1, 4);
    grid->addWidget(ui.radioFloppy, 2, 0);
    grid->addWidget(ui.diskimagetypeselect, 2, 1);
    grid->addWidget(ui.FloppyPath, 2, 2);
    grid->addWidget(ui.FloppyFileSelector, 2, 3);
    grid->addWidget(ui.radioManual, 3, 0);
    grid->addWidget(ui.labelkernel, 3, 1);
    grid->addWidget(ui.KernelPath, 3, 2);
    grid->addWidget(ui.KernelFileSelector, 3, 3);
    grid->addWidget(ui.labelinitrd, 4, 1);
    grid->addWidget(ui.InitrdPath, 4, 2);
    grid->addWidget(ui.InitrdFileSelector, 4, 3);
    grid->addWidget(ui.labeloption, 5, 1);
    grid->addWidget(ui.OptionEnter, 5, 2);
    grid->addWidget(ui.CfgFileSelector, 5, 3);
    grid->addLayout(row({ui.labeldrive_2, ui.typeselect, ui.labeldrive, ui.driveselect, ui.okbutton,
                         ui.cancelbutton},
                        3),
                    6, 0, 1, 4);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(2, 1);
}

void progress(Ui::ostrakinui &ui)
{
    auto *box = new QVBoxLayout(ui.secondlayer);
    for (QWidget *w : {ui.sdesc1, ui.sdesc2, ui.sdesc3, ui.sdesc4, ui.sdesc5, ui.pdesc5, ui.pdesc4,
                       ui.pdesc3, ui.pdesc2, ui.pdesc1})
        box->addWidget(w);
    box->addStretch(1);
    box->addWidget(ui.tprogress);
}

void finish(Ui::ostrakinui &ui)
{
    auto *box = new QVBoxLayout(ui.thirdlayer);
    for (QWidget *w : {ui.fsdesc1, ui.fsdesc2, ui.fsdesc3, ui.fsdesc4, ui.fsdesc5})
        box->addWidget(w);
    box->addWidget(ui.rebootmsgtext, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ui.frebootbutton);
    buttons->addWidget(ui.fexitbutton);
    box->addLayout(buttons);
}

} // namespace

void addFinishButton(Ui::ostrakinui &ui, QPushButton *button)
{
    auto *page = qobject_cast<QBoxLayout *>(ui.thirdlayer->layout());
    QBoxLayout *row = nullptr;
    for (int i = 0; page && !row && i < page->count(); ++i) {
        auto *box = qobject_cast<QBoxLayout *>(page->itemAt(i)->layout());
        if (box && box->indexOf(ui.fexitbutton) >= 0)
            row = box;
    }
    if (row)
        row->insertWidget(row->indexOf(ui.fexitbutton), button);
}

void arrange(Ui::ostrakinui &ui, QWidget *window)
{
    // The form's fixed size gives way to what the layouts need.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (QWidget *page : {ui.firstlayer, ui.secondlayer, ui.thirdlayer}) {
        page->setMinimumSize(0, 0);
        page->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            w->setMinimumSize(0, 0);
            w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
    choices(ui);
    progress(ui);
    finish(ui);
    // Only one page shows at a time; a hidden one takes no room.
    auto *pages = new QVBoxLayout(window);
    pages->setContentsMargins(0, 0, 0, 0);
    for (QWidget *page : {ui.firstlayer, ui.secondlayer, ui.thirdlayer})
        pages->addWidget(page);
    // A drop-down list is at least as wide as its longest entry, as its
    // entries change (the drive list follows the machine).
    for (QComboBox *combo :
         {ui.distroselect, ui.dverselect, ui.diskimagetypeselect, ui.typeselect, ui.driveselect}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        const auto fit = [combo] { combo->setMinimumWidth(combo->sizeHint().width()); };
        QAbstractItemModel *model = combo->model();
        QObject::connect(model, &QAbstractItemModel::rowsInserted, combo, fit);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, fit);
        QObject::connect(model, &QAbstractItemModel::modelReset, combo, fit);
        QObject::connect(model, &QAbstractItemModel::dataChanged, combo, fit);
        fit();
    }
    // The progress texts name files and addresses: they wrap rather than
    // widen the window.
    for (QLabel *label : {ui.pdesc1, ui.pdesc2, ui.pdesc3, ui.pdesc4, ui.pdesc5})
        label->setWordWrap(true);
    // The intro text and the finish page's text scroll; they need not set
    // the window's least size.
    ui.intromessage->setMinimumHeight(ui.intromessage->fontMetrics().height() * 4);
    // A button is never narrower than its text with the style's margins on
    // both sides and its frame.
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        const QStyle *style = button->style();
        const int needed = button->fontMetrics().horizontalAdvance(text) +
                           2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        button->setMinimumWidth(std::max(button->sizeHint().width(), needed));
    }
    // The "..." buttons beside the paths stay as narrow as their text.
    for (QPushButton *button : {ui.FloppyFileSelector, ui.KernelFileSelector, ui.InitrdFileSelector,
                                ui.CfgFileSelector}) {
        const QStyle *style = button->style();
        button->setFixedWidth(
            button->fontMetrics().horizontalAdvance(button->text()) +
            2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
            2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) +
            button->fontMetrics().height());
    }
}

void fitWindow(QWidget *window)
{
    window->resize(window->minimumSizeHint().expandedTo(QSize(524, 360)));
}

} // namespace formlayout
