// The window for the keyboard and a screen reader: the first page's tab
// order and accessible names as one table written from the form's layout,
// mnemonics, Enter for OK, the first page filled and started with keys
// alone, and the progress and finish pages announcing themselves.
#include "support/windowharness.h"
#include "support/xserver.h"
#include "window/keyboard.h"
#include "window/ostrakin.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace
{

// Shown and given the keyboard: with no window manager on the server, the
// window asks for the focus itself.
void showActive(QWidget &w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void mnemonics_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("word starts first")
            << QStringList{"Distribution", "Disk Image", "Custom"}
            << QStringList{"&Distribution", "Disk &Image", "&Custom"};
        QTest::newRow("inside a word when the starts are taken")
            << QStringList{"Kernel:", "Kill:", "Kit:"}
            << QStringList{"&Kernel:", "K&ill:", "Ki&t:"};
        QTest::newRow("an existing mark stays, && is no mark")
            << QStringList{"Save &as", "A && B"} << QStringList{"Save &as", "&A && B"};
        QTest::newRow("no letter left")
            << QStringList{"ab", "ba", "ab", "..."} << QStringList{"&ab", "&ba", "ab", "..."};
    }
    void mnemonics()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, marked);
        QSet<QChar> taken;
        QStringList got;
        for (const QString &t : texts)
            got << keyboard::withMnemonic(t, &taken);
        QCOMPARE(got, marked);
    }

    void spokenLabels()
    {
        QCOMPARE(keyboard::spokenLabel(QStringLiteral("I&nitrd:")), QStringLiteral("Initrd"));
        QCOMPARE(keyboard::spokenLabel(QStringLiteral("A && B")), QStringLiteral("A & B"));
        QCOMPARE(keyboard::plainText(QStringLiteral("<b>4. Installation Failed</b>")),
                 QStringLiteral("4. Installation Failed"));
    }

    // Row by row, left to right, as the first page is drawn; each control
    // named as the label beside it reads, or as its tooltip says.
    void firstPageOrderAndNames()
    {
        WindowHarness h;
        ostrakin w;
        auto &ui = w.ui();
        const QList<QPair<QWidget *, QString>> expected = {
            {ui.radioDistro, "Distribution"},
            {ui.distroselect, "Distribution"},
            {ui.dverselect, "Version"},
            {ui.intromessage, "Welcome"},
            {ui.radioFloppy, "Disk Image"},
            {ui.diskimagetypeselect, "Disk image type"},
            {ui.FloppyPath, "Disk image file"},
            {ui.FloppyFileSelector, "Select disk image file"},
            {ui.radioManual, "Custom"},
            {ui.KernelPath, "Kernel"},
            {ui.KernelFileSelector, "Select kernel file"},
            {ui.InitrdPath, "Initrd"},
            {ui.InitrdFileSelector, "Select initrd file"},
            {ui.OptionEnter, "Options"},
            {ui.CfgFileSelector, QString()}, // named by its tooltip, checked below
            {ui.typeselect, "Type"},
            {ui.driveselect, "Drive"},
            {w.findChild<QPushButton *>(QStringLiteral("keptImagesButton")), "Kept images…"},
            {ui.okbutton, "OK"},
            {ui.cancelbutton, "Cancel"},
        };
        // The focus chain, as Tab walks it, over the first page's controls.
        QList<QWidget *> chain;
        QWidget *start = ui.radioDistro;
        QWidget *at = start;
        do {
            if (ui.firstlayer->isAncestorOf(at) && (at->focusPolicy() & Qt::TabFocus))
                chain << at;
            at = at->nextInFocusChain();
        } while (at != start);
        QList<QWidget *> wanted;
        for (const auto &[widget, name] : expected)
            wanted << widget;
        QCOMPARE(chain, wanted);

        for (const auto &[widget, name] : expected) {
            // A combo box tells its current item as its name, and its
            // label through the labelled-by relation; its own name is set.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(a);
            const QString said = qobject_cast<QComboBox *>(widget) ? widget->accessibleName()
                                                                   : a->text(QAccessible::Name);
            if (name.isEmpty())
                QVERIFY2(!said.isEmpty() && said != QLatin1String("..."),
                         qPrintable(widget->objectName()));
            else
                QCOMPARE(said, name);
        }
        // Where the name is short, the tooltip describes the control.
        QVERIFY(QAccessible::queryAccessibleInterface(ui.OptionEnter)
                    ->text(QAccessible::Description)
                    .contains(QLatin1String("kernel")));

        // Each mnemonic of the first page is a letter of its own.
        QSet<QChar> letters;
        for (const QString &t :
             {ui.radioDistro->text(), ui.radioFloppy->text(), ui.radioManual->text(),
              ui.labelkernel->text(), ui.labelinitrd->text(), ui.labeloption->text(),
              ui.labeldrive_2->text(), ui.labeldrive->text()}) {
            const int amp = t.indexOf(QLatin1Char('&'));
            QVERIFY2(amp >= 0 && amp + 1 < t.size(), qPrintable(t));
            const QChar letter = t.at(amp + 1).toLower();
            QVERIFY2(!letters.contains(letter), qPrintable(t));
            letters.insert(letter);
        }
        QVERIFY(ui.okbutton->isDefault());
    }

    // Custom kernel and initrd, the hard disk as target, and Enter: no
    // mouse anywhere.
    void firstPageByKeyboardAlone()
    {
        QTemporaryDir dir;
        const QString kernel = dir.filePath(QStringLiteral("vmlinuz"));
        const QString initrd = dir.filePath(QStringLiteral("initrd.gz"));
        WindowHarness h;
        ostrakin w;
        auto &ui = w.ui();
        showActive(w);
        QVERIFY(waitUntilReady(w));
        QSignalSpy ok(ui.okbutton, &QPushButton::clicked);

        QTest::keyClick(&w, Qt::Key_C, Qt::AltModifier); // Custom
        QTRY_VERIFY(ui.radioManual->isChecked());        // the mnemonic's click is animated
        QTest::keyClick(&w, Qt::Key_K, Qt::AltModifier); // Kernel:
        QCOMPARE(focused(), ui.KernelPath);
        QTest::keyClicks(focused(), kernel);
        QTest::keyClick(focused(), Qt::Key_Tab); // past "..."
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), ui.InitrdPath);
        QTest::keyClicks(focused(), initrd);
        QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier); // Type:
        QCOMPARE(focused(), ui.typeselect);
        const int hardDisk = ui.typeselect->findText(QStringLiteral("Hard Disk"));
        while (ui.typeselect->currentIndex() != hardDisk)
            QTest::keyClick(focused(),
                            ui.typeselect->currentIndex() < hardDisk ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(ui.KernelPath->text(), kernel);
        QCOMPARE(ui.InitrdPath->text(), initrd);

        // Enter in a line edit presses OK.
        QTest::keyClick(&w, Qt::Key_K, Qt::AltModifier);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(ok.count(), 1);
        // The start checks ran on what was typed.
        QVERIFY(h.installsStarted == 1 || !h.shown.isEmpty());

        // A focused button takes Enter for itself.
        QSignalSpy cancel(ui.cancelbutton, &QPushButton::clicked);
        ui.cancelbutton->setFocus();
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(cancel.count(), 1);
        QCOMPARE(ok.count(), 1);
    }

    // The progress and the finish page take the focus and say what they
    // show; a step begun renames the focused progress bar, which is what a
    // screen reader reads out.
    void pagesAnnounceThemselves()
    {
        WindowHarness h;
        ostrakin w;
        auto &ui = w.ui();
        showActive(w);
        const auto spoken = [](QWidget *widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };

        ui.firstlayer->hide();
        w.engine().report.plan({engine::Step::Downloading, engine::Step::CopyingFiles});
        w.engine().report.begin(engine::Step::Downloading);
        ui.secondlayer->setEnabled(true);
        ui.secondlayer->show();
        QTRY_COMPARE(focused(), ui.tprogress);
        QCOMPARE(spoken(ui.tprogress), QStringLiteral("1. Downloading (Current)"));
        QCOMPARE(spoken(ui.secondlayer), QStringLiteral("1. Downloading (Current)"));

        keyboard::stateChanged(ui.tprogress, QStringLiteral("2. Extracting and Copying Files"));
        QCOMPARE(spoken(ui.tprogress), QStringLiteral("2. Extracting and Copying Files"));

        w.engine().targetKind = QStringLiteral("USB Drive");
        w.fininstall();
        QTRY_COMPARE(focused(), ui.frebootbutton);
        QVERIFY(spoken(ui.thirdlayer).contains(QLatin1String("Installation Complete")));
        QVERIFY(spoken(ui.thirdlayer).contains(QLatin1String("USB boot option")));
    }
};

// On an X server of its own, where windows take the keyboard focus as on
// a desktop.
int main(int argc, char *argv[])
{
    KeyboardTest test;
    return systest::runOnXServer(argc, argv, test);
}
#include "test_keyboard.moc"
