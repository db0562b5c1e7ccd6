// The window in German: started with the locale de_DE, the translator loaded
// by start-up's own rule from the compiled catalogue of the build, the form,
// the catalogue and the start checks speak German, while the texts the
// program compares (distribution names, versions, the target and image
// types) stay as they are.
#include "app/startup.h"
#include "catalogue/catalogue.h"
#include "support/windowharness.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtTest>

namespace
{

QString ui(const char *source)
{
    return QCoreApplication::translate("ostrakinui", source);
}

QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

class GermanTest : public QObject
{
    Q_OBJECT

    // Start-up looks beside the running program, which here is this test:
    // the built catalogue is copied there for the run.
    QString qmCopy_;

private slots:
    void initTestCase()
    {
        QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
        const QString built =
            QFileInfo(QStringLiteral(OSTRAKIN_BINARY)).absolutePath() + "/ostrakin_de.qm";
        QVERIFY2(QFileInfo::exists(built), qPrintable(built));
        qmCopy_ = QCoreApplication::applicationDirPath() + "/ostrakin_de.qm";
        const QString partial = qmCopy_ + ".part";
        QFile::remove(partial);
        QVERIFY(QFile::copy(built, partial));
        QFile::remove(qmCopy_);
        QVERIFY(QFile::rename(partial, qmCopy_));

        startup::installTranslator(*qApp);
        QCOMPARE(ui("Cancel"), QStringLiteral("Abbrechen"));
    }

    void cleanupTestCase()
    {
        if (!qmCopy_.isEmpty())
            QFile::remove(qmCopy_);
    }

    void formTexts()
    {
        WindowHarness h;
        ostrakin w;
        auto &f = w.ui();
        QCOMPARE(w.windowTitle(), QStringLiteral("Ostrakin"));
        // The mnemonics come from the German words themselves.
        QCOMPARE(f.radioFloppy->text(), QStringLiteral("&Abbild"));
        QCOMPARE(f.radioManual->text(), QStringLiteral("&Eigene"));
        QCOMPARE(f.cancelbutton->text(), QStringLiteral("Abbrechen"));
        QCOMPARE(f.labeldrive_2->text(), QStringLiteral("&Typ:"));
        QVERIFY(f.dverselect->toolTip().contains(
            QStringLiteral("Die Version der Distribution wählen")));
        QCOMPARE(f.sdesc1->text(), QStringLiteral("1. Herunterladen der Dateien"));
        QCOMPARE(f.frebootbutton->text(), QStringLiteral("&Neu starten"));
        // The step markers are the program's own and stay as they are.
        QCOMPARE(f.fsdesc4->text(),
                 QStringLiteral("<b>4. Installation abgeschlossen, Neustart (Current)</b>"));
        // The form's look is no text: the intro's view still lets the
        // window's background through, with no style sheet from a catalogue.
        QVERIFY(f.intromessage->styleSheet().isEmpty());
        QVERIFY(!f.intromessage->viewport()->autoFillBackground());
    }

    // The target and image types are item texts that the install compares
    // as keys, so they read the same in German; the choices work as before.
    void typeKeysStay()
    {
        WindowHarness h;
        ostrakin w;
        auto &f = w.ui();
        // Shown in German; the program still compares the English keys.
        QCOMPARE(itemTexts(f.typeselect),
                 (QStringList{QStringLiteral("Festplatte"), QStringLiteral("USB-Laufwerk")}));
        QCOMPARE(itemTexts(f.diskimagetypeselect).mid(0, 2),
                 (QStringList{QStringLiteral("ISO"), QStringLiteral("Diskette")}));
        // and "Whole stick", "Keep whole on the stick"
        QCOMPARE(itemTexts(f.diskimagetypeselect).size(), 4);
        QCOMPARE(f.typeselect->currentText(), QStringLiteral("USB-Laufwerk"));
        QCOMPARE(currentKey(f.typeselect, {"Hard Disk", "USB Drive"}), QStringLiteral("USB Drive"));

        selectText(f.typeselect, QStringLiteral("Festplatte"));
        QCOMPARE(itemTexts(f.driveselect), QStringList{QStringLiteral("/")});
        QCOMPARE(currentKey(f.typeselect, {"Hard Disk", "USB Drive"}), QStringLiteral("Hard Disk"));

        h.nextFile = QStringLiteral("/srv/images/boot.img");
        QTest::mouseClick(f.FloppyFileSelector, Qt::LeftButton);
        QCOMPARE(f.diskimagetypeselect->currentText(), QStringLiteral("Diskette"));
        QCOMPARE(currentKey(f.diskimagetypeselect, {"ISO", "Floppy"}), QStringLiteral("Floppy"));
        h.nextFile = QStringLiteral("/srv/images/install.iso");
        QTest::mouseClick(f.FloppyFileSelector, Qt::LeftButton);
        QCOMPARE(currentKey(f.diskimagetypeselect, {"ISO", "Floppy"}), QStringLiteral("ISO"));
    }

