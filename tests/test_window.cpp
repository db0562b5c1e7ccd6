// The window itself: its fixed size and pages after start, the catalogue as
// the user sees it, the selection slots and the file selectors.

#include "catalogue/catalogue.h"
#include "support/fakesysfs.h"
#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QThreadPool>
#include <QtTest>

class WindowTest : public QObject
{
    Q_OBJECT

private slots:
    void growsWithItsContent();
    void startState();
    void catalogueTable();
    void choosingEntry_data();
    void choosingEntry();
    void backToPlaceholder();
    void entryAfterDiskImage();
    void selectionChecksSource();
    void floppySelector_data();
    void floppySelector();
    void pathSelectors_data();
    void pathSelectors();
    void targetTypeSwitch();
    void cancelCloses();
    void missingToolsLeaveEmptyPaths();
    void driveListFromLocatedTools();
    void driveListArrivesLater();
};

void WindowTest::growsWithItsContent()
{
    WindowHarness h;
    ostrakin w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // At least the form's size, as large as its content asks, and resizable.
    QVERIFY(w.width() >= 524 && w.height() >= 360);
    QVERIFY(w.width() >= w.minimumSizeHint().width());
    QVERIFY(w.height() >= w.minimumSizeHint().height());
    QVERIFY(w.maximumSize().width() > 2000 && w.maximumSize().height() > 2000);
    w.resize(w.width() + 200, w.height() + 100);
    QCOMPARE(w.size().width() > 524 + 100, true);
    w.resize(100, 100);
    QVERIFY(w.width() >= w.minimumSizeHint().width());
    QVERIFY(w.width() > 100 && w.height() > 100);
    QCOMPARE(w.windowTitle(), QStringLiteral("Ostrakin"));
    QCOMPARE(w.objectName(), QStringLiteral("ostrakinui"));
}

void WindowTest::startState()
{
    WindowHarness h;
    ostrakin w;
    auto &ui = w.ui();

    QVERIFY(ui.firstlayer->isEnabled());
    QVERIFY(!ui.firstlayer->isHidden());
    QVERIFY(!ui.secondlayer->isEnabled());
    QVERIFY(ui.secondlayer->isHidden());
    QVERIFY(!ui.thirdlayer->isEnabled());
    QVERIFY(ui.thirdlayer->isHidden());

    QCOMPARE(ui.typeselect->currentText(), QStringLiteral("USB Drive"));
    QCOMPARE(ui.distroselect->count(), 15);
    QCOMPARE(ui.distroselect->currentText(), QStringLiteral("== Select Distribution =="));
    QCOMPARE(ui.dverselect->count(), 1);
    QCOMPARE(ui.dverselect->currentText(), QStringLiteral("== Select Version =="));
    QVERIFY(ui.radioDistro->isChecked());
    QCOMPARE(ui.diskimagetypeselect->currentText(), QStringLiteral("ISO"));

    const QString intro = ui.intromessage->toHtml();
    QVERIFY2(ui.intromessage->toPlainText().startsWith(QStringLiteral("Welcome to Ostrakin,")),
             qPrintable(ui.intromessage->toPlainText()));
    QVERIFY(intro.contains(catalogue::projectHomePage));
    QVERIFY(ui.intromessage->toPlainText().contains(
        QStringLiteral("Select an installation type, and press OK to begin installing.")));

    // Left for the install, which makes a private scratch folder.
    QVERIFY(w.engine().scratchDir.isEmpty());
    QCOMPARE(ui.tprogress->value(), 24);
    QCOMPARE(ui.fsdesc4->text(),
             QStringLiteral("<b>4. Installation Complete, Reboot (Current)</b>"));
}

