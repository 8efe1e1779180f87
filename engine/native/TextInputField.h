#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The editing model of a single-line text field, without SDL: a committed value, a caret and the
// input method's live composition (preedit). Positions are code points; the length limit counts
// UTF-16 units. Control characters, tabs and line breaks never enter the value.
class TextInputField {
public:
    // 0: no limit.
    explicit TextInputField(std::size_t maxLength = 0) : maxLength_(maxLength) {}

    // Inserts committed text at the caret (cut at a code-point boundary to the limit) and ends any
    // composition.
    void feedCommit(std::string_view utf8);
    // Replaces the composition; `cursor` is a code-point index into it, -1 for its end.
    void feedEditing(std::string_view utf8, int cursor = -1);

    // Editing keys act on the value only while no composition is live; the input method owns them then.
    void backspace();
    void deleteForward();
    void left();
    void right();
    void home();
    void end();

    // The value becomes `utf8`, filtered and cut like a commit; caret at the end.
    void setText(std::string_view utf8);
    void clear();
    // The value committed so far.
    std::string text() const;
    // The value with the live composition inserted at the caret, cut to the limit: what a submit
    // sends, since the input method may drop the composition when input stops.
    std::string textForSubmit() const;
    // Focus leaves the field: the live composition becomes part of the value.
    void blur();

    std::size_t caret() const { return caret_; }
    bool composing() const { return !preedit_.empty(); }
    std::string preedit() const;
    std::size_t preeditCursor() const { return preeditCursor_; }
    std::size_t maxLength() const { return maxLength_; }
    void setMaxLength(std::size_t units) { maxLength_ = units; }
    std::size_t lengthUtf16() const;

    // For drawing: the value with the composition at the caret, and where the composition starts
    // and ends in it (code points), and where the caret is drawn.
    struct Display {
        std::u32string text;
        std::size_t preeditBegin = 0;
        std::size_t preeditEnd = 0;
        std::size_t caret = 0;
    };
    Display display() const;

    static bool allowed(char32_t codePoint);

private:
    std::u32string value_;
    std::size_t caret_ = 0;
    std::u32string preedit_;
    std::size_t preeditCursor_ = 0;
    std::size_t maxLength_;
};

}  // namespace engine
