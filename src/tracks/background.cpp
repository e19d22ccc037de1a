// "BackgroundColor" and "BackImage": the project background.
#include <cstdint>
#include <cstring>
#include <tinyxml.h>

#include "common/bounded_copy.h"
#include "common/script_rules.h"
#include "driver/attributes.h"
#include "tracks/tracks.h"

namespace xmltoztpj {

namespace {

BackgroundInfo ZeroBackground() {
    BackgroundInfo info;
    // The record carries both colour and image path, and each handler fills only its part. Zeroing
    // it first gives a colour an empty path and an image zero colour components.
    std::memset(&info, 0, sizeof info);
    return info;
}

// A colour component: the low 8 bits of the integer.
uint8_t ColourComponent(AttributeReader& read, IntegerRule component) {
    // Out-of-range values wrap instead of being clamped: 256 gives 0, 300 gives 44 and -1 gives
    // 255.
    return static_cast<uint8_t>(read.Integer(component));
}

}  // namespace

bool ConvertBackgroundColor(ProjectHandle project, const TiXmlNode* node, int depth) {
    AttributeReader read(node->ToElement(), kBackgroundColorRules, depth + 1);
    BackgroundInfo info = ZeroBackground();
    info.red = ColourComponent(read, rules::kBackgroundRed);
    info.green = ColourComponent(read, rules::kBackgroundGreen);
    info.blue = ColourComponent(read, rules::kBackgroundBlue);
    SS_Project_SetBackColorInfo(project, &info);
    return true;
}

bool ConvertBackImage(ProjectHandle project, const TiXmlNode* node, int depth) {
    AttributeReader read(node->ToElement(), kBackImageRules, depth + 1);
    const char* path = read.Path(rules::kBackImageFileName);
    BackgroundInfo info = ZeroBackground();
    // A path that is missing or does not fit in the record with its terminator returns before the
    // data manager is called, so this element leaves the project's background as it was.
    if (!path || !CopyBounded(info.imagePath, sizeof info.imagePath, path)) return false;
    SS_Project_SetBackColorInfo(project, &info);
    return true;
}

}  // namespace xmltoztpj