void WindowTest::catalogueTable()
{
    const QStringList names{QStringLiteral("== Select Distribution =="),
                            QStringLiteral("Arch Linux"),
                            QStringLiteral("CentOS"),
                            QStringLiteral("Damn Small Linux"),
                            QStringLiteral("Debian"),
                            QStringLiteral("Fedora"),
                            QStringLiteral("FreeBSD"),
                            QStringLiteral("Frugalware"),
                            QStringLiteral("Linux Mint"),
                            QStringLiteral("Mandriva"),
                            QStringLiteral("NetBSD"),
                            QStringLiteral("openSUSE"),
                            QStringLiteral("Parted Magic"),
                            QStringLiteral("PCLinuxOS"),
                            QStringLiteral("Ubuntu")};
    const auto &entries = catalogue::entries();
    QCOMPARE(entries.size(), names.size());
    QSet<QString> homes;
    for (int i = 0; i < entries.size(); ++i) {
        const catalogue::Entry &e = entries[i];
        QCOMPARE(e.name, names[i]);
        QVERIFY2(e.versions.contains(e.defaultVersion), qPrintable(e.name));
        const QStringList data = catalogue::itemData(e);
        QCOMPARE(data.value(0), e.defaultVersion);
        QCOMPARE(data.mid(2), e.versions);
        if (i == 0)
            continue;
        QVERIFY2(e.homePage.startsWith(QStringLiteral("http")), qPrintable(e.name));
        homes.insert(e.homePage);
        const QString head = QStringLiteral("<b>Homepage:</b> <a href=\"%1\">%1</a><br/>"
                                            "<b>Description:</b> ")
                                 .arg(e.homePage);
        QVERIFY2(data.value(1).startsWith(head), qPrintable(data.value(1)));
        const QString notesLabel = e.name == QLatin1String("NetBSD")
                                       ? QStringLiteral("<br/><b>Install Notes:</b>T")
                                       : QStringLiteral("<br/><b>Install Notes:</b> ");
        QVERIFY2(data.value(1).contains(notesLabel), qPrintable(data.value(1)));
    }
    QCOMPARE(homes.size(), 14);
    QCOMPARE(catalogue::find(QStringLiteral("PCLinuxOS"))->versions.value(1),
             QStringLiteral("2008 Gnome_Live"));
    QVERIFY(!catalogue::find(QStringLiteral("ubuntu")));
}

void WindowTest::choosingEntry_data()
{
    QTest::addColumn<QString>("distro");
    QTest::addColumn<int>("versions");
    QTest::addColumn<int>("selectedIndex");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("firstVersion");
    QTest::addColumn<QString>("descriptionPart");

    QTest::newRow("Fedora: the twelve versions of old, then today's; the newest live image "
                  "preselected")
        << "Fedora" << 16 << 15 << "45_Live_x64"
        << "7_NetInstall"
        << "Fedora is a Red Hat sponsored community distribution";
    QTest::newRow("Ubuntu: the newest desktop image, not the last")
        << "Ubuntu" << 22 << 20 << "26.04_Live_x64"
        << "6.06_NetInstall"
        << "<a href=\"https://ubuntu.com/\">https://ubuntu.com/</a>";
    QTest::newRow("NetBSD: no space after the notes label")
        << "NetBSD" << 1 << 0 << "4.0"
        << "4.0"
        << "<b>Install Notes:</b>The default version allows for both installation over the "
           "internet (FTP), or using pre-downloaded installation ISO files.";
    QTest::newRow("Mandriva: the notes link to the download page")
        << "Mandriva" << 8 << 7 << "2008.1_Live"
        << "2007.1_NetInstall"
        << "(FTP) pre-downloaded <a href=\"http://www.mandriva.com/en/download/free\">\"Free\" "
           "iso image files</a>.";
    QTest::newRow("PCLinuxOS: a version with a space")
        << "PCLinuxOS" << 3 << 0 << "2007_Live"
        << "2007_Live"
        << "PCLinuxOS is a user-friendly Mandriva-based distribution.";
    QTest::newRow("CentOS: the newest stream, last")
        << "CentOS" << 6 << 5 << "Stream 10_NetInstall_x64"
        << "4"
        << "<b>Homepage:</b> <a href=\"https://www.centos.org/\">";
}

