// "BackgroundColor" and "BackImage": the project background.
#include <cstdint>
#include <cstring>
#include <tinyxml.h>

#include "driver/attributes.h"
#include "driver/paths.h"
#include "tracks/tracks.h"

namespace xmltoztpj {

namespace {

constexpr std::size_t kValueCapacity = 512;

BackgroundInfo ZeroBackground() {
    BackgroundInfo info;
    std::memset(&info, 0, sizeof info);
    return info;
}

// A colour component: the low 8 bits of the integer, 0 when not set.
uint8_t ColourComponent(const TiXmlElement* element, const char* name, int depth) {
    char value[kValueCapacity];
    return static_cast<uint8_t>(IntegerAttribute(element, name, value, sizeof value, depth, 0));
}

}  // namespace

bool ConvertBackgroundColor(ProjectHandle project, const TiXmlNode* node, int depth) {
    const TiXmlElement* element = node->ToElement();
    BackgroundInfo info = ZeroBackground();
    info.red = ColourComponent(element, "R", depth + 1);
    info.green = ColourComponent(element, "G", depth + 1);
    info.blue = ColourComponent(element, "B", depth + 1);
    SS_Project_SetBackColorInfo(project, &info);
    return true;
}

bool ConvertBackImage(ProjectHandle project, const TiXmlNode* node, int depth) {
    char value[kValueCapacity];
    if (!FindSetAttribute(node->ToElement(), "FileName", value, sizeof value, depth + 1))
        return false;
    BackgroundInfo info = ZeroBackground();
    if (!ResolveMediaPath(value, info.imagePath, sizeof info.imagePath)) return false;
    SS_Project_SetBackColorInfo(project, &info);
    return true;
}

}  // namespace xmltoztpj
