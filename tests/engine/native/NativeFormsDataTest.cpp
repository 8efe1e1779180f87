/*
 * Loads the form descriptions in the asset folder and instantiates each listed form with the
 * children it must have. A child that was dropped, renamed or given another kind fails here
 * instead of when the form is opened. The software renderer lets this run without a window.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/display/AssetSource.h"
#include "engine/display/Renderer.h"
#include "engine/native/NativeClipLibrary.h"

namespace {

using engine::NativeChildKind;

// The four native forms the game builds, with the children its code looks up by name.
struct Form {
    const char* name;
    engine::NativeClipLibrary::Requirements children;
};

const Form kForms[] = {
    {"logoView", {{"bg", NativeChildKind::Image}, {"logoClip", NativeChildKind::Image}}},
    {"loginBeta",
     {{"idFld", NativeChildKind::Input},
      {"codeFld", NativeChildKind::Input},
      {"bt", NativeChildKind::Button}}},
    {"friendAddWindow",
     {{"idFld", NativeChildKind::Input},
      {"bt", NativeChildKind::Button},
      {"closeBt", NativeChildKind::Button},
      {"infoRQText", NativeChildKind::Text},
      {"infoText", NativeChildKind::Text}}},
    {"couponWindow",
     {{"idFld", NativeChildKind::Input},
      {"errorFld", NativeChildKind::Text},
      {"bt", NativeChildKind::Button},
      {"closeBt", NativeChildKind::Button}}},
};

// Every generated form description loads, with its pictures and every child the game needs.
TEST(NativeFormsData, EveryFormHasItsNamedChildren) {
    const std::filesystem::path assets = MB_ASSETS_DIR;
    // One form's file decides for the whole set: if it is absent the test is skipped, but once it
    // exists any other missing form is a failure.
    if (!std::filesystem::exists(assets / engine::NativeClipLibrary::descriptionFile("loginBeta"))) {
        GTEST_SKIP() << "the art tool wrote no native form descriptions into " << assets;
    }
    engine::FolderAssetSource source(assets);
    engine::SoftwareRenderer renderer(480, 800);
    engine::NativeClipLibrary library(source, renderer);
    for (const Form& form : kForms) {
        // Adds the form's name to a failure, as all forms share one check.
        SCOPED_TRACE(form.name);
        EXPECT_NO_THROW(library.instantiate(form.name, form.children));
    }
}

}  // namespace
