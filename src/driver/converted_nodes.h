// Releasing a script's tree as the conversion goes. A conversion reads its
// script once, front to back: each node is done with once the walk over its
// siblings has passed it, and a big script's tree need not stay whole in
// memory beside the project made of it.
#ifndef XMLTOZTPJ_DRIVER_CONVERTED_NODES_H
#define XMLTOZTPJ_DRIVER_CONVERTED_NODES_H

#include <tinyxml.h>

namespace xmltoztpj {

// The document a conversion loads its script into: the one whose nodes
// NextAfterConverted releases.
class ConvertedScript : public TiXmlDocument {
public:
    using TiXmlDocument::TiXmlDocument;
};

// The sibling after child, for a walk that is done with child. A node of a
// ConvertedScript is released, with all its descendants; nodes of any other
// document are left as they are.
const TiXmlNode* NextAfterConverted(const TiXmlNode* child);

}  // namespace xmltoztpj

#endif
