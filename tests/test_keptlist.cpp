// The window's list of the images kept on a stick: shown for the type "Keep
// whole on the stick", with each image's size and the stick's free space;
// Remove takes the chosen one away (its file and its menu entry) and leaves
// the other and the user's file.

#include "install/keptcommands.h"
#include "install/loopbackmenu.h"
#include "support/fatloopdisk.h"
#include "support/keptstick.h"
#include "support/liveimages.h"
#include "support/testfiles.h"
#include "window/combotext.h"
#include "window/keptimageslist.h"
#include "window/ostrakin.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

QStringList shownRows;
QString shownFree;

int removeFirst(QDialog &d)
{
    auto *list = d.findChild<QListWidget *>();
    for (int i = 0; i < list->count(); ++i)
        shownRows << list->item(i)->text();
    shownFree = d.findChild<QLabel *>()->text();
    list->setCurrentRow(0);
    d.findChild<QPushButton *>(QStringLiteral("removeKept"))->click();
    for (int i = 0; i < list->count(); ++i)
        shownRows << QStringLiteral("after: ") + list->item(i)->text();
    return QDialog::Rejected;
}

} // namespace

class KeptListTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { keptstick::useTestGrub(); }

    void listedAndOneRemoved()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QTemporaryDir dir;
        QString error;
        const QString iso = dir.filePath(QStringLiteral("live.iso"));
        QVERIFY2(liveimages::makeGrubOnlyIso(iso, QStringLiteral("TESTLIVE"), &error),
                 qPrintable(error));
        FatLoopDisk disk(200);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        testfiles::write(mounted + QStringLiteral("/mine.txt"), "the user's\n");
        for (int i = 0; i < 2; ++i) {
            const InstallRun run = keptstick::keep(node, iso);
            QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
            QString failure;
            QVERIFY2(disk.unmount(mounted, &failure), qPrintable(failure));
            mounted = disk.mount(node);
            QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        }

        WindowHarness h;
        ostrakin w;
        waitUntilReady(w);
        chooseStick(w, node);
        auto *button = w.findChild<QPushButton *>(QStringLiteral("keptImagesButton"));
        QVERIFY(button);
        chooseIso(w, iso);
        QVERIFY(button->isHidden());
        selectText(w.ui().diskimagetypeselect, formText("Keep whole on the stick"));
        QVERIFY(!button->isHidden());
        keptimageslist::setAnswerer(removeFirst);
        button->click();
        keptimageslist::setAnswerer(nullptr);
        QVERIFY2(h.shown.isEmpty(), qPrintable(h.shown.value(0).text));

        QCOMPARE(shownRows.size(), 3);
        QVERIFY2(shownRows.at(0).contains(QLatin1String("live.iso")), qPrintable(shownRows.at(0)));
        QVERIFY2(shownRows.at(1).contains(QLatin1String("live-2.iso")),
                 qPrintable(shownRows.at(1)));
        QVERIFY2(shownRows.at(2).contains(QLatin1String("live-2.iso")),
                 qPrintable(shownRows.at(2)));
        QVERIFY2(shownFree.contains(QLatin1String("B")), qPrintable(shownFree));
        QVERIFY(!QFileInfo::exists(mounted + QStringLiteral("/ostrakin/images/live.iso")));
        QVERIFY(QFileInfo::exists(mounted + QStringLiteral("/ostrakin/images/live-2.iso")));
        const QByteArray menu =
            testfiles::read(mounted + u'/' + QLatin1String(loopbackmenu::menuFile));
        QVERIFY(!menu.contains("images/live.iso"));
        QCOMPARE(menu.count("menuentry "), 1);
        QCOMPARE(testfiles::read(mounted + QStringLiteral("/mine.txt")),
                 QByteArray("the user's\n"));
        // The same list for the command line.
        QString listed;
        QVERIFY(keptcommands::listImages(keptstick::tools(), node, &listed).ok());
        QVERIFY2(listed.startsWith(QLatin1String("live-2.iso\t")), qPrintable(listed));
        QCOMPARE(listed.count(u'\n'), 2);
        QVERIFY2(listed.contains(QLatin1String("Free: ")), qPrintable(listed));
        QVERIFY(
            !keptcommands::removeImage(keptstick::tools(), node, QStringLiteral("live.iso")).ok());
    }
};

QTEST_MAIN(KeptListTest)
#include "test_keptlist.moc"
