#include "RecordBuffer.h"

namespace quotes {

namespace {
const QString recordEnd = QStringLiteral("\r\n");
}

RecordBuffer::RecordBuffer(const QString& text) : buffer(text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(recordEnd, start);
        if (end < 0) end = text.size();
        records.insert(text.mid(start, end - start));
        start = end + recordEnd.size();
    }
}

void RecordBuffer::append(const QString& record)
{
    buffer += record;
    buffer += recordEnd;
    records.insert(record);
}

void RecordBuffer::clear()
{
    buffer.clear();
    records.clear();
}

} // namespace quotes
