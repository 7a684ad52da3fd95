#pragma once

#include "CaptureState.h"

#include <platform/WorkFolder.h>

namespace quotes {

// Primes the repeat test of the row capture from the day's quote files: the last record of
// every security in each file counts as one of the previous cycle, so the first cycle after
// a restart (after a crash too, when no grid list was saved) writes no record identical to
// the one the file already ends that security with.
void PrimeRepeatMemory(CaptureState& state, const platform::WorkFolder& folder,
                       const QuoteFiles& files);

} // namespace quotes
