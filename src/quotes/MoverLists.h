#pragma once

#include <QString>
#include <QStringList>

namespace quotes {

// The two hidden sorted lists of rises and falls, and the report texts built from them.
class MoverLists {
public:
    void clear();
    // Adds a priced, named line to the rises (change of 1 or more) or the falls (-1 or less).
    void offer(const QString& line);
    const QStringList& rises() const { return risesList; }
    const QStringList& falls() const { return fallsList; }

    // Rebuilds risesText and fallsText from the lists, the last item first.
    void buildReports();
    QString risesText;
    QString fallsText;

    static QString entryFor(const QString& line);

private:
    static void insertSorted(QStringList& list, const QString& entry);
    QStringList risesList;
    QStringList fallsList;
};

} // namespace quotes
