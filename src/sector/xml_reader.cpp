/*
 * Reads XML one token at a time, without building a tree and without decoding references. startXml
 * checks the characters of the whole text once and steps over a declaration; each call of
 * nextXmlToken then moves reader.at past one tag, text or CDATA section, skipping comments,
 * processing instructions and the document type. The stack of open elements in the reader decides
 * what may come next and which end tag fits. The first problem is kept with its byte offset and
 * stops all further reading; placeOf turns such an offset into a line and column.
 */
#include "sector/xml_reader.h"

#include <charconv>
#include <cstdio>

#include "console/text_file.h"
#include "sector/text_check.h"

namespace {

// Keeps the first problem only, so a caller further out can't cover the precise one. The result is
// false in every case, which lets a check end with return fail(...).
bool fail(XmlReader& reader, std::size_t at, std::string words) {
  if (reader.problem.empty()) {
    reader.problemAt = at;
    reader.problem = std::move(words);
  }
  return false;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameStart(char c) {
  // Every byte of a multi-byte UTF-8 character is 0x80 or above, so a name can be scanned byte by
  // byte and never ends inside such a character.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool isNameCharacter(char c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The characters XML allows: tab, the line ends, and U+0020 on but for the
// surrogates, U+FFFE and U+FFFF.
bool isXmlCharacter(std::uint32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code < 0xD800) ||
         (code >= 0xE000 && code < 0xFFFE) || (code >= 0x10000 && code <= 0x10FFFF);
}

std::string codeWords(std::uint32_t code) {
  // Room for the widest 32-bit value: U+FFFFFFFF is 10 characters and the closing zero makes 11. A
  // reference such as &#xFFFFFFFF; does bring such a value here, as it is worded after the range
  // check refuses it.
  char words[12];
  std::snprintf(words, sizeof words, "U+%04X", static_cast<unsigned>(code));
  return words;
}

// Every byte UTF-8, every character one of XML's.
bool checkCharacters(XmlReader& reader) {
  const std::string_view text = reader.text;
  std::size_t at = reader.at;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Plain ASCII needs no decoding and is allowed as it is; control characters and longer
    // sequences take the slower way below.
    if (lead >= 0x20 && lead < 0x80) {
      ++at;
      continue;
    }
    const Utf8Character character = utf8CharacterAt(text, at);
    if (character.length == 0) return fail(reader, at, "bytes that are not UTF-8 (UTF-8 text)");
    if (!isXmlCharacter(character.code)) {
      return fail(reader, at,
                  "character " + codeWords(character.code) +
                      " (XML text: no control characters but tab and line ends)");
    }
    at += character.length;
  }
  return true;
}

// The end of the name that starts at `at`, or `at` itself when none starts there, so callers see a
// missing name as an empty one.
std::size_t nameEnd(std::string_view text, std::size_t at) {
  if (at >= text.size() || !isNameStart(text[at])) return at;
  while (at < text.size() && isNameCharacter(text[at])) ++at;
  return at;
}

std::size_t skipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

// Each & of a text or an attribute value starts a reference to one of
// XML's characters, one of its five named ones, or (with a document type)
// an entity of the file's own.
bool checkReferences(XmlReader& reader, std::string_view piece, std::size_t pieceAt) {
  for (std::size_t amp = piece.find('&'); amp != std::string_view::npos;
       amp = piece.find('&', amp + 1)) {
    const std::size_t at = pieceAt + amp;
    const std::size_t semicolon = piece.find(';', amp);
    // Without a semicolon the name stays empty and is refused below as no reference. In "a & b;"
    // the name is " b", which fails there too, because a blank starts no name.
    const std::string_view name = semicolon == std::string_view::npos
                                      ? std::string_view()
                                      : piece.substr(amp + 1, semicolon - amp - 1);
    if (name.starts_with('#')) {
      // Only a small x marks hexadecimal: &#x41; reads 41 in base 16, while &#X41; leaves "X41"
      // for base 10 and is refused.
      const bool hexadecimal = name.size() > 1 && name[1] == 'x';
      const std::string_view digits = name.substr(hexadecimal ? 2 : 1);
      std::uint32_t code = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code,
                                                hexadecimal ? 16 : 10);
      // from_chars stops at the first character that is no digit, so the end has to be compared as
      // well: "12a" parses as 12 but stops early. A number too large for 32 bits comes back as an
      // error.
      if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return fail(reader, at,
                    "character reference '" + std::string(name.substr(0, 12)) +
                        "' (&#N; or &#xH; with digits only)");
      }
      if (!isXmlCharacter(code)) {
        return fail(reader, at,
                    "reference to " + codeWords(code) +
                        " (XML text: no control characters but tab and line ends)");
      }
      continue;
    }
    if (name.empty() || nameEnd(name, 0) != name.size()) {
      return fail(reader, at, "'&' that starts no reference (&amp; for '&')");
    }
    // The declarations in a document type are stepped over, not read, so once there is one, any
    // well-formed entity name is let through.
    if (name != "amp" && name != "lt" && name != "gt" && name != "quot" && name != "apos" &&
        !reader.documentType) {
      return fail(reader, at,
                  "reference to '" + std::string(name) +
                      "', which nothing declares (&amp;, &lt;, &gt;, &quot;, &apos; or a "
                      "character reference)");
    }
  }
  return true;
}

