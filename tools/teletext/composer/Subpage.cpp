/*
 * Keeps a page as a fixed grid of characters and joins such grids into the text a page is served
 * as. Each row starts as 40 blanks and the writers replace characters in place, so rows keep their
 * length and text() yields 24 * (40 + 2) = 1008 characters.
 */
#include "Subpage.h"

namespace teletext {

Subpage::Subpage()
{
    for (QString& l : lines)
        l = QString(columns, u' ');
}

void Subpage::put(int row, int column, const QString& text)
{
    if (row < 1 || row > rows || column < 1 || column > columns) return;
    QString& l = lines[static_cast<size_t>(row - 1)];
    for (qsizetype i = 0; i < text.size() && column + i <= columns; ++i) {
        QChar c = text.at(i);
        // Row ends are CR LF; a line break inside a row would break the page geometry.
        if (c == u'\r' || c == u'\n') c = u' ';
        l[column - 1 + i] = c;
    }
}

void Subpage::putRight(int row, int lastColumn, int width, const QString& text)
{
    // Cutting first keeps the padding count from going negative. "12,50" with width 7 and last
    // column 26 gets two blanks and starts at column 20, and those blanks overwrite older content.
    const QString t = text.size() > width ? text.right(width) : text;
    const QString padded = QString(width - t.size(), u' ') + t;
    put(row, lastColumn - width + 1, padded);
}

void Subpage::clearRow(int r)
{
    if (r >= 1 && r <= rows) lines[static_cast<size_t>(r - 1)] = QString(columns, u' ');
}

QString Subpage::text() const
{
    QString out;
    out.reserve(textLength);
    for (const QString& l : lines) {
        out += l;
        out += QStringLiteral("\r\n");
    }
    return out;
}

QString pageText(const QList<Subpage>& subpages, int first, int count)
{
    QString out;
    // first 2 and count 3 end at subpage 4, or at the last one there is. A negative count means up
    // to the end.
    const int last = count < 0 ? static_cast<int>(subpages.size())
                               : std::min(static_cast<int>(subpages.size()), first + count - 1);
    for (int k = std::max(1, first); k <= last; ++k)
        out += subpages[k - 1].text();
    return out;
}

} // namespace teletext
