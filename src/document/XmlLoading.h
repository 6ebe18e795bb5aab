#pragma once
// Reading an exchange document into a libxml2 tree without trusting the file:
// no network, no external entity, DTD or parameter entity read, so nothing
// outside the file can be read; the document's internal entities are replaced
// by their text, up to a fixed bound on the text they add, so nothing can
// expand without bound. Private to the document layer.

#include <filesystem>
#include <string>
#include <unordered_map>

#include "document/ExchangeDocument.h"

namespace vindeleo::xmlload {

// Initialises libxml2 once for the process, installs an external entity loader
// that refuses every request, and keeps libxml2 from writing to the console.
void EnsureLibxmlReady();

struct ParsedFile {
    XmlDocument doc;  // none unless status is Loaded
    LoadResult result;
    std::unordered_map<std::string, SectionRows> sections;  // the rows, by seq (UTF-8)
};

// Reads the file once and drops the white space that only separates elements.
// The rows of the sections are taken out as each ends; unless wholeTree, the
// nodes that nothing reads again are freed as they end (see
// ExchangeDocument::Keep).
ParsedFile ParseFile(const std::filesystem::path& file, bool wholeTree);

// An element of this name without a namespace.
bool IsPlainElement(const _xmlNode* node, const char* name);
// A text or CDATA node.
bool IsTextual(const _xmlNode* node);
// Appends the concatenated text and CDATA content below `top`, in document order.
void CollectText(const _xmlNode* top, std::string& utf8);

// Removes the text nodes made only of blanks, tabs, carriage returns and line
// feeds from every element that has an element child, as the platform's reader
// does by default: the indentation of a pretty-printed file is not content.
void DropSeparatingBlanks(_xmlDoc* doc);

}  // namespace vindeleo::xmlload