// From `at` to just past the end marker; false, naming where what it ends
// starts, when it does not come.
bool skipPast(XmlReader& reader, std::size_t start, std::string_view marker,
              std::string_view what) {
  // The search starts at reader.at, which the caller has moved beyond the opening marker; `start`
  // serves only to place the problem.
  const std::size_t end = reader.text.find(marker, reader.at);
  if (end == std::string_view::npos) {
    return fail(reader, start,
                std::string(what) + " not closed (" + std::string(what) + " ends with " +
                    std::string(marker) + ")");
  }
  reader.at = end + marker.size();
  return true;
}

bool skipComment(XmlReader& reader) {
  const std::size_t start = reader.at;
  // Steps over "<!--" first, so that the dashes of the opening can't count as part of the end:
  // "<!-->" is still open.
  reader.at += 4;
  if (!skipPast(reader, start, "-->", "a comment")) return false;
  // For "<!--ab-->" at 0 the reader now stands at 9, and 9 - 3 - 0 - 4 leaves the two letters. The
  // test for a last '-' catches "<!--a--->", whose inside is "a-" and holds no double dash by
  // itself.
  const std::string_view inside = reader.text.substr(start + 4, reader.at - 3 - start - 4);
  if (inside.find("--") != std::string_view::npos || inside.ends_with('-')) {
    return fail(reader, start, "'--' inside a comment (a comment holds no '--')");
  }
  return true;
}

bool skipProcessingInstruction(XmlReader& reader) {
  const std::size_t start = reader.at;
  const std::size_t end = nameEnd(reader.text, start + 2);
  const std::string_view target = reader.text.substr(start + 2, end - start - 2);
  if (target.empty()) {
    return fail(reader, start, "'<?' without a name (a processing instruction <?name ...?>)");
  }
  // Setting bit 0x20 folds capitals to small letters, so XML and Xml are refused too. Longer names
  // such as xml-stylesheet pass.
  if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
      (target[2] | 0x20) == 'l') {
    return fail(reader, start, "an XML declaration after the start (the declaration first)");
  }
  reader.at = end;
  return skipPast(reader, start, "?>", "a processing instruction");
}

