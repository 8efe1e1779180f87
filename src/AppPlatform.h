#pragma once

#include <memory>
#include <string>

namespace engine {
class Analytics;
class AssetSource;
class Audio;
class DeviceIdProvider;
class DisplayHost;
class KeyValueStore;
class Runtime;
class TextInputControl;
class Tracker;
class UrlOpener;
}  // namespace engine

// What the program that runs the game hands to its entry object: the runtime with its display and the
// device's services. The window program passes the real ones, the end-to-end tests the harness's. Every
// reference must outlive the entry object.
struct AppPlatform {
    engine::Runtime& runtime;
    engine::DisplayHost& host;  // the stage, the renderer and the fonts
    std::shared_ptr<const engine::AssetSource> assets;
    engine::Audio& audio;
    engine::DeviceIdProvider& deviceIds;
    engine::UrlOpener& urls;
    engine::TextInputControl& textInput;
    // Analytics: this tracker when one is given, else the collector's where it is supported, else none.
    std::shared_ptr<engine::Tracker> tracker{};
    engine::Analytics* analytics = nullptr;
    // The device-local store; null: the store file in the user's data folder.
    std::shared_ptr<engine::KeyValueStore> store{};
};
