// The photo scene layout on its own: where templates and images go, for
// sequences of templates (with their capacities) and images.
#include <gtest/gtest.h>

#include <vector>
#include <sstream>
#include <string>

#include "tracks/photo_scene_layout.h"

namespace {

// steps: "T<capacity>" adds a template, "I" places an image. The result
// names each image's place: "<clip>.<slot>", or "D<clip>" for a default clip.
std::string Layout(const std::string& steps) {
    xmltoztpj::PhotoSceneLayout layout;
    std::vector<int32_t> capacities;
    std::istringstream in(steps);
    std::string places;
    for (std::string step; in >> step;) {
        if (step[0] == 'T') {
            capacities.push_back(std::stoi(step.substr(1)));
            layout.AddTemplate();
            continue;
        }
        const xmltoztpj::ImagePlace place = layout.PlaceImage(capacities);
        if (!places.empty()) places += ' ';
        places += place.defaultClip ? "D" + std::to_string(place.clip)
                                    : std::to_string(place.clip) + "." + std::to_string(place.slot);
        if (place.defaultClip) {
            EXPECT_EQ(place.slot, 0);
        }
    }
    return places;
}

TEST(PhotoSceneLayoutTest, PlacesImages) {
    const struct {
        const char* steps;
        const char* places;
    } cases[] = {
        {"T2 T3 I I I I I I I", "0.0 0.1 1.0 1.1 1.2 D2 D3"},
        {"T2 I I T3 I I I I I", "0.0 0.1 1.0 1.1 1.2 D2 D3"},
        {"I I I", "D0 D1 D2"},
        {"T0 T2 I I I", "1.0 1.1 D2"},
        {"T1 T0 T1 I I I I", "0.0 1.0 2.0 D3"},
        {"T-1 I", "D1"},
        {"I T2 I I I", "D0 1.0 1.1 D2"},
        {"T1 I I T1 I I", "0.0 D1 2.0 D3"},
        {"T3", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Layout(c.steps), c.places) << c.steps;
}

TEST(PhotoSceneLayoutTest, TemplatesTakeTheNextClipPosition) {
    xmltoztpj::PhotoSceneLayout layout;
    const std::vector<int32_t> capacities{0};
    EXPECT_EQ(layout.AddTemplate(), 0);
    EXPECT_TRUE(layout.PlaceImage(capacities).defaultClip);  // at 1
    EXPECT_EQ(layout.AddTemplate(), 2);
}

}  // namespace
