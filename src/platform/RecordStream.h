#pragma once

#include "WorkFolder.h"

#include <QByteArrayView>

#include <functional>

namespace platform {

// Reads a file of the working folder a piece at a time, never the whole of it at once. A
// piece is the text between two CR LF (a lone CR or LF stays inside its piece); the text after
// the last CR LF is a piece too. `each` gets a piece's first `keep` bytes and its full length:
// a reader that wants records of one length need not see the bytes of longer junk. False when
// the file cannot be read.
bool StreamCrLfPieces(const WorkFolder& folder, const QString& name, qsizetype keep,
                      const std::function<void(QByteArrayView piece, qint64 length)>& each);

} // namespace platform
