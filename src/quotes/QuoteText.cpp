#include "QuoteText.h"

#include <platform/TextForms.h>

#include <cmath>

namespace quotes {

double NumericValue(QStringView text)
{
    // Blanks are skipped wherever they stand, as the reading rule says.
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t') s.append(c);

    qsizetype i = 0;
    const qsizetype n = s.size();
    auto digit = [&](qsizetype k) { return k < n && s.at(k) >= u'0' && s.at(k) <= u'9'; };
    qsizetype start = 0;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-')) ++i;
    qsizetype mantissaDigits = 0;
    while (digit(i))
        ++i, ++mantissaDigits;
    if (i < n && s.at(i) == u'.') {
        ++i;
        while (digit(i))
            ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return 0.0;
    qsizetype end = i;
    if (i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s.at(j) == u'+' || s.at(j) == u'-')) ++j;
        if (digit(j)) {
            while (digit(j))
                ++j;
            end = j;
        }
    }
    bool ok = false;
    const double v = s.mid(start, end - start).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

bool IsAligned(QStringView line, const AlignColumns& columns, const QString& validPairs)
{
    for (int p : columns) {
        const QString probe = cut(line, p, p + 1);
        if (!validPairs.contains(probe)) return false;
    }
    return true;
}

bool IsNamedLine(QStringView line)
{
    return charAt(line, 1) == u' ' && !charAt(line, 2).isNull() && charAt(line, 2) != u' ';
}

bool IsPricedLine(QStringView line)
{
    return charAt(line, 1) == u' ' && charAt(line, line::timeColon) == u':';
}

bool IsPreOpeningLine(QStringView line)
{
    return charAt(line, line::timeColon) == u' ' && !charAt(line, line::preOpeningMark).isNull() &&
           charAt(line, line::preOpeningMark) != u' ';
}

bool IsBlankLine(QStringView line)
{
    for (QChar c : line)
        if (c != u' ') return false;
    return true;
}

QString printable(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u' ';
    return text;
}

QString trimBlanks(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first).toString();
}

QString replaceFirst(QString text, QChar from, QChar to)
{
    const qsizetype at = text.indexOf(from);
    if (at >= 0) text[at] = to;
    return text;
}

QString padRight(const QString& text, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), u' ');
}

QString rightAligned(const QString& text, int width)
{
    if (text.size() >= width) return text.left(width);
    return QString(width - text.size(), u' ') + text;
}

namespace {
// A cut padded to its full width, so records keep their length even from short lines.
QString field(QStringView l, Field f)
{
    return printable(padRight(cut(l, f), f.width()));
}
} // namespace

QString MakeTickRecord(QStringView l)
{
    return field(l, line::name) + field(l, line::tickLastPrice) + field(l, line::changePct) +
           field(l, line::quoteTime) + QStringLiteral("   ") + field(l, line::lowPrice) +
           QStringLiteral(" ") + field(l, line::highPrice);
}

QString MakePreOpeningRecord(QStringView l, const QTime& clock)
{
    const QString time = padRight(platform::hourMinuteText(clock), preopen::clock.width());
    QString record = field(l, line::name) + field(l, line::preOpeningPrice) +
                     QString(preopen::gap.width(), u' ') + time.left(preopen::clock.width());
    record[preopen::colon - 1] = u':';
    return record;
}

QString GainFieldText(double gain, bool* clipped)
{
    const int width = portfolioTotal::gain.width();
    if (clipped) *clipped = false;
    if (std::isfinite(gain)) {
        for (int decimals = 2; decimals >= 0; --decimals) {
            // QString::number is locale-free: always a point, never a thousands separator.
            const QString text = QString::number(gain, 'f', decimals);
            if (text.size() <= width) return text;
        }
    }
    if (clipped) *clipped = true;
    return gain < 0 ? QStringLiteral("-") + QString(width - 1, u'9') : QString(width, u'9');
}

QString MakePortfolioTotalRecord(const QString& portfolioFileName, double gain, const QTime& clock,
                                 bool* clipped)
{
    using namespace portfolioTotal;
    return padRight(portfolioFileName.left(name.width()), name.width()) +
           rightAligned(GainFieldText(gain, clipped), portfolioTotal::gain.width()) +
           QString(gap.width(), u' ') + platform::hourMinuteText(clock) +
           QString(tail.width(), u' ');
}

} // namespace quotes
