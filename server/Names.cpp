/*
 * Judges new login names and reduces names to a form in which look-alikes match. The first job
 * walks the code points and sorts them by Unicode category; the second asks one shared ICU spoof
 * checker and falls back to the name itself when ICU cannot answer. Both treat SIZE_MAX from
 * utf16Length as a sign of invalid UTF-8.
 */
#include "server/Names.h"

#include <unicode/uchar.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>

#include "server/Fields.h"

namespace gameserver {

namespace {

// Null when ICU could not open or set up the checker. That outcome is kept too, with no second
// try, so callers must test for it.
const USpoofChecker* spoofChecker() {
    // Built once; its const functions may be called from any thread.
    static const std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* sc = uspoof_open(&status);
        if (U_SUCCESS(status)) uspoof_setChecks(sc, USPOOF_CONFUSABLE, &status);
        if (U_FAILURE(status)) {
            uspoof_close(sc);
            // A unique_ptr does not run its deleter on null, so the checker just closed is not
            // closed again.
            sc = nullptr;
        }
        return std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)>(sc, uspoof_close);
    }();
    return checker.get();
}

// Letter numbers, such as Roman numeral signs, and fractions have categories of their own and are
// refused.
bool isLetterOrDigit(std::int8_t type) {
    switch (type) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
        case U_DECIMAL_DIGIT_NUMBER:
            return true;
        default:
            return false;
    }
}

bool isMark(std::int8_t type) {
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

}  // namespace

std::optional<std::string> newNameProblem(std::string_view name) {
    std::size_t units = utf16Length(name);
    if (units == SIZE_MAX) return "not valid UTF-8";
    if (units < kNameMinUnits || units > kNameMaxUnits)
        return "not " + std::to_string(kNameMinUnits) + " to " + std::to_string(kNameMaxUnits) +
               " characters long";
    // Never reset, since every character that is not a letter, digit or mark ends the check: once
    // one base is seen, later marks have something to sit on, and several may follow each other.
    bool afterBase = false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    auto length = static_cast<std::int32_t>(name.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // Moves i past the whole sequence, which is why the loop header has no step, and sets c
        // negative on ill-formed bytes.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return "not valid UTF-8";
        // Hangul fillers and the like are letters by category yet draw nothing.
        if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
            u_hasBinaryProperty(c, UCHAR_WHITE_SPACE))
            return "holds an invisible character";
        auto type = static_cast<std::int8_t>(u_charType(c));
        if (isLetterOrDigit(type)) {
            afterBase = true;
        } else if (isMark(type)) {
            if (!afterBase) return "starts with a combining mark";
        } else {
            return "holds a character that is neither a letter nor a digit";
        }
    }
    return std::nullopt;
}

std::string nameSkeleton(std::string_view name) {
    // Without ICU's data only equal names collide.
    const USpoofChecker* sc = spoofChecker();
    if (!sc || utf16Length(name) == SIZE_MAX) return std::string(name);
    UErrorCode status = U_ZERO_ERROR;
    // A first guess meant to spare the second call: a name of 10 bytes gets 56.
    std::string out(name.size() * 4 + 16, '\0');
    int32_t n = uspoof_getSkeletonUTF8(sc, 0, name.data(), static_cast<int32_t>(name.size()), out.data(),
                                       static_cast<int32_t>(out.size()), &status);
    // On overflow ICU returns the length it needs. The status must be reset before the retry,
    // because ICU functions do nothing when handed a failure.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(n) + 1, '\0');
        status = U_ZERO_ERROR;
        n = uspoof_getSkeletonUTF8(sc, 0, name.data(), static_cast<int32_t>(name.size()), out.data(),
                                   static_cast<int32_t>(out.size()), &status);
    }
    if (U_FAILURE(status)) return std::string(name);
    // Cuts off the unused zero bytes, which would otherwise make equal skeletons depend on the
    // length of the input.
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace gameserver
