#include <platform/Clock.h>
#include <platform/Coalescer.h>

#include <QTest>

using namespace platform;

class TestCoalescer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Requests every 10 ms for 200 ms: run at once, then once at the end of every gap.
    void runsAtMostOncePerGap()
    {
        ManualClock clock(QDateTime(QDate(2026, 12, 22), QTime(10, 0)));
        QList<double> runs;
        Coalescer c(clock, 50, [&] { runs.append(clock.elapsed()); });
        for (int ms = 0; ms <= 200; ms += 10) {
            c.request();
            clock.advance(0.01);
            QCoreApplication::processEvents();
        }
        QCOMPARE(runs.size(), 5);
        QCOMPARE(runs.first(), 0.0);
        for (qsizetype i = 1; i < runs.size(); ++i)
            QVERIFY2(runs.at(i) - runs.at(i - 1) >= 0.05 - 1e-9, qPrintable(QString::number(i)));
        // Nothing asked for since the last run: nothing more runs.
        clock.advance(1.0);
        QCoreApplication::processEvents();
        QCOMPARE(runs.size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestCoalescer)
#include "test_coalescer.moc"