void WindowTest::choosingEntry()
{
    QFETCH(QString, distro);
    QFETCH(int, versions);
    QFETCH(int, selectedIndex);
    QFETCH(QString, selected);
    QFETCH(QString, firstVersion);
    QFETCH(QString, descriptionPart);

    WindowHarness h;
    ostrakin w;
    auto &ui = w.ui();
    ui.radioManual->setChecked(true);
    ui.distroselect->setCurrentIndex(indexOfText(ui.distroselect, distro));

    QCOMPARE(ui.dverselect->count(), versions);
    QCOMPARE(ui.dverselect->currentIndex(), selectedIndex);
    QCOMPARE(ui.dverselect->currentText(), selected);
    QCOMPARE(ui.dverselect->itemText(0), firstVersion);
    QVERIFY(ui.radioDistro->isChecked());
    const QString description = ui.distroselect->currentData(Qt::UserRole).toStringList().value(1);
    QVERIFY2(description.contains(descriptionPart), qPrintable(description));
    // The text view shows the description as rich text.
    QVERIFY(!ui.intromessage->toPlainText().contains(QStringLiteral("<b>")));
    QVERIFY(ui.intromessage->toPlainText().startsWith(QStringLiteral("Homepage:")));
}

void WindowTest::backToPlaceholder()
{
    WindowHarness h;
    ostrakin w;
    auto &ui = w.ui();
    ui.distroselect->setCurrentIndex(indexOfText(ui.distroselect, QStringLiteral("Fedora")));
    QCOMPARE(ui.dverselect->count(), 16);
    ui.distroselect->setCurrentIndex(0);
    QCOMPARE(ui.dverselect->count(), 1);
    QCOMPARE(ui.dverselect->currentText(), QStringLiteral("== Select Version =="));
    QVERIFY(ui.intromessage->toPlainText().startsWith(QStringLiteral("Welcome to Ostrakin,")));
    QVERIFY(ui.radioDistro->isChecked());
}

void WindowTest::entryAfterDiskImage()
{
    WindowHarness h;
    ostrakin w;
    auto &ui = w.ui();
    h.nextFile = QStringLiteral("/srv/images/install.iso");
    QTest::mouseClick(ui.FloppyFileSelector, Qt::LeftButton);
    QVERIFY(ui.radioFloppy->isChecked());
    ui.distroselect->setCurrentIndex(indexOfText(ui.distroselect, QStringLiteral("Debian")));
    QVERIFY(ui.radioDistro->isChecked());
    QCOMPARE(ui.FloppyPath->text(), QStringLiteral("/srv/images/install.iso"));
}

void WindowTest::selectionChecksSource()
{
    WindowHarness h;
    ostrakin w;
    auto &ui = w.ui();
    ui.distroselect->setCurrentIndex(indexOfText(ui.distroselect, QStringLiteral("Debian")));

    ui.radioManual->setChecked(true);
    ui.dverselect->setCurrentIndex(indexOfText(ui.dverselect, QStringLiteral("Testing")));
    QVERIFY(ui.radioDistro->isChecked());

    ui.diskimagetypeselect->setCurrentIndex(
        indexOfText(ui.diskimagetypeselect, QStringLiteral("Floppy")));
    QVERIFY(ui.radioFloppy->isChecked());
    // The version choice stays; only the source changes.
    QCOMPARE(ui.dverselect->currentText(), QStringLiteral("Testing"));
}

void WindowTest::floppySelector_data()
{
    QTest::addColumn<QString>("startType");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("type");

    QTest::newRow("iso") << "Floppy"
                         << "/srv/debian.iso"
                         << "ISO";
    QTest::newRow("ISO in capitals leaves the type") << "Floppy"
                                                     << "/srv/DEBIAN.ISO"
                                                     << "Floppy";
    QTest::newRow("ISO in capitals, ISO stays") << "ISO"
                                                << "/srv/DEBIAN.ISO"
                                                << "ISO";
    QTest::newRow("img") << "ISO"
                         << "/srv/fdboot.img"
                         << "Floppy";
    QTest::newRow("img before iso ends with Floppy") << "ISO"
                                                     << "/srv/disk.img.iso"
                                                     << "Floppy";
    QTest::newRow("iso before img ends with Floppy") << "ISO"
                                                     << "/srv/disk.iso.img"
                                                     << "Floppy";
    QTest::newRow("dots in a folder do not count") << "Floppy"
                                                   << "/srv/v1.iso/boot"
                                                   << "Floppy";
    QTest::newRow("a compressed image is written whole") << "ISO"
                                                         << "/srv/raspios.img.xz"
                                                         << "Whole stick";
    QTest::newRow("a raw image is written whole") << "Floppy"
                                                  << "/srv/appliance.raw.zst"
                                                  << "Whole stick";
    QTest::newRow("a whole write keeps its type") << "Whole stick"
                                                  << "/srv/hybrid.iso"
                                                  << "Whole stick";
    QTest::newRow("cancelled") << "Floppy"
                               << ""
                               << "Floppy";
}