// <!DOCTYPE ...>, with its internal subset in brackets, whose quoted texts
// and comments may hold anything.
bool skipDocumentType(XmlReader& reader) {
  const std::string_view text = reader.text;
  const std::size_t start = reader.at;
  if (reader.rootSeen || reader.documentType) {
    return fail(reader, start, "a document type here (one, before the root element)");
  }
  reader.documentType = true;
  std::size_t at = start + 9;
  bool subset = false;
  char quote = 0;
  // Finds the '>' that ends the document type, not one inside it. In <!DOCTYPE a [<!ENTITY b
  // "]>">]> the quotes hide the first "]>", the next '>' is passed over because the subset is
  // still open, and only the one after the closing bracket ends it.
  while (at < text.size()) {
    const char c = text[at];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (subset && text.substr(at).starts_with("<!--")) {
      // skipComment works from reader.at, so the place is handed over and taken back. Comments
      // have to be skipped whole, since an apostrophe in one would otherwise open a quote.
      reader.at = at;
      if (!skipComment(reader)) return false;
      at = reader.at;
      continue;
    } else if (c == '[') {
      subset = true;
    } else if (c == ']') {
      subset = false;
    } else if (c == '>' && !subset) {
      reader.at = at + 1;
      return true;
    }
    ++at;
  }
  return fail(reader, start, "a document type not closed (it ends with '>')");
}

// <name attribute="value" ...> or .../>; at stands on its '<'.
bool readStartTag(XmlReader& reader, XmlToken& token) {
  const std::string_view text = reader.text;
  const std::size_t start = reader.at;
  // The character at start is skipped unread: '<' for a tag, but '?' when startXml reads the
  // declaration this way.
  std::size_t at = nameEnd(text, start + 1);
  token.kind = XmlTokenKind::StartTag;
  token.begin = start;
  token.name = text.substr(start + 1, at - start - 1);
  token.attributes.clear();
  token.empty = false;
  for (;;) {
    // Remembers where the last piece ended. If the next name starts at the same place, no blank
    // came between, and a="1"b="2" is refused at b.
    const std::size_t blanks = at;
    at = skipBlanks(text, at);
    if (at >= text.size()) {
      return fail(reader, start,
                  "tag '" + std::string(token.name) + "' not closed (a tag ends with '>')");
    }
    if (text[at] == '>' || text.substr(at).starts_with("/>")) {
      token.empty = text[at] == '/';
      at += token.empty ? 2 : 1;
      break;
    }
    const std::size_t nameStart = at;
    at = nameEnd(text, at);
    if (at == nameStart || blanks == nameStart) {
      return fail(reader, nameStart,
                  "'" + std::string(1, text[nameStart]) + "' in tag '" + std::string(token.name) +
                      "' (attributes name=\"value\", a blank apart, then '>' or '/>')");
    }
    const std::string_view name = text.substr(nameStart, at - nameStart);
    at = skipBlanks(text, at);
    if (at >= text.size() || text[at] != '=') {
      return fail(reader, nameStart,
                  "attribute '" + std::string(name) + "' without a value (name=\"value\")");
    }
    at = skipBlanks(text, at + 1);
    if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) {
      return fail(reader, at,
                  "value of attribute '" + std::string(name) +
                      "' without quotes (a value in \" "
                      "or ')");
    }
    // Only the same kind of quote closes the value, so the other kind and '>' may stand inside it.
    const std::size_t close = text.find(text[at], at + 1);
    if (close == std::string_view::npos) {
      return fail(reader, at,
                  "value of attribute '" + std::string(name) + "' not closed (its closing quote)");
    }
    const std::string_view value = text.substr(at + 1, close - at - 1);
    if (const std::size_t lt = value.find('<'); lt != std::string_view::npos) {
      return fail(reader, at + 1 + lt, "'<' in an attribute value (&lt; for '<')");
    }
    if (!checkReferences(reader, value, at + 1)) return false;
    for (const XmlAttribute& other : token.attributes) {
      if (other.name == name) {
        return fail(reader, nameStart,
                    "attribute '" + std::string(name) + "' twice (each attribute once)");
      }
    }
    // The value is kept as written, its references checked but not replaced. The offset is that of
    // its first character, after the quote.
    token.attributes.push_back({name, value, at + 1});
    at = close + 1;
  }
  token.end = at;
  reader.at = at;
  // With no element open this tag is a root. An empty root such as <a/> is never pushed, so
  // rootSeen is what refuses a second one after it.
  if (reader.open.empty()) {
    if (reader.rootSeen) {
      return fail(reader, start,
                  "a second root element '" + std::string(token.name) +
                      "' (one root element holding everything)");
    }
    reader.rootSeen = true;
  }
  // An empty element gets no end tag token; the caller has to look at token.empty to know that it
  // is over. The two stacks grow and shrink together, the second holding where each open tag
  // starts.
  if (!token.empty) {
    reader.open.push_back(token.name);
    reader.openAt.push_back(start);
  }
  return true;
}

