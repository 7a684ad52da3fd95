#pragma once

#include <quotes/QuoteText.h>

#include <QFile>
#include <QString>
#include <QStringList>

// Small readers shared by the spreadsheet feed tests.

// A printed message without the clock time and the kind in front.
inline QString said(const QString& printed)
{
    return printed.section(QStringLiteral("] "), 1);
}

// A field of a quote line or record as the general number it is sent as.
inline QString pointNumber(const QString& field)
{
    QString t = field;
    t.replace(u',', u'.');
    return QString::number(quotes::NumericValue(t), 'g', 15);
}

// The same as a typed cell: "n:" and the number.
inline QString numberOf(const QString& field)
{
    return QStringLiteral("n:") + pointNumber(field);
}

inline QString readLatin1(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(f.readAll());
}

// The records of the security in a quote file, in file order.
inline QStringList recordsOf(const QString& path, const QString& key)
{
    QStringList out;
    for (const QString& r : readLatin1(path).split(QStringLiteral("\r\n")))
        if (!r.isEmpty() && r.contains(key, Qt::CaseInsensitive)) out.append(r);
    return out;
}
