#pragma once

namespace platform {

// One yield: lets pending window events, timer ticks and advised DDE data run.
void yieldEvents();

} // namespace platform
