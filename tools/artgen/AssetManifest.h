#pragma once

#include <string_view>

// The one list of what the art tool writes into the build's assets folder. The display layer, the
// sound manager, the native forms and the tests read the file names from here.
namespace artgen::manifest {

struct Atlas {
    std::string_view name;  // the atlas name; its files are "<name>.png", "<name>.pixels" and "<name>.xml"
    int regions;
};

inline constexpr Atlas kAtlases[] = {
    {"bgAsset", 15},     {"bgAsset0", 5},  {"gameAssets", 275}, {"gameAssets0", 97},
    {"monsterView", 87}, {"uiAsset", 260}, {"story", 12},       {"help", 7},
};

// The bitmap font "ExtraBold": a texture and its description in the AngelCode BMFont XML form.
inline constexpr std::string_view kFontName = "ExtraBold";
inline constexpr std::string_view kFontTextureStem = "fontAsset";  // "<stem>.png" and "<stem>.pixels"
inline constexpr std::string_view kFontTexture = "fontAsset.png";
inline constexpr std::string_view kFontDescription = "fontAsset.xml";
inline constexpr int kFontNativeSize = 32;

// The faces the other text fields name, and the free faces that stand in for them (by fontconfig name).
struct FontStandIn {
    std::string_view named, use;
};
inline constexpr FontStandIn kFontStandIns[] = {
    {"NanumGothic ExtraBold", "NanumGothic ExtraBold"},
    {"Klavika Bold", "DejaVu Sans Condensed Bold"},
};

struct Sound {
    std::string_view name;  // the name the sound manager plays it by
    std::string_view file;
    bool music;  // looped music (OGG Vorbis) rather than an effect (16-bit mono WAV)
};

inline constexpr Sound kSounds[] = {
    {"snBg", "snBg.ogg", true},      {"snStart", "snStart.wav", false}, {"snM1", "snM1.wav", false},
    {"snM2", "snM2.wav", false},     {"snM3", "snM3.wav", false},       {"snM4", "snM4.wav", false},
    {"snM5", "snM5.wav", false},     {"effect3", "effect3.wav", false}, {"magicIT", "magicIT.wav", false},
    {"boomEf", "boomEf.wav", false}, {"effect4", "effect4.wav", false}, {"effect2", "effect2.wav", false},
    {"snBad", "snBad.wav", false},   {"snB2", "snB2.wav", false},       {"snB3", "snB3.wav", false},
    {"snB4", "snB4.wav", false},     {"snB5", "snB5.wav", false},       {"snB6", "snB6.wav", false},
    {"snB7", "snB7.wav", false},     {"snB8", "snB8.wav", false},
};

// The pictures of the native forms, drawn at twice their design size (design units x 2 pixels); each
// "<name>.png" has its packed pixels beside it as "<name>.pixels".
struct NativePicture {
    std::string_view file;
    int designW, designH;
};

inline constexpr NativePicture kNativePictures[] = {
    {"native/logoView_bg.png", 480, 800},           {"native/logoView_logoClip.png", 320, 160},
    {"native/loginBeta_bg.png", 396, 330},          {"native/loginBeta_bt.png", 180, 56},
    {"native/friendAddWindow_bg.png", 396, 297},    {"native/friendAddWindow_bt.png", 150, 52},
    {"native/friendAddWindow_closeBt.png", 48, 48}, {"native/couponWindow_bg.png", 396, 297},
    {"native/couponWindow_bt.png", 150, 52},        {"native/couponWindow_closeBt.png", 48, 48},
};
inline constexpr int kNativeScale = 2;

// The native clips: "native/<name>.json" describes each (size, background, children with their kinds,
// rectangles, fonts and pictures) in the form the native layer reads.
inline constexpr std::string_view kNativeClips[] = {"logoView", "loginBeta", "friendAddWindow",
                                                    "couponWindow"};

// Where the pictures leave room for the forms' children, in design units from the form's top left.

struct NativeSlot {
    std::string_view form, child;
    int x, y, w, h;
};

inline constexpr NativeSlot kNativeSlots[] = {
    {"loginBeta", "idFld", 48, 112, 300, 44},         {"loginBeta", "codeFld", 48, 196, 300, 44},
    {"loginBeta", "bt", 108, 260, 180, 56},           {"friendAddWindow", "infoRQText", 30, 62, 336, 70},
    {"friendAddWindow", "infoText", 30, 62, 336, 70}, {"friendAddWindow", "idFld", 48, 146, 300, 44},
    {"friendAddWindow", "bt", 123, 222, 150, 52},     {"friendAddWindow", "closeBt", 340, 8, 48, 48},
    {"couponWindow", "idFld", 48, 122, 300, 44},      {"couponWindow", "errorFld", 30, 174, 336, 30},
    {"couponWindow", "bt", 123, 222, 150, 52},        {"couponWindow", "closeBt", 340, 8, 48, 48},
};

// Written last, so a build that stopped half-way is never taken as complete.
inline constexpr std::string_view kStamp = "assets.stamp";

}  // namespace artgen::manifest
