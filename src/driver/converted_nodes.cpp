#include "driver/converted_nodes.h"

namespace xmltoztpj {

const TiXmlNode* NextAfterConverted(const TiXmlNode* child) {
    const TiXmlNode* const next = child->NextSibling();
    TiXmlNode* const parent = const_cast<TiXmlNode*>(child->Parent());
    // A ConvertedScript is its conversion's own, not const: the handlers
    // only see it so.
    if (parent && dynamic_cast<const ConvertedScript*>(child->GetDocument()))
        parent->RemoveChild(const_cast<TiXmlNode*>(child));
    return next;
}

}  // namespace xmltoztpj
