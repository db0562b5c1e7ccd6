// Nothing of the window's text is cut off, at the usual scale and at twice
// it (QT_SCALE_FACTOR), with long drive entries listed: sticks on loop
// devices named with labels and long models. For every label, button, radio
// button and drop-down list of each page, the text's width (with the
// style's margins) fits the control's width; a drop-down list fits its
// longest entry. The program runs itself once per scale, each on an X
// server of its own.

#include "engine/steps.h"
#include "support/fakesysfs.h"
#include "support/fatloopdisk.h"
#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "support/xserver.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QtTest>

namespace
{

QString plain(QString text)
{
    text.remove(QLatin1Char('&'));
    return text;
}

// What does not fit on page, one line a control.
QStringList cut(QWidget *page)
{
    QStringList found;
    const auto check = [&found](QWidget *w, const QString &text, int needed) {
        if (needed > w->width())
            found << QStringLiteral("%1 \"%2\": %3 in %4")
                         .arg(w->objectName(), text)
                         .arg(needed)
                         .arg(w->width());
    };
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(page) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QStyle *style = w->style();
        const QFontMetrics fm = w->fontMetrics();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty())
                continue;
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height())
                    found << label->objectName() + QStringLiteral(": wrapped text too high");
                continue;
            }
            // A buddy's label shows its "&" as an underline.
            const QString text = label->buddy() ? plain(label->text()) : label->text();
            const int needed =
                Qt::mightBeRichText(text)
                    ? label->sizeHint().width()
                    : fm.horizontalAdvance(text) + 2 * label->margin() + 2 * label->frameWidth();
            check(label, text, needed);
        } else if (auto *push = qobject_cast<QPushButton *>(w)) {
            const QString text = plain(push->text());
            check(push, text,
                  fm.horizontalAdvance(text) +
                      2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push));
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            const QString text = plain(radio->text());
            check(radio, text,
                  fm.horizontalAdvance(text) +
                      style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) +
                      style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // Every entry, with the room the style keeps for the arrow.
            const int arrow = style->pixelMetric(QStyle::PM_ScrollBarExtent);
            for (int i = 0; i < combo->count(); ++i)
                check(combo, combo->itemText(i),
                      fm.horizontalAdvance(combo->itemText(i)) + arrow + 8);
        }
    }
    return found;
}

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(30);
    }
}

} // namespace

class TextFitTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPageWithLongDriveEntries()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        FatLoopDisk fat(64, QStringLiteral("label: dos\nstart=2048, size=40M, type=c\n"), {});
        QVERIFY2(fat.ok(), qPrintable(fat.error));
        QVERIFY2(fat.format(1, QStringLiteral("vfat"),
                            {QStringLiteral("-n"), QStringLiteral("KINGSTON32G")}),
                 qPrintable(fat.error));
        FatLoopDisk bare(16, QString(), {}); // offered for preparing
        QVERIFY2(bare.ok(), qPrintable(bare.error));
        FakeSysfs sysfs;
        QVERIFY(sysfs.addDisk(fat.device, FakeSysfs::Attachment::Usb,
                              QStringLiteral("Kingston DataTraveler Max USB 3.2")));
        QVERIFY(sysfs.addDisk(bare.device, FakeSysfs::Attachment::Usb,
                              QStringLiteral("SanDisk Ultra Flair USB 3.0")));
        qputenv("BLKID_FILE", "/dev/null");

        WindowHarness h;
        ostrakin w;
        auto &ui = w.ui();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, 10000));
        QVERIFY(waitUntilReady(w));
        settle();
        // The list holds the long entries; the first page fits them.
        QVERIFY(ui.driveselect->findData(fat.partition(1)) >= 0);
        QVERIFY(ui.driveselect->findData(bare.device) >= 0);
        QStringList found = cut(ui.firstlayer);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
        // Each entry chosen in turn, as the box then shows it.
        for (int i = 0; i < ui.driveselect->count(); ++i) {
            ui.driveselect->setCurrentIndex(i);
            settle();
            found = cut(ui.firstlayer);
            QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
        }

        // Whole sticks listed instead.
        ui.radioFloppy->setChecked(true);
        selectText(ui.diskimagetypeselect, QStringLiteral("Whole stick"));
        QVERIFY(waitUntilReady(w));
        QVERIFY(ui.driveselect->findData(fat.device) >= 0);
        settle();
        found = cut(ui.firstlayer);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));

        // The progress page with its longest texts, and the finish page.
        ui.firstlayer->hide();
        w.engine().report.plan(engine::stepsFor(w.formRun()));
        w.engine().report.begin(engine::Step::Downloading);
        w.engine().report.begin(engine::Step::CopyingFiles);
        ui.secondlayer->show();
        settle();
        found = cut(ui.secondlayer);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
        w.engine().targetKind = QStringLiteral("USB Drive");
        w.fininstall();
        settle();
        found = cut(ui.thirdlayer);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }
};

int main(int argc, char *argv[])
{
    const QByteArray scale = qgetenv("OSTRAKIN_TEXTFIT_SCALE");
    if (scale.isEmpty()) {
        // Once at each scale, each run on its own X server.
        int status = 0;
        for (const char *factor : {"1", "2"}) {
            QProcess run;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("OSTRAKIN_TEXTFIT_SCALE"), QString::fromLatin1(factor));
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
            run.setProcessEnvironment(env);
            run.setProcessChannelMode(QProcess::ForwardedChannels);
            QStringList args;
            for (int i = 1; i < argc; ++i)
                args << QString::fromLocal8Bit(argv[i]);
            std::printf("At %sx the usual scale:\n", factor);
            std::fflush(stdout);
            run.start(QString::fromLocal8Bit(argv[0]), args);
            if (!run.waitForFinished(600000) || run.exitStatus() != QProcess::NormalExit ||
                run.exitCode() != 0)
                status = 1;
        }
        return status;
    }
    TextFitTest test;
    return systest::runOnXServer(argc, argv, test, QStringLiteral("1600x1200x24"));
}

#include "test_textfit.moc"
