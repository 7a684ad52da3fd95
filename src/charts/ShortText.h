#pragma once

#include <QString>
#include <QStringView>

namespace charts {

// A text of up to seven Latin-1 characters (a time, a listed price) packed into one number,
// so that a long series keeps no string per entry. Longer texts keep their first seven.
inline quint64 PackShortText(QStringView text)
{
    const qsizetype n = std::min<qsizetype>(text.size(), 7);
    quint64 v = static_cast<quint64>(n) << 56;
    for (qsizetype i = 0; i < n; ++i)
        v |= static_cast<quint64>(text[i].unicode() & 0xff) << (8 * i);
    return v;
}

inline QString UnpackShortText(quint64 v)
{
    const auto n = static_cast<qsizetype>(v >> 56);
    QString out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = QChar(static_cast<char16_t>((v >> (8 * i)) & 0xff));
    return out;
}

} // namespace charts