bool readEndTag(XmlReader& reader, XmlToken& token) {
  const std::string_view text = reader.text;
  const std::size_t start = reader.at;
  const std::size_t end = nameEnd(text, start + 2);
  const std::string_view name = text.substr(start + 2, end - start - 2);
  // Blanks may follow the name but not come before it: "</a >" is an end tag, "</ a>" is not.
  const std::size_t close = skipBlanks(text, end);
  if (name.empty() || close >= text.size() || text[close] != '>') {
    return fail(reader, start, "an end tag that is not </name> (an end tag </name>)");
  }
  if (reader.open.empty()) {
    return fail(reader, start,
                "end tag '" + std::string(name) + "' where no element is open (a start tag first)");
  }
  // Names are compared exactly as written, capitals and prefix included.
  if (name != reader.open.back()) {
    return fail(reader, start,
                "end tag '" + std::string(name) + "' where '" + std::string(reader.open.back()) +
                    "' is open (each element closed by its own end tag, in order)");
  }
  reader.open.pop_back();
  reader.openAt.pop_back();
  token.kind = XmlTokenKind::EndTag;
  token.begin = start;
  token.end = close + 1;
  token.name = name;
  reader.at = close + 1;
  return true;
}

}  // namespace

bool startXml(XmlReader& reader, std::string_view text) {
  // Clears everything from an earlier text, so a reader can be used again. Tokens hold pieces of
  // the given text, which has to outlive them.
  reader = XmlReader{};
  reader.text = text;
  if (text.starts_with(kByteOrderMark)) reader.at = kByteOrderMark.size();
  if (!checkCharacters(reader)) return false;
  // The blank tells the declaration from a processing instruction such as <?xml-stylesheet ...?>,
  // which is left for nextXmlToken.
  if (!text.substr(reader.at).starts_with("<?xml") || reader.at + 5 >= text.size() ||
      !isBlank(text[reader.at + 5])) {
    return true;
  }
  // The declaration: its encoding, if it names one, UTF-8.
  XmlToken declaration;
  const std::size_t start = reader.at;
  const std::size_t close = text.find("?>", start);
  if (close == std::string_view::npos) {
    return fail(reader, start, "the XML declaration not closed (it ends with ?>)");
  }
  // Read as a tag, on a copy that ends where the declaration does.
  XmlReader tag;
  tag.text = text.substr(0, close);
  tag.at = start + 1;
  // readStartTag knows no "?>", so the copy has a '>' in its place. It starts where the text does,
  // byte order mark included, so offsets found in it hold for the text as well. The separate
  // reader keeps the declaration from counting as the root element.
  std::string copy(tag.text);
  copy += '>';
  tag.text = copy;
  if (!readStartTag(tag, declaration)) return fail(reader, tag.problemAt, tag.problem);
  for (const XmlAttribute& attribute : declaration.attributes) {
    if (attribute.name != "encoding") continue;
    std::string lower(attribute.value);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // ASCII is accepted because each ASCII text is also UTF-8.
    if (lower != "utf-8" && lower != "utf8" && lower != "us-ascii" && lower != "ascii") {
      return fail(reader, attribute.valueAt,
                  "encoding '" + std::string(attribute.value) + "' (UTF-8)");
    }
  }
  // A later <?xml ...?> meets skipProcessingInstruction, which refuses it.
  reader.at = close + 2;
  return true;
}

