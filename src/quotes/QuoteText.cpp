#include "QuoteText.h"

#include <platform/TextForms.h>

#include <QVarLengthArray>

#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quotes {

double NumericValue(QStringView text)
{
    // Blanks are skipped wherever they stand, as the reading rule says. Fields are short:
    // their characters fit on the stack.
    QVarLengthArray<QChar, 32> s;
    for (QChar c : text)
        if (c != u' ' && c != u'\t') s.append(c);

    qsizetype i = 0;
    const qsizetype n = s.size();
    auto digit = [&](qsizetype k) { return k < n && s[k] >= u'0' && s[k] <= u'9'; };
    if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
    qsizetype mantissaDigits = 0;
    while (digit(i))
        ++i, ++mantissaDigits;
    if (i < n && s[i] == u'.') {
        ++i;
        while (digit(i))
            ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return 0.0;
    qsizetype end = i;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
        if (digit(j)) {
            while (digit(j))
                ++j;
            end = j;
        }
    }
    // Up to 15 digits without an exponent: the whole number and the power of ten are both
    // exact doubles, so their quotient is the correctly rounded value, as a full parse gives.
    if (mantissaDigits <= 15 && end == i) {
        qint64 whole = 0;
        qint64 scale = 1;
        bool afterPoint = false;
        for (qsizetype k = 0; k < end; ++k) {
            const char16_t c = s[k].unicode();
            if (c == u'.') {
                afterPoint = true;
            } else if (c >= u'0' && c <= u'9') {
                whole = whole * 10 + (c - u'0');
                if (afterPoint) scale *= 10;
            }
        }
        const double v = static_cast<double>(whole) / static_cast<double>(scale);
        return s[0] == u'-' ? -v : v;
    }
    bool ok = false;
    const double v = QStringView(s.data(), end).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

bool IsAligned(QStringView line, const AlignColumns& columns, const QString& validPairs)
{
    // Three probes of two characters in a short text: a plain scan, no search set-up.
    const auto* v = reinterpret_cast<const char16_t*>(validPairs.constData());
    const qsizetype n = validPairs.size();
    for (int p : columns) {
        const QStringView probe = cutView(line, p, p + 1);
        if (probe.size() != 2) {
            if (!validPairs.contains(probe)) return false;
            continue;
        }
        const char16_t a = probe[0].unicode();
        const char16_t b = probe[1].unicode();
        bool found = false;
        for (qsizetype i = 0; !found && i + 1 < n; ++i)
            found = v[i] == a && v[i + 1] == b;
        if (!found) return false;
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
    makePrintable(text);
    return text;
}

namespace {
#ifdef __SSE2__
// The control characters among eight: c is below 0x20 exactly when c - 0x1f, held at 0
// from below, is 0.
__m128i controlsAmong(__m128i c)
{
    return _mm_or_si128(
        _mm_cmpeq_epi16(_mm_subs_epu16(c, _mm_set1_epi16(0x1f)), _mm_setzero_si128()),
        _mm_cmpeq_epi16(c, _mm_set1_epi16(0x7f)));
}
#endif

// Whether a text holds a control character.
bool anyControl(QStringView text)
{
    const char16_t* in = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    __m128i any = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8)
        any = _mm_or_si128(any, controlsAmong(
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i))));
    if (_mm_movemask_epi8(any) != 0) return true;
#endif
    for (; i < n; ++i)
        if (isControl(QChar(in[i]))) return true;
    return false;
}
} // namespace

char16_t* copyPrintable(char16_t* out, QStringView part)
{
    const char16_t* in = part.utf16();
    const qsizetype n = part.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Eight characters at a time; a part of eight or more ends with its last eight, written
    // again where they overlap the ones before.
    const __m128i blank = _mm_set1_epi16(0x20);
    const auto eight = [&](qsizetype at) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
        const __m128i control = controlsAmong(c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at),
                         _mm_or_si128(_mm_and_si128(control, blank), _mm_andnot_si128(control, c)));
    };
    for (; i + 8 <= n; i += 8)
        eight(i);
    if (i < n && n >= 8) {
        eight(n - 8);
        return out + n;
    }
#endif
    for (; i < n; ++i)
        out[i] = isControl(QChar(in[i])) ? u' ' : in[i];
    return out + n;
}

void makePrintable(QString& text)
{
    // Read first: most texts have nothing to change and keep sharing their data.
    if (!anyControl(text)) return;
    for (QChar& w : text)
        if (isControl(w)) w = u' ';
}

void appendPadded(QString& out, QStringView part, int width)
{
    out.append(part);
    if (part.size() < width) out.resize(out.size() + width - part.size(), u' ');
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
void appendField(QString& out, QStringView l, Field f)
{
    appendPadded(out, cutView(l, f), f.width());
}
} // namespace

namespace {
// Writes a cut made printable and padded to the field's width; returns the end.
char16_t* writeField(char16_t* out, QStringView l, Field f)
{
    const QStringView part = cutView(l, f);
    out = copyPrintable(out, part);
    for (qsizetype n = f.width() - part.size(); n > 0; --n)
        *out++ = u' ';
    return out;
}
} // namespace

void WriteTickRecord(QStringView l, char16_t* out)
{
    // A whole line without control characters, as the walk makes them: every field is there
    // at its full width and is copied as it stands.
    constexpr int from = line::name.first - 1;
    constexpr int to = line::highPrice.last;
    if (l.size() >= to && !anyControl(l.sliced(from, to - from))) {
        const char16_t* in = l.utf16();
        const auto copy = [&](Field f) {
            std::memcpy(out, in + f.first - 1, static_cast<size_t>(f.width()) * sizeof(char16_t));
            out += f.width();
        };
        copy(line::name);
        copy(line::tickLastPrice);
        copy(line::changePct);
        copy(line::quoteTime);
        for (int i = 0; i < tick::gap.width(); ++i)
            *out++ = u' ';
        copy(line::lowPrice);
        *out++ = u' ';
        copy(line::highPrice);
        return;
    }
    out = writeField(out, l, line::name);
    out = writeField(out, l, line::tickLastPrice);
    out = writeField(out, l, line::changePct);
    out = writeField(out, l, line::quoteTime);
    for (int i = 0; i < tick::gap.width(); ++i)
        *out++ = u' ';
    out = writeField(out, l, line::lowPrice);
    *out++ = u' ';
    writeField(out, l, line::highPrice);
}

QString MakeTickRecord(QStringView l)
{
    QString record(tick::length, Qt::Uninitialized);
    WriteTickRecord(l, reinterpret_cast<char16_t*>(record.data()));
    return record;
}

QString MakePreOpeningRecord(QStringView l, const QTime& clock)
{
    const QString time = padRight(platform::hourMinuteText(clock), preopen::clock.width());
    QString record;
    record.reserve(preopen::length);
    appendField(record, l, line::name);
    appendField(record, l, line::preOpeningPrice);
    makePrintable(record);
    record.append(QString(preopen::gap.width(), u' '));
    record.append(QStringView(time).left(preopen::clock.width()));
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
