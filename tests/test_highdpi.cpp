// The window at twice the usual scale, as on a high-DPI screen: a real X
// server (Xvfb), QT_SCALE_FACTOR=2. Each page is drawn at twice its size,
// no text is cut off (each widget's size hint against its geometry), the
// window's icon is drawn sharp at that scale, and a picture of each page
// goes to build/screenshots/.
#include "support/standin_tools.h"
#include "support/xserver.h"
#include "window/ostrakin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QtTest>

#include <cstdio>

namespace
{

QString screenshotDir()
{
    return QFileInfo(QStringLiteral(OSTRAKIN_BINARY)).absolutePath() +
           QStringLiteral("/screenshots");
}

// What of page's text does not fit where it is drawn, one line a widget.
QStringList clipped(QWidget *page)
{
    QStringList found;
    const auto note = [&found](QWidget *w, const QSize &wanted) {
        found << QStringLiteral("%1: %2x%3 in %4x%5")
                     .arg(w->objectName())
                     .arg(wanted.width())
                     .arg(wanted.height())
                     .arg(w->width())
                     .arg(w->height());
    };
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(page) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty())
                continue;
            const QSize hint = label->sizeHint();
            const bool fits =
                label->wordWrap()
                    ? label->heightForWidth(label->width()) <= label->height()
                    : hint.width() <= label->width() && hint.height() <= label->height();
            if (!fits)
                note(w, hint);
        } else if (auto *browser = qobject_cast<QTextBrowser *>(w)) {
            // Its text fits when it needs no scrolling.
            if (browser->verticalScrollBar()->maximum() > 0 ||
                browser->horizontalScrollBar()->maximum() > 0)
                note(w, browser->document()->size().toSize());
        } else if (auto *push = qobject_cast<QPushButton *>(w)) {
            // The style's minimum width of a push button is no text; the
            // text with the button's margins is what must fit.
            QString text = push->text();
            text.remove(QLatin1Char('&'));
            const int margin = push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push);
            const QSize wanted(push->fontMetrics().horizontalAdvance(text) + 2 * margin,
                               push->fontMetrics().height());
            if (wanted.width() > push->width() || wanted.height() > push->height())
                note(w, wanted);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const QSize hint = button->sizeHint();
            if (hint.width() > button->width() || hint.height() > button->height() + 2)
                note(w, hint);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // The item shown, with the room the style keeps for the arrow.
            const int text = combo->fontMetrics().horizontalAdvance(combo->currentText());
            const int arrow = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            if (text + arrow + 8 > combo->width())
                note(w, QSize(text + arrow + 8, combo->height()));
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (edit->sizeHint().height() > edit->height() + 2)
                note(w, edit->sizeHint());
        }
    }
    return found;
}

} // namespace

class HighDpiTest : public QObject
{
    Q_OBJECT

    void pageAtTwice(ostrakin &w, QWidget *page, const QString &name)
    {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(30);
        }
        QCOMPARE(w.devicePixelRatio(), 2.0);
        const QImage shot = w.screen()->grabWindow(w.winId()).toImage();
        QCOMPARE(shot.size(), w.size() * 2);
        QVERIFY(QDir().mkpath(screenshotDir()));
        QVERIFY(
            shot.save(screenshotDir() + QStringLiteral("/ostrakin-2x-%1.png").arg(name), "PNG"));
        const QStringList cut = clipped(page);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

private slots:
    void everyPageAtTwiceTheScale()
    {
        systest::StandInTools tools;
        for (const char *name : {"sfdisk", "blkid", "syslinux", "7z"})
            tools.linkReal(QString::fromLatin1(name));
        tools.addScript(QStringLiteral("fdisk"), QStringLiteral("true\n"));
        systest::MessageRecorder messages;

        ostrakin w;
        auto &ui = w.ui();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, 10000));
        pageAtTwice(w, ui.firstlayer, QStringLiteral("first"));

        // The progress page in the middle of an install, its longest texts
        // shown.
        ui.firstlayer->hide();
        w.engine().report.plan(engine::stepsFor(w.formRun()));
        w.engine().report.begin(engine::Step::Downloading);
        w.engine().report.begin(engine::Step::CopyingFiles);
        ui.secondlayer->show();
        pageAtTwice(w, ui.secondlayer, QStringLiteral("progress"));

        // The finish page of a stick, with a note below the usual text.
        w.engine().targetKind = QStringLiteral("USB Drive");
        w.engine().installNotes << QStringLiteral("The kernel is signed by Debian.");
        w.fininstall();
        pageAtTwice(w, ui.thirdlayer, QStringLiteral("finish"));
    }

    void iconIsDrawnAtTheScale()
    {
        ostrakin w;
        // Set once the event loop turns, after the window's first paint.
        QTRY_VERIFY(!w.windowIcon().isNull());
        const QPixmap icon = w.windowIcon().pixmap(QSize(32, 32), 2.0);
        QCOMPARE(icon.size(), QSize(64, 64));
        QCOMPARE(icon.devicePixelRatio(), 2.0);
    }
};

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    HighDpiTest test;
    return systest::runOnXServer(argc, argv, test, QStringLiteral("1280x1024x24"));
}

#include "test_highdpi.moc"