void WindowTest::floppySelector()
{
    QFETCH(QString, startType);
    QFETCH(QString, chosen);
    QFETCH(QString, type);

    WindowHarness h;
    ostrakin w;
    auto &ui = w.ui();
    selectText(ui.diskimagetypeselect, startType);
    ui.FloppyPath->setText(QStringLiteral("/earlier/choice.img"));
    ui.radioDistro->setChecked(true);

    h.nextFile = chosen;
    QTest::mouseClick(ui.FloppyFileSelector, Qt::LeftButton);
    QCOMPARE(h.dialogs, 1);
    QCOMPARE(ui.diskimagetypeselect->currentText(), type);
    QCOMPARE(ui.FloppyPath->text(), chosen);
    QVERIFY(ui.radioFloppy->isChecked());
}

void WindowTest::pathSelectors_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");

    QTest::newRow("kernel") << "KernelFileSelector"
                            << "KernelPath"
                            << "/srv/vmlinuz"
                            << "/srv/vmlinuz";
    QTest::newRow("kernel cancelled empties the path") << "KernelFileSelector"
                                                       << "KernelPath"
                                                       << ""
                                                       << "";
    QTest::newRow("initrd") << "InitrdFileSelector"
                            << "InitrdPath"
                            << "/srv/initrd.gz"
                            << "/srv/initrd.gz";
    QTest::newRow("initrd cancelled") << "InitrdFileSelector"
                                      << "InitrdPath"
                                      << ""
                                      << "";
    QTest::newRow("boot configuration cancelled empties the options") << "CfgFileSelector"
                                                                      << "OptionEnter"
                                                                      << ""
                                                                      << "";
}

void WindowTest::pathSelectors()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, chosen);
    QFETCH(QString, expected);

    WindowHarness h;
    ostrakin w;
    auto *edit = w.findChild<QLineEdit *>(field);
    auto *push = w.findChild<QPushButton *>(button);
    QVERIFY(edit && push);
    edit->setText(QStringLiteral("earlier text"));
    w.ui().radioFloppy->setChecked(true);

    h.nextFile = chosen;
    QTest::mouseClick(push, Qt::LeftButton);
    QCOMPARE(h.dialogs, 1);
    QCOMPARE(edit->text(), expected);
    QVERIFY(w.ui().radioManual->isChecked());
    QVERIFY(h.shown.isEmpty());
}

void WindowTest::targetTypeSwitch()
{
    WindowHarness h;
    ostrakin w;
    auto &ui = w.ui();
    selectText(ui.typeselect, QStringLiteral("Hard Disk"));
    QCOMPARE(ui.driveselect->count(), 1);
    QCOMPARE(ui.driveselect->currentText(), QStringLiteral("/"));

    selectText(ui.typeselect, QStringLiteral("USB Drive"));
    QVERIFY(waitUntilReady(w));
    // Sticks of this machine only (another test's disk image may be among
    // them, as a FAT partition or offered for Prepare), never "/".
    for (int i = 0; i < ui.driveselect->count(); ++i) {
        const QString item = ui.driveselect->itemText(i);
        QVERIFY2(item.startsWith(QStringLiteral("/dev/")) ||
                     item.startsWith(QStringLiteral("Prepare /dev/")),
                 qPrintable(item));
    }
}