bool nextXmlToken(XmlReader& reader, XmlToken& token) {
  const std::string_view text = reader.text;
  if (!reader.problem.empty()) return false;
  // Goes round again after anything that gives no token. A comment still splits the text around
  // it: a<!--b-->c inside an element comes as two texts, "a" and "c".
  for (;;) {
    if (reader.open.empty()) {
      reader.at = skipBlanks(text, reader.at);
      if (reader.at >= text.size()) {
        if (!reader.rootSeen) {
          return fail(reader, reader.at, "no root element (one root element holding everything)");
        }
        // The end is a fresh token of no length at the end of the text. The reader stays there, so
        // further calls give the same again.
        token = XmlToken{};
        token.begin = token.end = reader.at;
        return true;
      }
      if (text[reader.at] != '<') {
        return fail(reader, reader.at,
                    "text outside the root element (one root element holding everything)");
      }
    } else if (reader.at >= text.size()) {
      // Points at the start tag of the innermost open element, which tells more than the end of
      // the text would.
      const std::size_t at = reader.openAt.back();
      return fail(reader, at,
                  "element '" + std::string(reader.open.back()) + "' not closed (its end tag </" +
                      std::string(reader.open.back()) + ">)");
    } else if (text[reader.at] != '<') {
      const std::size_t start = reader.at;
      const std::size_t lt = text.find('<', start);
      const std::size_t end = lt == std::string_view::npos ? text.size() : lt;
      const std::string_view piece = text.substr(start, end - start);
      if (const std::size_t cdataEnd = piece.find("]]>"); cdataEnd != std::string_view::npos) {
        return fail(reader, start + cdataEnd, "']]>' in text (]]&gt; for it)");
      }
      if (!checkReferences(reader, piece, start)) return false;
      // Only the fields of this kind are set; a token used again still holds the name and
      // attributes of an earlier tag.
      token.kind = XmlTokenKind::Text;
      token.begin = start;
      token.end = end;
      token.text = piece;
      reader.at = end;
      return true;
    }
    const std::string_view rest = text.substr(reader.at);
    if (rest.starts_with("<!--")) {
      if (!skipComment(reader)) return false;
      continue;
    }
    if (rest.starts_with("<?")) {
      if (!skipProcessingInstruction(reader)) return false;
      continue;
    }
    // Outside the root element this is passed by and ends in the last problem below.
    if (rest.starts_with("<![CDATA[") && !reader.open.empty()) {
      const std::size_t start = reader.at;
      reader.at += 9;
      if (!skipPast(reader, start, "]]>", "a CDATA section")) return false;
      token.kind = XmlTokenKind::CData;
      token.begin = start;
      token.end = reader.at;
      // "<![CDATA[a<b]]>" at 0 ends at 15, and 15 - 3 - 0 - 9 gives the three characters "a<b".
      // References are not checked here, as '&' is an ordinary character in such a section.
      token.text = text.substr(start + 9, reader.at - 3 - start - 9);
      return true;
    }
    // The blank keeps a longer word from passing as DOCTYPE. Inside an element the call fails,
    // since the root has been seen by then.
    if (rest.starts_with("<!DOCTYPE") && rest.size() > 9 && isBlank(rest[9])) {
      if (!skipDocumentType(reader)) return false;
      continue;
    }
    if (rest.starts_with("</")) return readEndTag(reader, token);
    if (rest.size() > 1 && isNameStart(rest[1])) return readStartTag(reader, token);
    return fail(reader, reader.at, "'<' that starts no tag (&lt; for '<' in text)");
  }
}

TextPlace placeOf(std::string_view text, std::size_t at) {
  TextPlace place;
  std::size_t lineStart = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  // A problem may lie at the very end of the text, or be given as a place beyond it; both count as
  // the end.
  at = std::min(at, text.size());
  for (std::size_t i = lineStart; i < at; ++i) {
    if (text[i] == '\n') {
      ++place.line;
      lineStart = i + 1;
    }
  }
  for (std::size_t i = lineStart; i < at; ++i) {
    // Counts characters, not bytes, by leaving out UTF-8's continuation bytes (10xxxxxx). With a
    // two-byte letter between 'a' and 'b', the 'b' at byte 3 moves the column on by 2. A byte
    // order mark adds nothing, as counting starts after it.
    if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80) ++place.column;
  }
  return place;
}
