#pragma once

#include "CalcBridge.h"

#include <platform/Dde.h>

#include <QString>

namespace sheets {

// Service "excel" answered by the documents open in a running LibreOffice: a topic answers
// while a document of that file name is open there (letter case ignored; a NAME.xls topic
// also finds NAME.xlsx and NAME.ods), a poke fills the range of its first sheet from the
// top-left cell, numbers as numbers and texts as texts, in one remote call per block.
class CalcServer : public platform::DdeServer {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("excel");
    static constexpr qint64 maxRequestCells = 1 << 16;

    CalcServer(const QString& script, const QString& connect,
               int timeoutMs = CalcBridge::defaultTimeoutMs, QObject* parent = nullptr);

    // Starts the bridge and connects it to LibreOffice; false (see lastError) when LibreOffice
    // does not answer yet, which a later call tries again.
    bool reach();

    QString serviceName() const override { return service; }
    bool hasTopic(const QString& topic) const override;
    std::optional<QByteArray> request(const QString& topic, const QString& item) override;
    bool poke(const QString& topic, const QString& item, const QByteArray& data) override;

    const QString& lastError() const { return bridge.lastError(); }
    bool bridgeCannotRun() const { return bridge.cannotRun(); }

Q_SIGNALS:
    void poked(const QString& workbook, const QString& range, int cells);
    void failed(const QString& workbook, const QString& error);

private:
    mutable CalcBridge bridge; // a probe is a remote call too
};

} // namespace sheets
