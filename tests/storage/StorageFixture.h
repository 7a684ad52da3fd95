#pragma once

#include <app/StateBinder.h>
#include <FakePageSlots.h>
#include <RecordingMessenger.h>
#include <TempFolder.h>

#include <platform/Clock.h>
#include <platform/ControlSet.h>
#include <quotes/CaptureState.h>
#include <quotes/QuoteGridModel.h>
#include <quotes/QuoteText.h>

#include <QFile>

// A closing-layout grid line built field by field (positions as the closing pages give them).
struct ClosingRow {
    QString name;
    QString reference = QStringLiteral("19,352"); // today's reference price, 20..26
    QString change = QStringLiteral("+1,25");     // 28..33
    QString open = QStringLiteral("19,100");      // 35..40
    QString high = QStringLiteral("19,480");      // 42..48
    QString previous = QStringLiteral("19,114");  // previous day's reference price, 49..55
    QString volume = QStringLiteral("1234");      // thousands, 57..62
    QString official = QStringLiteral("19,330");  // 64..69
    QString low = QStringLiteral("19,010");       // 71..77

    QString line() const
    {
        using quotes::padRight;
        using quotes::rightAligned;
        const QString b = QStringLiteral(" ");
        return b + padRight(name, 16).left(16) + QStringLiteral("  ") + rightAligned(reference, 7) +
               b + rightAligned(change, 6) + b + rightAligned(open, 6) + b + rightAligned(high, 7) +
               rightAligned(previous, 7) + b + rightAligned(volume, 6) + b +
               rightAligned(official, 6) + b + rightAligned(low, 7);
    }
};

// The closing heading with the reference-price date key at 21..25 and the closing-price
// date key at 50..54.
inline QString closingHeading(const QString& referenceKey, const QString& closingKey)
{
    QString h = quotes::padRight(QStringLiteral(" Nome"), 77);
    h.replace(20, 5, referenceKey);
    h.replace(49, 5, closingKey);
    return h;
}

inline QByteArray fileBytes(const platform::WorkFolder& folder, const QString& name)
{
    QFile f(folder.path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The grid, files and controls the storage tools read, on a manual clock.
struct StorageFixture {
    explicit StorageFixture(const QDateTime& now = QDateTime(QDate(2024, 3, 13), QTime(18, 15)))
        : clock(now)
    {
    }

    // Rows 1.. of the grid, and Label2 showing how many.
    void setGrid(const QString& heading, const QStringList& lines)
    {
        store.setGridRowCount(
            std::max<int>(quotes::QuoteGridModel::initialRowCount, static_cast<int>(lines.size()) + 5));
        store.setCell(0, 1, heading);
        for (int i = 0; i < lines.size(); ++i)
            store.setLine(i + 1, lines.at(i));
        state.modes.setSecurityCount(static_cast<int>(lines.size()));
    }

    platform::ManualClock clock;
    TempFolder temp;
    platform::WorkFolder& folder = temp.folder;
    quotes::QuoteGridModel store;
    quotes::CaptureState state;
    quotes::QuoteFiles files;
    FakePageSlots pageSlots;
    platform::ControlSet controls;
    app::StateBinder binder{state.modes, files, controls}; // the captions of the modes
    RecordingMessenger messenger;
};
