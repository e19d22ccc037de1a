/*
 * Deletes the children a walk has passed, in batches: Next extends the run from firstPassed_ to
 * lastPassed_, and Release, called on a full batch or by the destructor, empties it.
 */
#include "driver/converted_nodes.h"

namespace xmltoztpj {

// A ConvertedScript is its conversion's own, not const: the handlers only
// see it so.
ConvertedChildren::ConvertedChildren(const TiXmlNode* parent)
    : parent_(parent), releases_(dynamic_cast<const ConvertedScript*>(parent->GetDocument())) {}

const TiXmlNode* ConvertedChildren::Next(const TiXmlNode* child) {
    // Taken before Release, which deletes child too when it completes the batch.
    const TiXmlNode* const next = child->NextSibling();
    if (releases_) {
        if (!firstPassed_) firstPassed_ = child;
        lastPassed_ = child;
        if (++passed_ == kReleasedAtATime) Release();
    }
    return next;
}

void ConvertedChildren::Release() {
    // Null when nothing was passed since the last release: after 256 children the destructor finds
    // none, after 300 it finds 44.
    if (!firstPassed_) return;
    TiXmlNode* const parent = const_cast<TiXmlNode*>(parent_);
    for (const TiXmlNode* node = lastPassed_;;) {
        // Both this link and the comparison come before RemoveChild, which deletes node.
        const TiXmlNode* const previous = node->PreviousSibling();
        const bool first = node == firstPassed_;
        parent->RemoveChild(const_cast<TiXmlNode*>(node));
        if (first) break;
        node = previous;
    }
    firstPassed_ = lastPassed_ = nullptr;
    passed_ = 0;
}

}  // namespace xmltoztpj
