#include "driver/script_parse.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <tinyxml.h>
#include <vector>

#include "driver/script_stack.h"
#include "platform/platform.h"

namespace xmltoztpj {

namespace {

// TinyXML moves no node from one document to another without copying it,
// and the links between its nodes are protected members, which a class
// derived from TiXmlNode may name.
class NodeLinks : private TiXmlNode {
public:
    // Moves every node of from to the end of to's children.
    static void MoveChildren(TiXmlNode& from, TiXmlNode& to) {
        TiXmlNode* node = from.*(&NodeLinks::firstChild);
        from.*(&NodeLinks::firstChild) = nullptr;
        from.*(&NodeLinks::lastChild) = nullptr;
        while (node) {
            TiXmlNode* const next = node->NextSibling();
            node->*(&NodeLinks::parent) = nullptr;
            to.LinkEndChild(node);
            node = next;
        }
    }
};

// A run of nodes from the content of one of the root element's children.
struct Piece {
    std::size_t element;  // the child's place among the root element's child elements
    std::size_t begin;    // offsets into the text
    std::size_t end;
    std::unique_ptr<TiXmlDocument> nodes;
};

std::vector<const MarkupContent*> ContentsToCut(const ScriptScan& scan,
                                                const PieceParsing& parsing) {
    std::vector<const MarkupContent*> contents;
    for (const MarkupContent& content : scan.markupContents)
        if (content.end - content.begin >= parsing.smallestContent) contents.push_back(&content);
    return contents;
}

std::vector<Piece> CutIntoPieces(const std::vector<const MarkupContent*>& contents,
                                 const PieceParsing& parsing) {
    std::vector<Piece> pieces;
    for (const MarkupContent* content : contents) {
        std::size_t begin = content->nodes.front();
        for (const std::size_t node : content->nodes) {
            if (node - begin < parsing.smallestPiece) continue;
            pieces.push_back({content->element, begin, node, nullptr});
            begin = node;
        }
        pieces.push_back({content->element, begin, content->end, nullptr});
    }
    return pieces;
}

// The text with the contents taken out, their elements left empty.
std::string WithoutContents(const char* text, const std::vector<const MarkupContent*>& contents) {
    std::string rest;
    std::size_t from = 0;
    for (const MarkupContent* content : contents) {
        rest.append(text + from, content->begin - from);
        from = content->end;
    }
    rest.append(text + from);
    return rest;
}

// Parses the pieces, each as a document of its own, on every thread that
// calls Work, until none is left or one has failed.
class PieceParser {
public:
    PieceParser(const char* text, std::vector<Piece>& pieces, TiXmlEncoding encoding)
        : text_(text), pieces_(pieces), encoding_(encoding) {}

    void Work() noexcept {
        for (std::size_t i; !failed_ && (i = next_++) < pieces_.size();)
            if (!Parse(pieces_[i])) failed_ = true;
    }
    void Stop() noexcept { failed_ = true; }
    bool Failed() const noexcept { return failed_; }

private:
    // Whether the piece parsed to its end without an error.
    bool Parse(Piece& piece) noexcept {
        try {
            const std::string copy(text_ + piece.begin, piece.end - piece.begin);  // terminated
            piece.nodes = std::make_unique<TiXmlDocument>();
            piece.nodes->SetTabSize(0);  // as the document's
            const char* const stop = piece.nodes->Parse(copy.c_str(), nullptr, encoding_);
            // Null or the terminator at the text's end; where a document
            // stops before it, at text, TinyXML returns that place.
            return !piece.nodes->Error() && (!stop || *stop == '\0');
        } catch (...) {  // out of memory: the whole text is parsed again, as one
            return false;
        }
    }

