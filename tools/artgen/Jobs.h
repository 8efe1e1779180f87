#pragma once

#include <string>

#include "tools/artgen/Atlas.h"

namespace artgen {

// One function per atlas fills its builder with every region the game asks for.
void buildGameAssets(AtlasBuilder& a);
void buildGameAssets0(AtlasBuilder& a);
void buildBgAsset(AtlasBuilder& a);
void buildBgAsset0(AtlasBuilder& a);
void buildMonsterView(AtlasBuilder& a);
void buildUiAsset(AtlasBuilder& a);
void buildStory(AtlasBuilder& a);
void buildHelp(AtlasBuilder& a);

void writeBitmapFont(const std::string& dir);
void writeMusic(const std::string& dir);
void writeEffects(const std::string& dir);
void writeNativePictures(const std::string& dir);

}  // namespace artgen
