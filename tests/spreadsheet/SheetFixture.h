/*
 * Builds quote lines, tick records and pre-opening records at the column positions of the
 * program's layouts, and wires a world in which the sheet feeds run. Record files written to the
 * temp folder are read by the charts, which signal the records they read; the transfer turns those
 * signals into pokes, and the server keeps the result in workbooks that the tests read cell by
 * cell. One manual clock serves the links, the transfer and the server, so times in the sheets are
 * repeatable.
 */
#pragma once

#include "RecordingMessenger.h"
#include "TempFolder.h"

#include <app/StateBinder.h>
#include <SheetsServer.h>
#include <charts/Charts.h>
#include <link/DecoderLink.h>
#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <platform/Dde.h>
#include <platform/LiteralLineSource.h>
#include <quotes/CaptureState.h>
#include <quotes/CaptureTargets.h>
#include <quotes/QuoteLine.h>
#include <quotes/QuoteGridModel.h>
#include <spreadsheet/ChartTransfer.h>
#include <spreadsheet/SpreadsheetLink.h>

#include <QCoreApplication>

namespace fx {

// A grid line with its fields put where the line layout has them, right-aligned as the page
// parser leaves them; values as the pages print them (decimal comma, "-").
struct LineValues {
    QString name;
    QString change = QStringLiteral("+1,25");
    QString last = QStringLiteral("5,123");
    QString time = QStringLiteral("10:15");
    QString open = QStringLiteral("5,100");
    QString low = QStringLiteral("5,050");
    QString high = QStringLiteral("5,200");
    QString official = QStringLiteral("5,110");
    QString reference = QStringLiteral("5,060");
};

inline QString quoteLine(const LineValues& v)
{
    namespace line = quotes::line;
    // Blank and at full length from the start; the replacements below swap equal numbers of
    // characters, so no column moves.
    QString l(line::length, u' ');
    auto right = [&l](quotes::Field f, const QString& text) {
        // Positions count from 1 and last is inclusive, so last - size is the 0-based start: with
        // last = 30, "5,123" fills indices 25 to 29. Longer text loses its left end.
        const QString t = text.right(f.width());
        l.replace(f.last - t.size(), t.size(), t);
    };
    l.replace(line::name.first - 1, std::min<qsizetype>(v.name.size(), line::name.width()),
              v.name.left(line::name.width()));
    right(line::changePct, v.change);
    right(line::lastPrice, v.last);
    right(line::quoteTime, v.time);
    right(line::openPrice, v.open);
    right(line::lowPrice, v.low);
    right(line::highPrice, v.high);
    right(line::officialPrice, v.official);
    right(line::referencePrice, v.reference);
    return l;
}

inline QString quoteLine(const QString& name)
{
    LineValues v;
    v.name = name;
    return quoteLine(v);
}

// A tick record: name, last price, change, time, minimum and maximum where the record
// layout has them.
inline QString tickRecord(const QString& name, const QString& last, const QString& time,
                          const QString& low = QStringLiteral("5,050"),
                          const QString& high = QStringLiteral("5,200"))
{
    namespace t = quotes::tick;
    QString r(t::length, u' ');
    // Unlike in quoteLine, nothing is cut: a long name runs on to the right and a long price to
    // the left, over the neighbouring columns.
    r.replace(0, name.size(), name);
    r.replace(t::lastPrice.last - last.size(), last.size(), last);
    r.replace(t::changePct.last - 5, 5, QStringLiteral("+1,25"));
    // Five characters are replaced whatever the text, so a time that is not "hh:mm" would shift
    // the columns after it.
    r.replace(t::quoteTime.last - 5, 5, time);
    r.replace(t::lowPrice.last - low.size(), low.size(), low);
    r.replace(t::highPrice.last - high.size(), high.size(), high);
    return r;
}

// A pre-opening record: name, price and clock.
inline QString preOpeningRecord(const QString& name, const QString& price, const QString& time)
{
    namespace p = quotes::preopen;
    QString r(p::length, u' ');
    r.replace(0, name.size(), name);
    r.replace(p::price.last - price.size(), price.size(), price);
    r.replace(p::clock.first - 1, 5, time);
    return r;
}

// The spreadsheet feeds against the spreadsheet stand-in in the same process, on a manual
// clock, with scripted answers.
struct SheetWorld {
    // Members are built in this order and destroyed in reverse; an object handed to another's
    // constructor is declared above it and so outlives it.
    TempFolder temp;
    TempFolder sheetFolder;
    platform::ManualClock clock{QDateTime(QDate(2025, 3, 12), QTime(10, 30))};
    platform::InProcessDde dde;
    sheets::SheetsServer server{sheetFolder.dir.path(), clock};
    platform::ControlSet controls;
    quotes::CaptureState state;
    quotes::QuoteFiles files;
    app::StateBinder binder{state.modes, files, controls}; // the captions of the modes
    quotes::QuoteGridModel store;
    quotes::PortfolioTable portfolio;
    quotes::ChartSlotTable chartSlots;
    RecordingMessenger messenger;
    ddelink::DecoderLink link{&dde, state, files, controls, messenger, clock, temp.folder};
    // The member shares its name with the namespace; before :: only namespaces and types are
    // looked up, so sheets::Workbook below still resolves.
    spreadsheet::SpreadsheetLink sheets{&dde,      link,     state,     files, store,
                                        portfolio, controls, messenger, clock, temp.folder};
    platform::LiteralLineSource tickLines{temp.folder};
    platform::LiteralLineSource historyLines{temp.folder};
    charts::Charts charts{controls,    state,     files,     chartSlots,
                          temp.folder, messenger, tickLines, historyLines};
    spreadsheet::ChartTransfer transfer{sheets,   charts,    state, files,      chartSlots,
                                        controls, messenger, clock, temp.folder};
    int pokes = 0;

    SheetWorld()
    {
        dde.registerServer(&server);
        QObject::connect(&server, &sheets::SheetsServer::poked, [this] { ++pokes; });
        // With no receiver object the lambda runs inside the emit, so a live row is already in the
        // workbook when LoadChartSamples returns. Both lambdas capture this, so a SheetWorld must
        // stay at its address.
        QObject::connect(&charts, &charts::Charts::recordRead,
                         [this](int slot, int n, const QString& record, const QString& time) {
                             transfer.SendLiveRow(slot, n, record, time);
                         });
        state.pageDate = QStringLiteral("12-03");
    }

    const sheets::Workbook* book(const QString& name) const { return server.workbook(name); }
    // A cell as a test reads it: "n:1.5", "s:text" or empty.
    QString cell(const QString& name, int row, int column) const
    {
        const sheets::Workbook* b = book(name);
        // A book that is not open gives null; the marker keeps that apart from an empty cell,
        // which reads as an empty string.
        if (!b) return QStringLiteral("(closed)");
        const sheets::Cell c = b->cell(row, column);
        switch (c.kind) {
        case sheets::Cell::Kind::Number:
            return QStringLiteral("n:") + sheets::fieldFromCell(c);
        case sheets::Cell::Kind::Text:
            return QStringLiteral("s:") + c.text;
        case sheets::Cell::Kind::Empty:
            break;
        }
        return QString();
    }
};

} // namespace fx