void WindowTest::cancelCloses()
{
    WindowHarness h;
    ostrakin w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.ui().cancelbutton, Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

void WindowTest::missingToolsLeaveEmptyPaths()
{
    systest::StandInTools tools; // its whereis knows none of the tools
    WindowHarness h;
    ostrakin w;
    QVERIFY(waitUntilReady(w));
    QCOMPARE(h.shown.size(), 5); // their order is checked with the start-up
    for (const QString &field :
         {w.engine().fdiskCommand, w.engine().sfdiskCommand, w.engine().volidCommand,
          w.engine().syslinuxCommand, w.engine().sevenzipCommand})
        QCOMPARE(field, QString());
    // The window opens all the same, with an empty USB drive list.
    QVERIFY(w.ui().firstlayer->isEnabled());
    QCOMPARE(w.ui().typeselect->currentText(), QStringLiteral("USB Drive"));
    QCOMPARE(w.ui().driveselect->count(), 0);
}

void WindowTest::driveListFromLocatedTools()
{
    systest::StandInTools tools;
    const QString listing =
        QStringLiteral(OSTRAKIN_TEST_DATA "/fdisk-l-whole-disk-fat-and-fat-partitions.txt");
    tools.addScript(QStringLiteral("fdisk"),
                    QStringLiteral("printf '%s\\n' \"$@\" >> \"$dir/fdisk.calls\"\n"
                                   "exec /bin/sed -E 's#/dev/loop([01])#/dev/loop999\\1#g' '%1'\n")
                        .arg(listing));
    // The type test: the first loop disk carries a FAT file system itself,
    // the second one on each partition.
    tools.addScript(QStringLiteral("blkid"),
                    QStringLiteral("for a; do last=$a; done\n"
                                   "echo \"$last\" >> \"$dir/blkid.calls\"\n"
                                   "case \"$*\" in *LABEL*) echo STICK; exit 0;; esac\n"
                                   "case $last in /dev/loop9990|/dev/loop9991p*) echo vfat;; esac\n"
                                   "exit 0\n"));
    for (const char *name : {"sfdisk", "syslinux", "7z"})
        tools.addScript(QString::fromLatin1(name), QStringLiteral("exit 0\n"));
    // The listed disks are disk images: sticks.
    FakeSysfs sysfs;
    QVERIFY(sysfs.addNamed(QStringLiteral("loop9990"), FakeSysfs::Attachment::Loop, {}));
    QVERIFY(sysfs.addNamed(QStringLiteral("loop9991"), FakeSysfs::Attachment::Loop, {1, 2, 5}));

    WindowHarness h;
    ostrakin w;
    QVERIFY(waitUntilReady(w));
    QVERIFY2(h.shown.isEmpty(), qPrintable(h.titles().join(QStringLiteral(" | "))));
    QCOMPARE(w.engine().fdiskCommand, tools.binDir() + QStringLiteral("/fdisk"));
    QStringList listed;
    for (int i = 0; i < w.ui().driveselect->count(); ++i) {
        listed.append(w.ui().driveselect->itemData(i).toString());
        // Named with the label, and as a disk image.
        const QString text = w.ui().driveselect->itemText(i);
        QVERIFY2(text.startsWith(listed.last() + QStringLiteral(" \"STICK\" ")) &&
                     text.endsWith(QStringLiteral("disk image")),
                 qPrintable(text));
    }
    QCOMPARE(listed, (QStringList{"/dev/loop9990", "/dev/loop9991p1", "/dev/loop9991p2",
                                  "/dev/loop9991p5"}));

    const auto calls = [&](const QString &name) {
        QFile f(tools.binDir() + QLatin1Char('/') + name + QStringLiteral(".calls"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QCOMPARE(calls(QStringLiteral("fdisk")), QStringLiteral("-l\n"));
    // Every candidate is type-tested, the partitions of a FAT type too.
    QCOMPARE(calls(QStringLiteral("blkid")).split(u'\n').mid(0, 5).join(u'\n'),
             QStringLiteral("/dev/loop9990\n/dev/loop9991\n/dev/loop9991p1\n/dev/loop9991p2\n"
                            "/dev/loop9991p5"));
}

// fdisk waits for a gate file, so the test sees the window while the list
// is still being built: the placeholder, OK refused, a list that arrives
// after the target type changed dropped, and the real list in the end.
void WindowTest::driveListArrivesLater()
{
    systest::StandInTools tools;
    const QString listing =
        QStringLiteral(OSTRAKIN_TEST_DATA "/fdisk-l-whole-disk-fat-and-fat-partitions.txt");
    tools.addScript(QStringLiteral("fdisk"),
                    QStringLiteral("echo run >> \"$dir/fdisk.calls\"\n"
                                   "while [ ! -e \"$dir/gate\" ]; do sleep 0.02; done\n"
                                   "/bin/sed -E 's#/dev/loop([01])#/dev/loop999\\1#g' '%1'\n"
                                   "echo done >> \"$dir/fdisk.calls\"\n")
                        .arg(listing));
    // FAT on the second disk's partitions only.
    tools.addScript(QStringLiteral("blkid"),
                    QStringLiteral("for a; do last=$a; done\n"
                                   "case $last in /dev/loop9991p*) echo vfat;; esac\n"
                                   "exit 0\n"));
    for (const char *name : {"sfdisk", "syslinux", "7z"})
        tools.addScript(QString::fromLatin1(name), QStringLiteral("exit 0\n"));
    // Disk images that no other test can be using: sticks, with nothing mounted.
    FakeSysfs sysfs;
    QVERIFY(sysfs.addNamed(QStringLiteral("loop9990"), FakeSysfs::Attachment::Loop, {}));
    QVERIFY(sysfs.addNamed(QStringLiteral("loop9991"), FakeSysfs::Attachment::Loop, {1, 2, 5}));
    const auto calls = [&] {
        QFile f(tools.binDir() + QStringLiteral("/fdisk.calls"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const auto items = [](const QComboBox *box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list.append(box->itemText(i));
        return list;
    };
    const QStringList looking{QStringLiteral("Looking for drives...")};

    WindowHarness h;
    ostrakin w;
    auto &ui = w.ui();
    // The window is complete before any tool has answered.
    QCOMPARE(ui.typeselect->currentText(), QStringLiteral("USB Drive"));
    QCOMPARE(items(ui.driveselect), looking);
    QVERIFY(!w.isReady());

    // The tools are located, fdisk has started and waits at the gate.
    QVERIFY(QTest::qWaitFor([&] { return calls() == QStringLiteral("run\n"); }, 60000));
    QCOMPARE(items(ui.driveselect), looking);
    QVERIFY(w.drivesPending());

    // OK does not act on the placeholder, nor on anything else yet.
    ui.radioManual->setChecked(true);
    ui.KernelPath->setText(QStringLiteral("/srv/vmlinuz"));
    QTest::mouseClick(ui.okbutton, Qt::LeftButton);
    QCOMPARE(h.installsStarted, 0);
    QCOMPARE(h.titles(), QStringList{QStringLiteral("Looking for drives")});
    QVERIFY(h.shown.first().text.contains(QStringLiteral("press OK again")));
    QCOMPARE(items(ui.driveselect), looking);

    // The list asked for before the switch to the hard disk arrives after
    // it, and is dropped.
    selectText(ui.typeselect, QStringLiteral("Hard Disk"));
    QCOMPARE(items(ui.driveselect), QStringList{QStringLiteral("/")});
    QVERIFY(w.isReady());
    QFile gate(tools.binDir() + QStringLiteral("/gate"));
    QVERIFY(gate.open(QIODevice::WriteOnly));
    gate.close();
    QVERIFY(QTest::qWaitFor([&] { return calls().endsWith(QStringLiteral("done\n")); }, 60000));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(items(ui.driveselect), QStringList{QStringLiteral("/")});

    // Back to USB: the list is built anew, and shown once complete.
    selectText(ui.typeselect, QStringLiteral("USB Drive"));
    QCOMPARE(items(ui.driveselect), looking);
    QVERIFY(waitUntilReady(w));
    // The whole disk without FAT is offered for preparing.
    QStringList nodes;
    for (int i = 0; i < 3; ++i)
        nodes << ui.driveselect->itemData(i).toString();
    QCOMPARE(nodes, (QStringList{"/dev/loop9991p1", "/dev/loop9991p2", "/dev/loop9991p5"}));
    QVERIFY(items(ui.driveselect).value(0).startsWith(QLatin1String("/dev/loop9991p1 ")));
    QVERIFY(items(ui.driveselect).value(3).startsWith(QLatin1String("Prepare /dev/loop9990 ")));
    QCOMPARE(calls(), QStringLiteral("run\ndone\nrun\ndone\n"));
    QCOMPARE(h.titles(), QStringList{QStringLiteral("Looking for drives")});
}

QTEST_MAIN(WindowTest)
#include "test_window.moc"
