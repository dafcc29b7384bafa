// Text in and out of XML: escaping for the map and the metadata, and the
// character references of a text read back.
#pragma once

#include <string>
#include <string_view>

// Text for XML content and attributes: &, <, > and " escaped.
void appendXmlText(std::string& out, std::string_view text);

// Text of an XML file with its references replaced: &amp; &lt; &gt; &quot;
// &apos; and &#N; or &#xH; (as UTF-8). A reference it does not know stays
// as it is.
std::string decodedXmlText(std::string_view text);
