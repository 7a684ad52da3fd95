#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The cells of an .xlsx file as an outside reader (openpyxl) sees them: by (row, column),
// "n:<number>" for a number and "s:<text>" for a text. nullopt when the reader failed.
using ReadCells = QMap<std::pair<int, int>, QString>;

inline std::optional<ReadCells> readBackXlsx(const QString& path, QString* error = nullptr)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLSX_READER), path});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        if (error) *error = QString::fromUtf8(reader.readAllStandardError());
        return std::nullopt;
    }
    ReadCells cells;
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n');
    for (const QString& l : lines) {
        const QStringList f = l.split(u'\t');
        if (f.size() < 4) continue;
        QString value = f.mid(3).join(u'\t');
        if (f.at(2) == QLatin1String("n")) value = QString::number(value.toDouble(), 'g', 15);
        cells.insert({f.at(0).toInt(), f.at(1).toInt()}, f.at(2) + u':' + value);
    }
    return cells;
}
