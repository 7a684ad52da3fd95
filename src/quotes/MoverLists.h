#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace quotes {

// The two hidden sorted lists of rises and falls, and the report texts built from them.
class MoverLists {
public:
    void clear();
    // Adds a priced, named line to the rises (change of 1 or more) or the falls (-1 or less).
    void offer(const QString& line);
    QStringList rises() const { return risesList.entries(); }
    QStringList falls() const { return fallsList.entries(); }

    // Rebuilds risesText and fallsText from the lists, the last item first.
    void buildReports();
    QString risesText;
    QString fallsText;

    static QString entryFor(const QString& line);

private:
    // A sorted list box of entries of one length: their characters one after the other, in
    // the order they came, and their numbers in the list's order. An entry costs no string
    // of its own, and a clear keeps the room for the next cycle's.
    class SortedEntries {
    public:
        void clear()
        {
            chars.clear();
            order.clear();
            keys.clear();
        }
        // Case-insensitive order, a new equal entry after the old ones.
        void insert(const QString& line);
        QStringView at(size_t i) const;
        size_t size() const { return order.size(); }
        QStringList entries() const;
        // The entries from the last to the first, each followed by `end`, after `out`.
        void appendReversed(QString& out, const QString& end) const;

    private:
        std::vector<char16_t> chars;
        std::vector<unsigned> order;
        // Beside each number of `order`, its entry's first characters folded as one word
        // that compares as they do (noKey when they are not all ASCII): most places in the
        // list are decided by the words alone.
        std::vector<std::uint64_t> keys;
    };
    SortedEntries risesList;
    SortedEntries fallsList;
};

} // namespace quotes
