// Releasing a script's tree as the conversion goes. A conversion reads its
// script once, front to back: each node is done with once the walk over its
// siblings has passed it, and a big script's tree need not stay whole in
// memory beside the project made of it.
#ifndef XMLTOZTPJ_DRIVER_CONVERTED_NODES_H
#define XMLTOZTPJ_DRIVER_CONVERTED_NODES_H

#include <cstddef>
#include <tinyxml.h>

namespace xmltoztpj {

// The document a conversion loads its script into: the one whose nodes
// ConvertedChildren releases.
class ConvertedScript : public TiXmlDocument {
public:
    using TiXmlDocument::TiXmlDocument;
};

// The number of passed children released at a time.
constexpr std::size_t kReleasedAtATime = 256;

// A walk over the children of a node, front to back, for a conversion that
// is done with each child once it has passed it. A node of a ConvertedScript
// gives up the children passed, with all below them, kReleasedAtATime at a
// time and the last of them first, and the rest when the walk ends. Freed
// so, a big script's scenes have glibc gather its small freed blocks into
// larger ones a few hundred times in a conversion, where freed one by one,
// first to last, they had it do so once per scene. Nodes of any other
// document are left as they are.
class ConvertedChildren {
public:
    explicit ConvertedChildren(const TiXmlNode* parent);
    ~ConvertedChildren() { Release(); }
    ConvertedChildren(const ConvertedChildren&) = delete;
    ConvertedChildren& operator=(const ConvertedChildren&) = delete;

    const TiXmlNode* First() const { return parent_->FirstChild(); }

    // The sibling after child, the child the walk is at, which it has passed.
    const TiXmlNode* Next(const TiXmlNode* child);

private:
    void Release();

    const TiXmlNode* const parent_;
    const bool releases_;
    const TiXmlNode* firstPassed_ = nullptr;
    const TiXmlNode* lastPassed_ = nullptr;
    std::size_t passed_ = 0;
};

}  // namespace xmltoztpj

#endif
