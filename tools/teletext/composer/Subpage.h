#pragma once

#include <QList>
#include <QString>

#include <array>

namespace teletext {

// One teletext subpage: 24 rows of 40 characters. Its text is each row followed by CR LF,
// 1008 characters in all.
class Subpage {
public:
    static constexpr int rows = 24;
    static constexpr int columns = 40;
    static constexpr int textLength = 1008;

    Subpage();

    // Writes text from row r, column c (both 1-based); what passes column 40 is dropped.
    void put(int row, int column, const QString& text);
    // Writes text right-aligned so that it ends at column `lastColumn`; a longer text keeps
    // its right end.
    void putRight(int row, int lastColumn, int width, const QString& text);
    QString row(int r) const { return lines[static_cast<size_t>(r - 1)]; }
    void clearRow(int r);
    QString text() const;

private:
    std::array<QString, rows> lines;
};

// The text of a page as the decoder serves it: subpages first..first+count-1, one after
// the other. A count beyond the last subpage gives what there is.
QString pageText(const QList<Subpage>& subpages, int first = 1, int count = -1);

} // namespace teletext
