#pragma once

#include "DemoSession.h"
#include "FeedText.h"
#include "RoutedDde.h"

#include <Simulator.h>

#include <TempFolder.h>
#include <platform/DBusDdeClient.h>

#include <QTest>

#include <memory>

// The program's run for the feeds to a spreadsheet program on the session bus: the decoder
// in-process, service "excel" over the bus, the link running, and portfolio 0 naming two
// securities of the market with an empty entry between them.
struct BusFeedRun {
    std::unique_ptr<platform::DBusDdeClient> bus;
    std::unique_ptr<RoutedDde> route;
    std::unique_ptr<DemoSession> run;
    QString first, third; // the named entries 1 and 3 of portfolio 0

    // Empty when the run is under way, otherwise what went wrong.
    QString begin(TempFolder& temp, const QDateTime& at)
    {
        bus = std::make_unique<platform::DBusDdeClient>();
        run = std::make_unique<DemoSession>(temp.dir.path(), at, teletext::TeletextOptions{},
                                            [this](platform::InProcessDde& local) {
                                                route = std::make_unique<RoutedDde>(
                                                    &local, bus.get(),
                                                    QStringList{QStringLiteral("excel")});
                                                return route.get();
                                            });
        if (!run->ready()) return run->failure;
        QStringList shortNames;
        for (const QString& n : teletext::Simulator(run->clock, 1).securityNames())
            if (n.size() <= 7 && !n.contains(u' ')) shortNames.append(n);
        if (shortNames.size() < 2) return QStringLiteral("the market has too few short names");
        first = shortNames.at(0);
        third = shortNames.at(1);
        // The portfolio on show must exist for the list feed; portfolio 0 is loaded with its
        // names at start-up.
        const QString emptyEntry(18, u'*');
        const QString nameTail(17, u'*');
        const QString portfolio0 = QStringList{QStringLiteral(">3728"), first + u'*' + nameTail,
                                               emptyEntry, third + u'*' + nameTail}
                                       .join(quotes::lineBreak) +
                                   quotes::lineBreak;
        if (!temp.folder.rewrite(run->kevro->files.portfolioFile(0), portfolio0) ||
            !temp.folder.rewrite(run->kevro->files.portfolioFile(1), portfolio0))
            return QStringLiteral("cannot write the portfolio files");
        run->open();
        if (run->kevro->portfolio.at(3, quotes::PortfolioTable::linkedName) != third)
            return QStringLiteral("portfolio 0 was not loaded");
        run->clickStartStop();
        if (!run->kevro->state.linkActive) return QStringLiteral("the link did not start");
        return QString();
    }

    // What the program said since `from` printed lines, about `about` when it is given.
    QStringList saidSince(qsizetype from, const QString& about = {}) const
    {
        QStringList messages;
        for (const QString& p : run->printed.mid(from))
            if (p.contains(about, Qt::CaseInsensitive)) messages.append(said(p));
        return messages;
    }

    // Runs the clock on to the end of the next capture cycle.
    void nextCycle()
    {
        const int before = run->cycles;
        while (run->cycles == before && run->clock.time() < QTime(11, 0))
            run->runUntil(run->clock.time().addSecs(1), 1.0);
        QVERIFY(run->cycles > before);
    }
};
