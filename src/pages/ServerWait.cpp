#include "pages/ServerWait.h"

#include "DataDB/amf/AmfConfig.h"
#include "engine/runtime/Timer.h"

std::shared_ptr<engine::Timer> startServerWait(const MakeTimer& makeTimer, std::function<void()> gaveUp) {
    if (!makeTimer) return nullptr;
    std::shared_ptr<engine::Timer> timer = makeTimer(AmfConfig::WAIT_MS);
    std::weak_ptr<engine::Timer> self = timer;
    timer->setOnTick([self, gaveUp = std::move(gaveUp)] {
        if (auto t = self.lock()) t->stop();
        gaveUp();
    });
    timer->start();
    return timer;
}
