// A pull reader of XML text that checks as it goes that the text is well
// formed: UTF-8 of XML's characters, one root element, every element closed
// in order, attributes quoted and each once, references that stand for a
// character. It hands on the tags, the text and the CDATA in the file's
// order, each with its place; comments, processing instructions and the
// document type are passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class XmlTokenKind { StartTag, EndTag, Text, CData, End };

struct XmlAttribute {
  std::string_view name;
  std::string_view value;  // as written, references not yet replaced
  std::size_t valueAt = 0;
};

struct XmlToken {
  XmlTokenKind kind = XmlTokenKind::End;
  std::size_t begin = 0;  // the token's first byte: '<' of a tag
  std::size_t end = 0;    // just past its last
  std::string_view name;  // of a tag
  std::vector<XmlAttribute> attributes;
  bool empty = false;     // a start tag that ends in "/>"
  std::string_view text;  // Text as written, or the inside of CDATA
};

struct XmlReader {
  std::string_view text;
  std::size_t at = 0;
  std::vector<std::string_view> open;  // the elements open, outermost first
  std::vector<std::size_t> openAt;
  bool rootSeen = false;
  bool documentType = false;  // entities of its own may stand in references
  // The first problem: where it is, and "what is wrong (what was expected)".
  std::size_t problemAt = 0;
  std::string problem;
};

// Starts reading the text: a UTF-8 byte order mark and the XML declaration
// are passed over. False with the problem when the text is no UTF-8 of
// XML's characters or its declaration names another encoding.
bool startXml(XmlReader& reader, std::string_view text);

// The next token; false, with the problem, at the first thing that is not
// well formed. An End token once the root element is closed and only
// comments, processing instructions and blanks follow it.
bool nextXmlToken(XmlReader& reader, XmlToken& token);

// Line and column (in characters, from 1) of a byte of the text.
struct TextPlace {
  std::uint64_t line = 1;
  std::uint64_t column = 1;
};
TextPlace placeOf(std::string_view text, std::size_t at);