    const char* const text_;
    std::vector<Piece>& pieces_;
    const TiXmlEncoding encoding_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
};

// Threads that help the parser until there is no piece left; joined however
// the scope that holds them ends. A helper whose stack is too small for the
// script's depth leaves the pieces to the others and to the caller, whose
// stack was found big enough.
class Helpers {
public:
    Helpers(PieceParser& parser, unsigned count, int depth) {
        threads_.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            try {
                threads_.emplace_back([&parser, depth] {
                    if (depth <= ScriptDepthAllowed()) parser.Work();
                });
            } catch (...) {  // no thread or no memory for one: fewer helpers
                break;
            }
        }
    }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;
    ~Helpers() {
        for (std::thread& thread : threads_) thread.join();
    }

private:
    std::vector<std::thread> threads_;
};

// How many threads parse the pieces, the caller's among them; 0 when the
// whole text is better parsed as one: a process that runs one thread at a
// time parses pieces more slowly than the whole (the copies, a thread's
// heap of its own). The processors counted are the process's own (its CPU
// set and quota), not the machine's. Two processors or more get all the
// threads: while one waits for the pages it faults in, another parses.
// Under a limit on the process's memory the whole text is parsed as one
// too: the helpers' stacks and heaps would take from what the conversion
// may use, by as much as the threads that happened to get one, and a
// script converted under one limit could fail under a higher one.
unsigned ThreadCount(const PieceParsing& parsing) {
    if (parsing.threads != 0) return parsing.threads;
    return platform::ProcessorsAvailable() < 2 || platform::MemoryLimited() ? 0 : kMaxParseThreads;
}

// Moves each piece's nodes into its element, which the document holds empty.
bool MovePieces(TiXmlDocument& document, std::vector<Piece>& pieces) {
    TiXmlElement* const root = document.RootElement();
    TiXmlElement* element = root ? root->FirstChildElement() : nullptr;
    std::size_t place = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (; element && place < pieces[i].element; ++place)
            element = element->NextSiblingElement();
        const bool firstOfElement = i == 0 || pieces[i - 1].element != pieces[i].element;
        if (!element || (firstOfElement && !element->NoChildren())) return false;
        NodeLinks::MoveChildren(*pieces[i].nodes, *element);
    }
    return true;
}

enum class InPieces {
    kParsed,         // the document holds the text's tree
    kNotWellFormed,  // TinyXML's error in the text without the contents: the whole text has one too
    kNotParsed,      // not cut, or a piece did not parse
};

InPieces ParseInPieces(TiXmlDocument& document, const char* text, const ScriptScan& scan,
                       const PieceParsing& parsing) {
    if (document.TabSize() != 0) return InPieces::kNotParsed;
    const std::vector<const MarkupContent*> contents = ContentsToCut(scan, parsing);
    if (contents.empty()) return InPieces::kNotParsed;
    const unsigned threads = ThreadCount(parsing);
    if (threads == 0) return InPieces::kNotParsed;
    std::vector<Piece> pieces = CutIntoPieces(contents, parsing);
    const std::string rest = WithoutContents(text, contents);
    // Within the root element TinyXML reads UTF-8 or not: an encoding not
    // yet known is read as legacy.
    PieceParser parser(text, pieces, scan.utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY);
    {
        const auto helpers =
            static_cast<unsigned>(std::min<std::size_t>(threads, pieces.size())) - 1;
        const Helpers helping(parser, helpers, scan.depth);
        try {
            document.Parse(rest.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        } catch (...) {
            parser.Stop();
            throw;
        }
        if (document.Error())
            parser.Stop();
        else
            parser.Work();
    }
    // The document is the text with whole contents taken out between its
    // nodes: where the text parses, so does it.
    if (document.Error()) return InPieces::kNotWellFormed;
    return !parser.Failed() && MovePieces(document, pieces) ? InPieces::kParsed
                                                            : InPieces::kNotParsed;
}

}  // namespace

std::optional<unsigned> ParseThreadsAskedFor(const char* value) {
    if (!value || *value == '\0') return std::nullopt;
    unsigned threads = 0;  // kept within kMaxParseThreads, however many digits
    for (const char* digit = value; *digit; ++digit) {
        if (*digit < '0' || *digit > '9') return std::nullopt;
        threads = std::min(threads * 10 + static_cast<unsigned>(*digit - '0'), kMaxParseThreads);
    }
    if (threads == 1) return std::nullopt;
    return threads;
}

bool ParseScript(TiXmlDocument& document, const char* text, const ScriptScan& scan,
                 const PieceParsing& parsing) {
    const InPieces parsed = ParseInPieces(document, text, scan, parsing);
    if (parsed == InPieces::kParsed) return true;
    if (parsed == InPieces::kNotWellFormed && !parsing.reparseFailure) return true;
    document.Clear();
    document.Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
    return false;
}

std::optional<PieceParsing> AsTheHostAsks(PieceParsing parsing) {
    std::string value;
    const bool set = platform::EnvironmentValue(kParseThreadsVariable, value);
    const std::optional<unsigned> threads = ParseThreadsAskedFor(set ? value.c_str() : nullptr);
    if (!threads) return std::nullopt;
    parsing.threads = *threads;
    return parsing;
}

}  // namespace xmltoztpj
