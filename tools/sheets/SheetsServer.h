#pragma once

#include "Workbook.h"

#include <platform/Dde.h>

#include <QHash>
#include <QMap>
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

    // As the user opens and closes workbooks. Opening reads the workbook's file when there is
    // one: the workbook holds its cells and carries on from them. A file that cannot be read
    // (fileUnreadable()), holds more than numbers and texts, or was changed by another program
    // since this server read or wrote it, is kept under a free name ("<file>.bak", then
    // ".bak2" ...; fileKept()) before a save writes over it, and an older copy is never
    // replaced; while it cannot be kept, it is not written over. Two names of the same file
    // are not open at once. Closing saves what is pending first; when that save fails the
    // workbook stays open, so nothing it was sent is lost, and `error` says why.
    bool openWorkbook(const QString& name, QString* error = nullptr);
    bool closeWorkbook(const QString& name, QString* error = nullptr);
    QStringList openWorkbooks() const;
    const Workbook* workbook(const QString& name) const;

    QString folder() const { return folderPath; }
    QString filePath(const QString& name) const;

    // Saves every workbook with unsaved changes now; false when any could not be saved.
    bool flush();

    // The temporary files of saves that a kill interrupted, removed from the folder when the
    // server started (removeUnfinishedSaves()).
    const QStringList& removedLeftovers() const { return leftovers; }

    // The most copies of one file kept: "<file>.bak", "<file>.bak2" ... "<file>.bak99".
    static constexpr int maxKeptCopies = 99;

Q_SIGNALS:
    void poked(const QString& workbook, const QString& range, int cells);
    void saved(const QString& workbook, const QString& path);
    void saveFailed(const QString& workbook, const QString& error);
    void fileUnreadable(const QString& workbook, const QString& path, const QString& why);
    void fileKept(const QString& workbook, const QString& path, const QString& copy,
                  const QString& why);

private:
    Workbook* find(const QString& name);
    const Workbook* find(const QString& name) const;
    bool save(Workbook& book, QString* error = nullptr);
    bool keepEarlierFile(const Workbook& book, const QString& path, QString* error);
    void onSaveTick();

    // A file as this server last read it in full or wrote it.
    struct FileStamp {
        quint64 device = 0, inode = 0;
        qint64 size = 0, modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

    QString folderPath;
    platform::Clock& clock;
    platform::ClockTimer* saveTimer = nullptr;
    QMap<QString, std::shared_ptr<Workbook>> books; // by lower-case name
    QHash<QString, FileStamp> ownFiles;             // by lower-case path
    QHash<QString, QString> foreignFiles;           // by lower-case path: why it is kept
    QStringList leftovers;
};

} // namespace sheets
