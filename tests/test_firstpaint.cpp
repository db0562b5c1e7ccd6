// Work deferred until a window's first paint: it runs after that paint when
// the window is shown, at once when it is never shown, and not at all when
// the window goes first.
#include "window/firstpaint.h"

#include <QPaintEvent>
#include <QtTest>

namespace
{

// Counts its paints, and what the deferred work saw of them.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

class FirstPaintTest : public QObject
{
    Q_OBJECT
private slots:
    void shownWindowRunsTheWorkAfterItsFirstPaint()
    {
        PaintCounter w;
        w.resize(200, 100);
        int paintsSeen = -1;
        int runs = 0;
        firstpaint::after(&w, [&] {
            paintsSeen = w.paints;
            ++runs;
        });
        w.show();
        QTRY_COMPARE(runs, 1);
        QVERIFY2(paintsSeen >= 1, "the work ran before the window was painted");
        w.update();
        QTest::qWait(300);
        QCOMPARE(runs, 1);
    }

    void windowNeverShownStillRunsTheWork()
    {
        PaintCounter w;
        int runs = 0;
        firstpaint::after(&w, [&] { ++runs; });
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 100);
        QCOMPARE(w.paints, 0);
        QTest::qWait(300);
        QCOMPARE(runs, 1);
    }

    void nothingRunsOnceTheWindowIsGone()
    {
        int runs = 0;
        {
            PaintCounter w;
            firstpaint::after(&w, [&] { ++runs; });
            w.show();
        }
        QTest::qWait(400);
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(FirstPaintTest)
#include "test_firstpaint.moc"
