/*
 * Keeps a committed value and a live composition apart, and joins them when text is to be drawn or
 * submitted. Incoming UTF-8 passes through filtered, and commits and submits share insertWithin,
 * so both are cut to the limit by the same rule. caret_ indexes value_ and has to stay between 0
 * and its size, since insert and erase rely on it; while a composition is live the editing keys
 * leave both alone.
 */
#include "engine/native/TextInputField.h"

#include "engine/native/Utf8.h"

namespace engine {

namespace {

std::u32string filtered(std::string_view utf8) {
    std::u32string out;
    for (char32_t cp : toCodePoints(utf8)) {
        if (TextInputField::allowed(cp)) out.push_back(cp);
    }
    return out;
}

// `insert` placed at `at` in `value`, keeping only the code points that fit in `maxLength` units.
std::u32string insertWithin(std::u32string value, std::size_t at, std::u32string_view insert,
                            std::size_t maxLength, std::size_t* inserted) {
    std::size_t units = utf16Length(value);
    std::size_t count = 0;
    for (char32_t cp : insert) {
        std::size_t need = cp > 0xffff ? 2 : 1;
        // The first code point that does not fit ends the insertion, even if a later one would.
        // With a limit of 4 and "abc" held, an emoji followed by "d" adds nothing: 3 + 2 is over
        // 4.
        if (maxLength != 0 && units + need > maxLength) break;
        units += need;
        ++count;
    }
    value.insert(at, insert.substr(0, count));
    if (inserted) *inserted = count;
    return value;
}

}  // namespace

bool TextInputField::allowed(char32_t cp) {
    if (cp < 0x20 || cp == 0x7f) return false;       // C0 controls (tab, line feed, return), DEL
    if (cp >= 0x80 && cp <= 0x9f) return false;      // C1 controls, next line included
    if (cp == 0x2028 || cp == 0x2029) return false;  // line and paragraph separators
    return true;
}

void TextInputField::feedCommit(std::string_view utf8) {
    preedit_.clear();
    preeditCursor_ = 0;
    std::size_t inserted = 0;
    value_ = insertWithin(std::move(value_), caret_, filtered(utf8), maxLength_, &inserted);
    // Moves by what was kept, not by what was offered, so the caret stays inside a value that
    // reached its limit.
    caret_ += inserted;
}

void TextInputField::feedEditing(std::string_view utf8, int cursor) {
    preedit_ = filtered(utf8);
    preeditCursor_ = cursor < 0 || static_cast<std::size_t>(cursor) > preedit_.size()
                         ? preedit_.size()
                         : static_cast<std::size_t>(cursor);
}

void TextInputField::backspace() {
    if (composing() || caret_ == 0) return;
    value_.erase(--caret_, 1);
}

void TextInputField::deleteForward() {
    if (composing() || caret_ >= value_.size()) return;
    value_.erase(caret_, 1);
}

void TextInputField::left() {
    if (!composing() && caret_ > 0) --caret_;
}

void TextInputField::right() {
    if (!composing() && caret_ < value_.size()) ++caret_;
}

void TextInputField::home() {
    if (!composing()) caret_ = 0;
}

void TextInputField::end() {
    if (!composing()) caret_ = value_.size();
}

void TextInputField::setText(std::string_view utf8) {
    clear();
    feedCommit(utf8);
}

void TextInputField::clear() {
    value_.clear();
    caret_ = 0;
    preedit_.clear();
    preeditCursor_ = 0;
}

std::string TextInputField::text() const {
    return toUtf8(value_);
}

std::string TextInputField::textForSubmit() const {
    return toUtf8(insertWithin(value_, caret_, preedit_, maxLength_, nullptr));
}

void TextInputField::blur() {
    if (!composing()) return;
    // Copied out first because feedCommit clears preedit_ before it inserts.
    std::string pending = toUtf8(preedit_);
    feedCommit(pending);
}

std::string TextInputField::preedit() const {
    return toUtf8(preedit_);
}

std::size_t TextInputField::lengthUtf16() const {
    return utf16Length(value_);
}

TextInputField::Display TextInputField::display() const {
    Display d;
    d.text = value_;
    d.text.insert(caret_, preedit_);
    d.preeditBegin = caret_;
    d.preeditEnd = caret_ + preedit_.size();
    // preeditCursor_ counts from the start of the composition, so it is added to caret_: caret 2
    // and cursor 1 draw at 3.
    d.caret = caret_ + (composing() ? preeditCursor_ : 0);
    return d;
}

}  // namespace engine
