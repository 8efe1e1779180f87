#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pages/PageView.h"

// The five-page picture story that introduces the game: on the first launch between the title and the
// lobby, and again from the settings. Next turns the page and ends the story on the fifth; Skip ends
// it on any page. Its pictures exist only while it shows: each showing builds them anew from the
// cached story regions and frees them at its end. Make it with std::make_shared.
class StoryView : public PageView {
public:
    static constexpr int PAGE_NUM = 5;
    // The story atlas's regions in drawing order, bottom first.
    static const std::array<std::string, 12> REGIONS;
    // The regions each page shows.
    static const std::array<std::vector<std::string>, PAGE_NUM> pageViewData;
    static constexpr double BUTTON_RISE = 68;  // Skip's and Next's top edge above the stage's bottom

    // Keeps the end callback and the parent the story shows on; builds nothing.
    void init(std::function<void()> endCallback, const std::shared_ptr<engine::Container>& parent);
    // Builds the pictures and shows page 1 on top of the parent.
    void startEvent() override;
    // Frees the pictures and leaves the parent.
    void endEvent() override;

    // An image of the current showing, or null between showings.
    std::shared_ptr<engine::Image> image(const std::string& region) const;

    int storyCount = 0;

private:
    void layout();
    void showPage(int index, bool shown);
    void nextPage();
    void finish();
    void arm(const std::string& region, void (StoryView::*act)());

    std::function<void()> endCallback_;
    std::weak_ptr<engine::Container> parent_;
    bool showing_ = false;
};
