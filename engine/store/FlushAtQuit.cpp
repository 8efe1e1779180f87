#include "engine/store/FlushAtQuit.h"

#include "engine/runtime/Runtime.h"

namespace engine {

void flushAtQuit(Runtime& runtime, std::weak_ptr<KeyValueStore> store) {
    runtime.addShutdownHook([store = std::move(store)] {
        if (auto s = store.lock()) {
            s->flush();
            s->waitForFlushes();
        }
    });
}

}  // namespace engine