    // Names and versions are keys the recipes compare: never translated.
    // The descriptions are.
    void catalogueInGerman()
    {
        WindowHarness h;
        ostrakin w;
        auto &f = w.ui();
        QStringList names;
        for (const catalogue::Entry &e : catalogue::entries())
            names << e.name;
        QCOMPARE(itemTexts(f.distroselect), names);
        QCOMPARE(f.distroselect->itemText(0), QStringLiteral("== Select Distribution =="));
        QVERIFY2(
            f.intromessage->toPlainText().startsWith(QStringLiteral("Willkommen bei Ostrakin,")),
            qPrintable(f.intromessage->toPlainText()));

        selectText(f.distroselect, QStringLiteral("Debian"));
        QCOMPARE(f.dverselect->currentText(), QStringLiteral("13 Graphical_NetInstall_x64"));
        QCOMPARE(itemTexts(f.dverselect), catalogue::find(QStringLiteral("Debian"))->versions);
        const QString shown = f.intromessage->toPlainText();
        QVERIFY2(shown.startsWith(QStringLiteral("Webseite: https://www.debian.org/")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Beschreibung: Debian ist eine von der Gemeinschaft "
                                               "entwickelte Linux-Distribution")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Installationshinweise: Die Standardversion")),
                 qPrintable(shown));
    }

    void startChecks_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("USB without a drive")
            << "USB Drive"
            << "distro"
            << "USB-Stick einstecken"
            << "Es wurde kein USB-Stick gefunden. Wenn Sie bereits einen USB-Stick eingesteckt "
               "haben, formatieren Sie ihn mit FAT32 neu.";
        QTest::newRow("no distribution") << "Hard Disk"
                                         << "distro"
                                         << "Distribution wählen"
                                         << "Sie müssen eine Distribution zum Laden wählen.";
        QTest::newRow("no disk image") << "Hard Disk"
                                       << "image"
                                       << "Abbilddatei wählen"
                                       << "Sie müssen eine Abbilddatei zum Laden wählen.";
        QTest::newRow("no kernel")
            << "Hard Disk"
            << "custom"
            << "Kernel- und/oder Initrd-Datei wählen"
            << "Sie müssen eine Kernel- und/oder Initrd-Datei zum Laden wählen.";
    }
    void startChecks()
    {
        QFETCH(QString, type);
        QFETCH(QString, source);
        QFETCH(QString, title);
        QFETCH(QString, text);
        WindowHarness h;
        ostrakin w;
        auto &f = w.ui();
        QVERIFY(waitUntilReady(w));
        h.shown.clear(); // a tool missing on this machine is not what is tested here
        selectText(f.typeselect, formText(type.toLatin1().constData()));
        QCOMPARE(currentKey(f.typeselect, {"Hard Disk", "USB Drive"}), type);
        f.driveselect->clear();
        if (type == QLatin1String("Hard Disk"))
            f.driveselect->addItem(QStringLiteral("/"));
        if (source == QLatin1String("image"))
            f.radioFloppy->setChecked(true);
        if (source == QLatin1String("custom"))
            f.radioManual->setChecked(true);
        QTest::mouseClick(f.okbutton, Qt::LeftButton);
        QCOMPARE(h.titles(), QStringList{title});
        QCOMPARE(h.shown.first().text, text);
        QCOMPARE(h.installsStarted, 0);
    }

    void rootWarning()
    {
        WindowHarness h;
        startup::warnMustRunAsRoot(QStringLiteral("/usr/lib/ostrakin/ostrakin"));
        QCOMPARE(h.titles(), QStringList{QStringLiteral("Root-Rechte erforderlich")});
        QVERIFY(h.shown.first().text.startsWith(QStringLiteral("Ostrakin muss mit Root-Rechten")));
        QVERIFY(h.shown.first().text.contains(
            QStringLiteral("<b>sudo /usr/lib/ostrakin/ostrakin</b>")));
    }
};

int main(int argc, char *argv[])
{
    // As a German desktop session starts the program.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    qunsetenv("LANGUAGE");
    QApplication app(argc, argv);
    GermanTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_german.moc"
