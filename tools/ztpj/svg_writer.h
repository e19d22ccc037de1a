// Writing SVG text: elements with attributes, and text that is valid XML
// whatever bytes it comes from.
#ifndef ZTPJ_SVG_WRITER_H
#define ZTPJ_SVG_WRITER_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ztpj {

// bytes as valid UTF-8 made of characters that XML 1.0 accepts: each byte
// of an invalid or overlong sequence, a surrogate, a control character other
// than tab, line feed and carriage return, or U+FFFE/U+FFFF becomes U+FFFD.
std::string ValidText(std::string_view bytes);

// ValidText escaped for XML text and attribute values: & < > " ' become
// references.
std::string XmlText(std::string_view bytes);

// The number of characters (code points) of valid UTF-8 text.
std::size_t CharacterCount(std::string_view text);

// text cut to at most maxCharacters characters, the last of them an
// ellipsis when it is cut; text must be valid UTF-8.
std::string Ellipsized(std::string_view text, std::size_t maxCharacters);

// A number for a coordinate: at most two decimals, no trailing zeros.
std::string Number(double value);

using Attributes = std::vector<std::pair<std::string, std::string>>;

// An SVG (or other XML) document under construction; every text and attribute value given
// is passed through XmlText.
class SvgWriter {
public:
    void Open(std::string_view tag, const Attributes& attributes = {});
    void Close();
    void Empty(std::string_view tag, const Attributes& attributes);
    void Text(const Attributes& attributes, std::string_view text);
    // An element that holds nothing but text.
    void Element(std::string_view tag, const Attributes& attributes, std::string_view text);
    void Title(std::string_view text);  // a tooltip for the enclosing element, of one or more lines
    // Adds the elements that another writer finished, inside the open one.
    void Insert(std::string_view finished);
    // Closes every element still open and returns the document.
    std::string Finish();

private:
    void Indent();
    void StartTag(std::string_view tag, const Attributes& attributes);

    std::string text_;
    std::vector<std::string> open_;
};

}  // namespace ztpj

#endif
