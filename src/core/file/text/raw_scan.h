#pragma once
// Steps over the markup of the board's bytes as written, in whatever encoding
// TRawText reads them: where a tag, a comment, a processing instruction or a
// stretch of text ends, and the closing tags before a place. Only ASCII
// characters matter to them, and in every encoding pugixml reads each of those
// is one code unit.
#include <cstddef>

#include "file/text/raw_text.h"

namespace coppervent {

inline bool IsXmlSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The '>' that ends a start tag, looked for from at (inside the tag, past its
// '<'), passing over quoted attribute values; NoPosition when the text ends first.
size_t StartTagEnd(const TRawText& raw, size_t at);
// After that '>'; the end of the text when there is none.
size_t AfterStartTag(const TRawText& raw, size_t at);
// After the '>' of the end tag whose '<' is at at.
size_t AfterEndTag(const TRawText& raw, size_t at);
// Where the text from at ends: its next '<', or the end of the text.
size_t TextEnd(const TRawText& raw, size_t at);
// After the "]]>" that ends the CDATA section at is inside.
size_t AfterCdata(const TRawText& raw, size_t at);
// After the comment whose "<!--" starts at at. Its "-->" is looked for from
// the "--" of "<!--" on, as pugixml does.
size_t AfterComment(const TRawText& raw, size_t at);
// After the "-->" that ends the comment at is inside.
size_t AfterCommentBody(const TRawText& raw, size_t at);
// After the "?>" that ends the processing instruction (or declaration) at its
// '<' or inside it.
size_t AfterProcessingInstruction(const TRawText& raw, size_t at);

// Going back from end over count closing tags and the whitespace between them:
// the '<' of the last one met, which must close an element called name;
// NoPosition when the bytes there are anything else.
size_t ClosingTagsBefore(const TRawText& raw, size_t end, int count, const char* name);

}  // namespace coppervent
