#pragma once

#include <memory>

#include "engine/store/KeyValueStore.h"

namespace engine {

class Runtime;

// One more flush when the app quits, after the last handler has run: whatever a handler changed
// without flushing still reaches the device. The quit waits until that flush and every one before it
// are written.
void flushAtQuit(Runtime& runtime, std::weak_ptr<KeyValueStore> store);

}  // namespace engine
