/*
 * Sets up the charts for tests, on a temporary folder and without a window. The two record
 * functions lay out one line of a quote file in fixed columns; writeTicks and writeHistory put
 * such lines into the files, and chart() gives a slot its security. A test then calls a method of
 * charts and reads the result from the recorded drawing of main() or window(i). Slots 0 to 9 are
 * the chart windows and slot 10 is the main chart.
 */
#pragma once

#include "RecordingMessenger.h"
#include "TempFolder.h"

#include <app/StateBinder.h>
#include <charts/Charts.h>
#include <platform/IndexedLineSource.h>
#include <quotes/QuoteText.h>

#include <algorithm>

// A tick record from values: name, price, "hh:mm", the day's minimum and maximum, change.
inline QString tickRecord(const QString& name, const QString& price, const QString& time,
                          const QString& low = QStringLiteral("1,000"),
                          const QString& high = QStringLiteral("2,000"),
                          const QString& change = QStringLiteral("+0,50"))
{
    using quotes::rightAligned;
    // The widths add up to 16 + 6 + 8 + 1 + 5 + 3 + 7 + 1 + 7 = 54 characters, with the time at
    // column 31. A value wider than its field would shift all that follows.
    return quotes::padRight(name, 16) + rightAligned(price, 6) + rightAligned(change, 8) +
           QStringLiteral(" ") + time + QStringLiteral("   ") + rightAligned(low, 7) +
           QStringLiteral(" ") + rightAligned(high, 7);
}

// A pre-opening record: name, price, "hh:mm".
inline QString preOpeningRecord(const QString& name, const QString& price, const QString& time)
{
    // The nine blanks stand for the change and the blank after it, so the time begins at column 31
    // here too.
    return quotes::padRight(name, 16) + quotes::rightAligned(price, 6) + QString(9, u' ') + time;
}

// The indexed reader, counting what the charts ask of it.
struct CountingLineSource : platform::IndexedLineSource {
    using platform::IndexedLineSource::IndexedLineSource;
    std::optional<platform::LineSelection> select(const QString& fileName,
                                                  const platform::LineQuery& query,
                                                  quint64 generation, qint64 from) override
    {
        ++selections;
        return platform::IndexedLineSource::select(fileName, query, generation, from);
    }
    int selections = 0;
};

// The charts on a fresh folder; the tick file and the history file are written from values.
struct ChartsFixture {
    ChartsFixture() { charts.SetChartColours(); }

    // Appends, so repeated calls let the file grow. The recorded length follows it, because
    // RefreshCharts draws nothing while that is 0.
    void writeTicks(const QStringList& records, const QString& file = QString())
    {
        QString text;
        for (const QString& r : records)
            text += r + quotes::lineBreak;
        const QString name = file.isEmpty() ? files.tickFile() : file;
        t.folder.append(name, text);
        state.dataFileLength = std::max<qint64>(0, t.folder.length(name));
    }
    // Days as ">dd/mm/yyyy" followed by their records.
    void writeHistory(const QStringList& lines)
    {
        QString text;
        for (const QString& l : lines)
            text += l + quotes::lineBreak;
        t.folder.rewrite(state.modes.historyFile(), text);
    }
    // The reference price takes a decimal point, while prices in the records take a comma.
    void chart(int slot, const QString& key, const QString& reference = QStringLiteral("1.500"))
    {
        slots[static_cast<size_t>(slot)].securityKey = key;
        slots[static_cast<size_t>(slot)].referencePrice = reference;
    }
    platform::Canvas& main() { return controls.Picture2Drawing; }
    platform::Canvas& window(int i) { return *controls.Picture1Drawing[static_cast<size_t>(i)]; }

    TempFolder t;
    platform::ControlSet controls;
    quotes::CaptureState state;
    quotes::QuoteFiles files;
    app::StateBinder binder{state.modes, files, controls}; // the captions of the modes
    quotes::ChartSlotTable slots;
    RecordingMessenger messenger;
    CountingLineSource tickLines{t.folder};
    CountingLineSource historyLines{t.folder};
    // Declared last: it is given references to the members above, which must be built before it
    // and outlive it.
    charts::Charts charts{controls, state,     files,     slots,
                          t.folder, messenger, tickLines, historyLines};
};
