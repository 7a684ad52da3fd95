#pragma once

#include "Workbook.h"

#include <platform/Dde.h>

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {
class Clock;
class ClockTimer;
} // namespace platform

namespace sheets {

// The spreadsheet program's DDE face: service "excel", one topic per open workbook (the
// workbook's name, letter case ignored as file names are on the desktop it stands in for).
// A poke fills a range, a request returns one. Every change is written to the workbook's
// file in the folder, at most once a second on the clock and at once when the workbook is
// closed or flush() is called.
class SheetsServer : public platform::DdeServer {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("excel");
    // Requests larger than this many cells are refused: the answer would be huge.
    static constexpr qint64 maxRequestCells = 1 << 20;
    static constexpr int saveIntervalMs = 1000;

    SheetsServer(const QString& folder, platform::Clock& clock, QObject* parent = nullptr);
    ~SheetsServer() override;

    QString serviceName() const override { return service; }
    bool hasTopic(const QString& topic) const override;
    std::optional<QByteArray> request(const QString& topic, const QString& item) override;
    bool poke(const QString& topic, const QString& item, const QByteArray& data) override;

    // As the user opens and closes workbooks. Opening starts an empty workbook; an existing
    // file of that name is kept as "<file>.bak" when the workbook is first saved. Closing
    // saves what is pending first; when that save fails the workbook stays open, so nothing
    // it was sent is lost, and `error` says why.
    bool openWorkbook(const QString& name, QString* error = nullptr);
    bool closeWorkbook(const QString& name, QString* error = nullptr);
    QStringList openWorkbooks() const;
    const Workbook* workbook(const QString& name) const;

    QString folder() const { return folderPath; }
    QString filePath(const QString& name) const;

    // Saves every workbook with unsaved changes now; false when any could not be saved.
    bool flush();

Q_SIGNALS:
    void poked(const QString& workbook, const QString& range, int cells);
    void saved(const QString& workbook, const QString& path);
    void saveFailed(const QString& workbook, const QString& error);

private:
    Workbook* find(const QString& name);
    const Workbook* find(const QString& name) const;
    bool save(Workbook& book, QString* error = nullptr);
    void onSaveTick();

    QString folderPath;
    platform::Clock& clock;
    platform::ClockTimer* saveTimer = nullptr;
    QMap<QString, std::shared_ptr<Workbook>> books; // by lower-case name
    QSet<QString> backedUp;                         // files already kept as .bak this run
};

} // namespace sheets
