#include "document/ExchangeDocument.h"

#include <libxml/encoding.h>
#include <libxml/tree.h>
#include <libxml/dict.h>  // after tree.h: it uses xmlChar without declaring it
#include <libxml/xmlsave.h>
#include <libxml/xmlversion.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>

#include "document/XmlLoading.h"
#include "document/XmlNames.h"
#include "platform/Files.h"
#include "platform/PathText.h"
#include "text/Codepage.h"
#include "text/Error.h"
#include "text/Format.h"
#include "text/Messages.h"
#include "text/TextHelpers.h"

namespace vindeleo {
namespace {

const xmlChar* Xml(const std::string& utf8) { return reinterpret_cast<const xmlChar*>(utf8.c_str()); }
const char* Chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

xmlNode* Required(Node node) {
    if (!node) throw Error(msg::kXmlNoNode);
    return node.Raw();
}

xmlNode* AsNode(xmlDoc* doc) { return reinterpret_cast<xmlNode*>(doc); }

using xmlload::CollectText;
using xmlload::IsPlainElement;
using xmlload::IsTextual;

std::string TextUtf8(const xmlNode* node) {
    switch (node->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            return node->content ? Chars(node->content) : std::string();
        case XML_ELEMENT_NODE:
        case XML_ATTRIBUTE_NODE:
        case XML_DOCUMENT_NODE:
        case XML_DOCUMENT_FRAG_NODE: {
            std::string utf8;
            CollectText(node, utf8);
            return utf8;
        }
        default:
            return std::string();
    }
}

// A value's text in Windows-1252. Nearly every dato holds one text node, read
// in place without gathering.
std::string Text1252(const xmlNode* node) {
    const xmlNode* only = node->children;
    if (node->type == XML_ELEMENT_NODE && only != nullptr && only->next == nullptr && IsTextual(only))
        return only->content ? Utf8To1252(Chars(only->content)) : std::string();
    return Utf8To1252(TextUtf8(node));
}

void RequireName(const std::string& utf8, std::string_view name1252) {
    if (utf8.empty() || xmlValidateName(Xml(utf8), 0) != 0) throw Error(Format(msg::kXmlBadName, name1252));
}

void ReplaceChildrenByText(xmlNode* node, const std::string& utf8) {
    xmlNode* old = node->children;
    node->children = nullptr;
    node->last = nullptr;
    if (old != nullptr) xmlFreeNodeList(old);
    if (utf8.empty()) return;
    xmlNode* text = xmlNewDocTextLen(node->doc, Xml(utf8), static_cast<int>(utf8.size()));
    if (text == nullptr) throw std::bad_alloc();
    text->parent = node;
    node->children = text;
    node->last = text;
}

bool IsAncestorOrSelf(const xmlNode* candidate, const xmlNode* node) {
    for (const xmlNode* current = node; current != nullptr; current = current->parent)
        if (current == candidate) return true;
    return false;
}

bool CanHoldChildren(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE;
}

bool CanBeAppended(const xmlNode* child, const xmlNode* parent) {
    switch (child->type) {
        case XML_ELEMENT_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            return true;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            return parent->type == XML_ELEMENT_NODE;
        default:
            return false;
    }
}

// Links child as the last child of parent. Done by hand because xmlAddChild
// merges adjacent text nodes and frees the one appended.
void LinkAsLastChild(xmlNode* parent, xmlNode* child) {
    child->parent = parent;
    child->next = nullptr;
    child->prev = parent->last;
    if (parent->last != nullptr)
        parent->last->next = child;
    else
        parent->children = child;
    parent->last = child;
}

// An element made by CreateElement belongs to no tree until it is appended, and
// libxml2 would not free it with the document. Such elements are listed on the
// document's private pointer and freed with it, should they never be appended.
using DetachedNodes = std::unordered_set<xmlNode*>;

DetachedNodes* DetachedOf(const xmlDoc* doc) { return static_cast<DetachedNodes*>(doc->_private); }

void KeepDetached(xmlDoc* doc, xmlNode* node) {
    try {
        if (doc->_private == nullptr) doc->_private = new DetachedNodes();
        DetachedOf(doc)->insert(node);
    } catch (...) {
        xmlFreeNode(node);
        throw;
    }
}

void ForgetDetached(const xmlNode* node) {
    if (node->doc != nullptr && DetachedOf(node->doc) != nullptr) DetachedOf(node->doc)->erase(const_cast<xmlNode*>(node));
}

void FreeDocument(xmlDoc* doc) {
    if (doc == nullptr) return;
    if (DetachedNodes* detached = DetachedOf(doc)) {
        for (xmlNode* node : *detached)
            if (node->parent == nullptr) xmlFreeNode(node);
        delete detached;
        doc->_private = nullptr;
    }
    xmlFreeDoc(doc);
}

// With a dictionary of names, as a loaded document has: the names of the
// elements and attributes made for it are kept once, not copied per node.
XmlDocument NewEmptyDocument() {
    XmlDocument doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    if (!doc) throw std::bad_alloc();
    doc->dict = xmlDictCreate();
    if (doc->dict == nullptr) throw std::bad_alloc();
    return doc;
}

// XML 1.0 holds no control character but tab, line feed and carriage return,
// not even as a character reference: a file that had one would not load again.
// A text written into the document has every other one (NUL included) as '?',
// as reading renders a character that the code page lacks.
std::string XmlTextUtf8(std::string_view text1252) {
    std::string utf8 = Cp1252ToUtf8(text1252);
    for (char& c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = '?';
    return utf8;
}

struct XPathContextFree {
    void operator()(xmlXPathContextPtr context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectFree {
    void operator()(xmlXPathObjectPtr object) const { xmlXPathFreeObject(object); }
};

#if LIBXML_VERSION >= 21200
void IgnoreXPathError(void*, const xmlError*) {}
#else
void IgnoreXPathError(void*, xmlErrorPtr) {}
#endif

// Where the writer's output goes. libxml2 is C: nothing thrown may unwind
// through it, so a text that cannot grow (no memory left) is told afterwards.
struct SavedText {
    std::string& text;
    bool outOfMemory = false;
};

int AppendToText(void* saved, const char* buffer, int length) noexcept {
    if (length <= 0) return 0;
    auto& out = *static_cast<SavedText*>(saved);
    try {
        out.text.append(buffer, static_cast<std::size_t>(length));
    } catch (...) {
        out.outOfMemory = true;
        return -1;
    }
    return length;
}

// "<?xml" as the encoder writes it, without a byte order mark and without the
// zero bytes of UTF-16 and UTF-32: "<?xml" itself, or its EBCDIC bytes, when a
// reader can find the encoding from the start of the file as XML provides.
bool ReadersFindTheEncoding(const char* encoding) {
    xmlCharEncodingHandler* handler = xmlFindCharEncodingHandler(encoding);
    if (handler == nullptr) return false;
    xmlBuffer* in = xmlBufferCreate();
    xmlBuffer* out = xmlBufferCreate();
    bool found = false;
    if (in != nullptr && out != nullptr && xmlBufferCat(in, reinterpret_cast<const xmlChar*>("<?xml")) == 0) {
        xmlCharEncOutFunc(handler, out, nullptr);  // a byte order mark, for the encoders that write one
        if (xmlCharEncOutFunc(handler, out, in) >= 0) {
            std::string start(Chars(xmlBufferContent(out)), static_cast<std::size_t>(xmlBufferLength(out)));
            for (const char* mark : {"\xEF\xBB\xBF", "\xFE\xFF", "\xFF\xFE"})
                if (start.rfind(mark, 0) == 0) start.erase(0, std::strlen(mark));
            std::erase(start, '\0');
            found = start == "<?xml" || start == "\x4C\x6F\xA7\x94\x93";
        }
    }
    if (in != nullptr) xmlBufferFree(in);
    if (out != nullptr) xmlBufferFree(out);
    xmlCharEncCloseFunc(handler);
    return found;
}

// libxml2 keeps the default value of an attribute that the document's DTD
// declares as the loader read it, references replaced, and writes it back as
// it keeps it: a '<' or '&' in it makes a result that no reader accepts.
// Written as character references they read back the same value.
void EscapeDeclaredDefaults(xmlDoc* doc) {
    if (doc->intSubset == nullptr) return;
    for (xmlNode* node = doc->intSubset->children; node != nullptr; node = node->next) {
        if (node->type != XML_ATTRIBUTE_DECL) continue;
        auto* declaration = reinterpret_cast<xmlAttribute*>(node);
        const xmlChar* old = declaration->defaultValue;
        if (old == nullptr || (xmlStrchr(old, '<') == nullptr && xmlStrchr(old, '&') == nullptr)) continue;
        std::string escaped;
        for (const char* c = Chars(old); *c != '\0'; ++c) {
            if (*c == '<') escaped += "&#60;";
            else if (*c == '&') escaped += "&#38;";
            else escaped += *c;
        }
        // Kept in the document's dictionary when it has one, which frees it
        // with the document, as it frees the value it replaces.
        const xmlChar* value = doc->dict != nullptr ? xmlDictLookup(doc->dict, Xml(escaped), -1) : xmlStrdup(Xml(escaped));
        if (value == nullptr) throw std::bad_alloc();
        if (doc->dict == nullptr || !xmlDictOwns(doc->dict, old)) xmlFree(const_cast<xmlChar*>(old));
        declaration->defaultValue = value;
    }
}

// Serialises the document, indented, in the encoding its declaration names;
// the output encoder writes a character that encoding lacks as "&#NNN;". An
// encoding in which no reader would find the declaration (UTF-7) gives way to
// UTF-8, which the written declaration then names.
const char* EncodingToWrite(const xmlDoc* doc) {
    const char* declared = doc->encoding != nullptr ? Chars(doc->encoding) : nullptr;
    return declared != nullptr && ReadersFindTheEncoding(declared) ? declared : "UTF-8";
}

bool SerialiseInEncoding(xmlDoc* doc, const char* encoding, std::string& text) {
    EscapeDeclaredDefaults(doc);
    SavedText saved{text};
    xmlSaveCtxtPtr save = xmlSaveToIO(AppendToText, nullptr, &saved, encoding, XML_SAVE_FORMAT);
    if (save == nullptr) return false;
    const long written = xmlSaveDoc(save, doc);
    const int closed = xmlSaveClose(save);
    if (saved.outOfMemory) throw std::bad_alloc();
    return written >= 0 && closed >= 0;
}

bool SerialiseDocument(xmlDoc* doc, std::string& text) { return SerialiseInEncoding(doc, EncodingToWrite(doc), text); }

// The text that SerialiseDocument writes, before its encoder turns it into
// `encoding`: the serialiser writes the same UTF-8 for every encoding but for
// the name in the declaration, which the encoder then converts with the rest.
std::string SerialisedUtf8(xmlDoc* doc, const char* encoding) {
    std::string text;
    if (!SerialiseInEncoding(doc, "UTF-8", text)) throw std::bad_alloc();
    const std::string written = " encoding=\"UTF-8\"";
    const std::size_t at = text.find(written);
    if (at == std::string::npos || at > text.find("?>")) throw Error(msg::kXmlCannotAppend);
    text.replace(at, written.size(), std::string(" encoding=\"") + encoding + '"');
    return text;
}

// Where the encoded text goes: the replacement of the target file. libxml2 is
// C: nothing thrown may unwind through it.
struct FileSink {
    platform::StreamedReplacement& file;
    std::error_code error;
};

int WriteToFile(void* context, const char* buffer, int length) noexcept {
    auto& sink = *static_cast<FileSink*>(context);
    if (length <= 0) return 0;
    try {
        std::error_code error;
        if (sink.file.Write(std::string_view(buffer, static_cast<std::size_t>(length)), error)) return length;
        sink.error = error;
    } catch (...) {
        sink.error = std::make_error_code(std::errc::not_enough_memory);
    }
    return -1;
}

// UTF-8 text turned into `encoding` by libxml2's own encoder, as the
// serialiser does, a character the encoding lacks as "&#NNN;".
class EncodedOutput {
public:
    EncodedOutput(const char* encoding, platform::StreamedReplacement& file) : sink_{file, {}} {
        xmlCharEncodingHandler* handler = xmlFindCharEncodingHandler(encoding);
        if (handler == nullptr) throw std::bad_alloc();
        buffer_ = xmlOutputBufferCreateIO(WriteToFile, nullptr, &sink_, handler);
        if (buffer_ == nullptr) {
            xmlCharEncCloseFunc(handler);
            throw std::bad_alloc();
        }
    }
    ~EncodedOutput() {
        if (buffer_ != nullptr) xmlOutputBufferClose(buffer_);
    }
    EncodedOutput(const EncodedOutput&) = delete;
    EncodedOutput& operator=(const EncodedOutput&) = delete;

    bool Write(std::string_view utf8) {
        if (Failed()) return false;
        while (!utf8.empty()) {
            const int length = static_cast<int>(std::min<std::size_t>(utf8.size(), 1 << 20));
            if (xmlOutputBufferWrite(buffer_, length, utf8.data()) < 0) return false;
            utf8.remove_prefix(static_cast<std::size_t>(length));
        }
        return !Failed();
    }
    // What could not be written, once everything is handed to the file.
    void Close(std::error_code& error) {
        if (!Failed()) xmlOutputBufferFlush(buffer_);
        const bool failed = Failed();
        xmlOutputBufferClose(buffer_);
        buffer_ = nullptr;
        error = sink_.error;
        if (failed && !error) error = std::make_error_code(std::errc::io_error);
    }

private:
    bool Failed() const { return buffer_->error != 0 || sink_.error; }

    FileSink sink_;
    xmlOutputBuffer* buffer_ = nullptr;
};

// The serialised document around the children of one element, which stand
// where its comment `mark` stands: what comes before the mark's line, the
// level of indentation of that line, and what comes after it.
struct AroundChildren {
    std::string text;
    std::size_t beforeEnd = 0;
    std::size_t afterStart = 0;
    int level = 0;
};

constexpr const char* kChildrenMark = "vindeleo-children";

AroundChildren SerialiseAround(xmlDoc* doc, xmlNode* element, const char* encoding) {
    xmlNode* mark = xmlNewDocComment(doc, Xml(kChildrenMark));
    if (mark == nullptr) throw std::bad_alloc();
    LinkAsLastChild(element, mark);
    AroundChildren around;
    try {
        around.text = SerialisedUtf8(doc, encoding);
    } catch (...) {
        xmlUnlinkNode(mark);
        xmlFreeNode(mark);
        throw;
    }
    xmlUnlinkNode(mark);
    xmlFreeNode(mark);
    // The element's children come last in the document: the mark is the last
    // comment of its text, after whatever the prolog holds.
    const std::string markup = std::string("<!--") + kChildrenMark + "-->";
    const std::size_t at = around.text.rfind(markup);
    const std::size_t lineStart = around.text.rfind('\n', at);
    if (at == std::string::npos || lineStart == std::string::npos) throw Error(msg::kXmlCannotAppend);
    around.beforeEnd = lineStart + 1;
    around.level = static_cast<int>((at - around.beforeEnd) / 2);
    around.afterStart = at + markup.size() + 1;  // past the line's end
    return around;
}

// The text of a value as the serialiser writes it (markup characters and
// carriage returns as references), and of an attribute's value.
void AppendEscapedText(std::string& out, std::string_view utf8) {
    for (const char c : utf8) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
}

void AppendEscapedAttribute(std::string& out, std::string_view utf8) {
    for (const char c : utf8) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            case '\t': out += "&#9;"; break;
            default: out += c;
        }
    }
}

// libxml2 indents two blanks a level, up to thirty levels.
constexpr int kIndentSize = 2;
constexpr int kMostIndentLevels = 30;
constexpr std::size_t kPendingFlush = 64 * 1024;

}  // namespace

std::string Row::Value(std::size_t position) const {
    return position < ValueCount() ? Utf8To1252(rows_->ValueUtf8(index_, position)) : std::string();
}

std::vector<char32_t> Row::CharactersLost(std::size_t position) const {
    std::vector<char32_t> lost;
    if (position >= ValueCount()) return lost;
    std::string_view rest = rows_->ValueUtf8(index_, position);
    while (!rest.empty()) {
        if (static_cast<unsigned char>(rest.front()) < 0x80) {
            rest.remove_prefix(1);
            continue;
        }
        // libxml2 hands over well-formed UTF-8; a sequence that is not is
        // lost all the same, as U+FFFD.
        const Utf8Char next = FirstUtf8Char(rest);
        const bool valid = next.kind == Utf8Char::Kind::Valid;
        const char32_t character = valid ? next.codePoint : U'\uFFFD';
        if ((!valid || !ByteOf1252(character)) && std::find(lost.begin(), lost.end(), character) == lost.end())
            lost.push_back(character);
        rest.remove_prefix(valid ? next.length : 1);
    }
    return lost;
}

std::string Row::Trimmed(std::size_t position) const {
    // AllTrim, done on the text in place: values are read by the hundred thousand.
    std::string text = Value(position);
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    std::size_t start = 0;
    while (start < end && text[start] == ' ') ++start;
    text.resize(end);
    text.erase(0, start);
    return text;
}

void FreeXmlDocument::operator()(xmlDoc* doc) const noexcept { FreeDocument(doc); }

ExchangeDocument::ExchangeDocument() {
    xmlload::EnsureLibxmlReady();
    doc_ = NewEmptyDocument();
}

LoadResult ExchangeDocument::Load(const std::filesystem::path& file, Keep keep) {
    xmlload::ParsedFile parsed = xmlload::ParseFile(file, keep == Keep::WholeTree);
    doc_ = parsed.doc ? std::move(parsed.doc) : NewEmptyDocument();
    sections_ = std::move(parsed.sections);
    return parsed.result;
}

std::vector<Row> ExchangeDocument::Rows(std::string_view section) const {
    std::vector<Row> rows;
    const auto found = sections_.find(Cp1252ToUtf8(section));
    if (found == sections_.end()) return rows;
    const SectionRows& all = found->second;
    rows.reserve(all.RowCount());
    for (std::size_t i = 0; i < all.RowCount(); ++i) rows.emplace_back(all, i);
    return rows;
}

Node ExchangeDocument::DocumentNode() const { return Node(AsNode(doc_.get())); }

Node ExchangeDocument::DocumentElement() const {
    return Node(doc_ ? xmlDocGetRootElement(doc_.get()) : nullptr);
}

std::vector<Node> ExchangeDocument::SelectNodes(Node context, const std::string& xpath) const {
    std::vector<Node> nodes;
    if (!doc_) return nodes;
    xmlload::EnsureLibxmlReady();
    xmlNode* from = context ? context.Raw() : AsNode(doc_.get());
    std::unique_ptr<xmlXPathContext, XPathContextFree> evaluation(xmlXPathNewContext(doc_.get()));
    if (!evaluation) throw std::bad_alloc();
    evaluation->node = from;
    if (from->doc != nullptr) evaluation->doc = from->doc;
    evaluation->error = IgnoreXPathError;
    const std::string expression = Cp1252ToUtf8(xpath);
    std::unique_ptr<xmlXPathObject, XPathObjectFree> result(xmlXPathEvalExpression(Xml(expression), evaluation.get()));
    if (!result) throw Error(Format(msg::kXmlBadPath, xpath));
    if (result->type != XPATH_NODESET) throw Error(Format(msg::kXmlNotANodeList, xpath));
    xmlNodeSetPtr set = result->nodesetval;
    if (set == nullptr) return nodes;
    xmlXPathNodeSetSort(set);
    nodes.reserve(static_cast<std::size_t>(set->nodeNr));
    for (int i = 0; i < set->nodeNr; ++i) {
        // Namespace nodes are copies that die with the result; they are left out.
        if (set->nodeTab[i]->type == XML_NAMESPACE_DECL) continue;
        nodes.emplace_back(set->nodeTab[i]);
    }
    return nodes;
}

Node ExchangeDocument::SelectSingleNode(Node context, const std::string& xpath) const {
    std::vector<Node> nodes = SelectNodes(context, xpath);
    return nodes.empty() ? Node() : nodes.front();
}

Node ExchangeDocument::FirstChild(Node node) { return node ? Node(node.Raw()->children) : Node(); }

std::string ExchangeDocument::Text(Node node) { return Text1252(Required(node)); }

void ExchangeDocument::SetText(Node element, std::string_view text1252) {
    xmlNode* node = Required(element);
    const std::string utf8 = XmlTextUtf8(text1252);
    switch (node->type) {
        case XML_ELEMENT_NODE:
            ReplaceChildrenByText(node, utf8);
            return;
        case XML_ATTRIBUTE_NODE:
            if (node->parent != nullptr)
                xmlSetNsProp(node->parent, node->ns, node->name, Xml(utf8));
            else
                ReplaceChildrenByText(node, utf8);
            return;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            // For these kinds libxml2 copies the content as it stands.
            xmlNodeSetContentLen(node, Xml(utf8), static_cast<int>(utf8.size()));
            return;
        default:
            throw Error(msg::kXmlCannotSetText);
    }
}

Node ExchangeDocument::CreateElement(const std::string& name) {
    const std::string utf8 = Cp1252ToUtf8(name);
    RequireName(utf8, name);
    if (!doc_) doc_ = NewEmptyDocument();
    xmlNode* element = xmlNewDocNode(doc_.get(), nullptr, Xml(utf8), nullptr);
    if (element == nullptr) throw std::bad_alloc();
    KeepDetached(doc_.get(), element);
    return Node(element);
}

void ExchangeDocument::SetAttribute(Node element, const std::string& name, std::string_view value1252) {
    xmlNode* node = Required(element);
    if (node->type != XML_ELEMENT_NODE) throw Error(msg::kXmlCannotSetText);
    const std::string nameUtf8 = Cp1252ToUtf8(name);
    RequireName(nameUtf8, name);
    // Without a namespace: an existing attribute keeps its place, a new one
    // follows those already set. The value is stored as it stands.
    if (xmlSetNsProp(node, nullptr, Xml(nameUtf8), Xml(XmlTextUtf8(value1252))) == nullptr) throw std::bad_alloc();
}

void ExchangeDocument::AppendChild(Node parent, Node child) {
    xmlNode* to = Required(parent);
    xmlNode* node = Required(child);
    if (!CanHoldChildren(to) || !CanBeAppended(node, to) || node->doc != doc_.get() ||
        (to->type == XML_DOCUMENT_NODE && to != AsNode(doc_.get())) || IsAncestorOrSelf(node, to))
        throw Error(msg::kXmlCannotAppend);
    if (to->type == XML_DOCUMENT_NODE && node->type == XML_ELEMENT_NODE) {
        xmlNode* root = xmlDocGetRootElement(doc_.get());
        if (root != nullptr && root != node) throw Error(msg::kXmlSecondRoot);
    }
    xmlUnlinkNode(node);
    LinkAsLastChild(to, node);
    ForgetDetached(node);
}

void ExchangeDocument::RemoveChild(Node parent, Node child) {
    xmlNode* from = Required(parent);
    xmlNode* node = Required(child);
    if (node->parent != from || node->type == XML_ATTRIBUTE_NODE || node->type == XML_NAMESPACE_DECL)
        throw Error(msg::kXmlNotAChild);
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

void ExchangeDocument::Save(const std::filesystem::path& target) const {
    std::error_code error;
    Save(target, error);
    if (error) throw Error(Format(msg::kCannotWrite, PathText(target)));
}

void ExchangeDocument::Save(const std::filesystem::path& target, std::error_code& error) const {
    xmlload::EnsureLibxmlReady();
    XmlDocument empty;
    xmlDoc* doc = doc_.get();
    if (doc == nullptr) {
        empty = NewEmptyDocument();
        doc = empty.get();
    }
    // Serialised whole first, then written by the one way files are replaced.
    std::string text;
    error.clear();
    if (SerialiseDocument(doc, text)) platform::ReplaceContent(target, {text}, error);
    else error = std::make_error_code(std::errc::io_error);
}

void ChildWriter::Indent() {
    const int level = level_ + static_cast<int>(open_.size());
    pending_.append(static_cast<std::size_t>(kIndentSize * std::min(level, kMostIndentLevels)), ' ');
}

void ChildWriter::StartChild(std::string_view name, Attributes attributes) {
    if (!open_.empty() && !open_.back().hasChildren) {
        pending_ += ">\n";
        open_.back().hasChildren = true;
    }
    Indent();
    pending_ += '<';
    pending_ += name;
    for (const auto& [attribute, value] : attributes) {
        pending_ += ' ';
        pending_ += attribute;
        pending_ += "=\"";
        AppendEscapedAttribute(pending_, XmlTextUtf8(value));
        pending_ += '"';
    }
}

void ChildWriter::Open(std::string_view name, Attributes attributes) {
    if (failed_) return;
    StartChild(name, attributes);
    open_.push_back({std::string(name), false});
}

void ChildWriter::Value(std::string_view name, Attributes attributes, std::string_view text1252) {
    if (failed_) return;
    StartChild(name, attributes);
    if (text1252.empty()) {
        pending_ += "/>\n";
    } else {
        pending_ += '>';
        AppendEscapedText(pending_, XmlTextUtf8(text1252));
        pending_ += "</";
        pending_ += name;
        pending_ += ">\n";
    }
    FlushWhenLarge();
}

void ChildWriter::Close() {
    if (failed_ || open_.empty()) return;
    const OpenElement element = std::move(open_.back());
    open_.pop_back();
    if (element.hasChildren) {
        Indent();
        pending_ += "</";
        pending_ += element.name;
        pending_ += ">\n";
    } else {
        pending_ += "/>\n";
    }
    FlushWhenLarge();
}

void ChildWriter::FlushWhenLarge() {
    if (pending_.size() >= kPendingFlush) Flush();
}

bool ChildWriter::Flush() {
    if (!failed_ && !pending_.empty()) failed_ = !sink_(pending_);
    pending_.clear();
    return !failed_;
}

void ExchangeDocument::SaveWithChildren(const std::filesystem::path& target, Node element,
                                        const std::function<void(ChildWriter&)>& writeChildren,
                                        std::error_code& error) const {
    xmlload::EnsureLibxmlReady();
    xmlNode* parent = Required(element);
    if (parent->type != XML_ELEMENT_NODE || parent->children != nullptr || parent->doc != doc_.get())
        throw Error(msg::kXmlCannotAppend);
    xmlDoc* doc = doc_.get();
    const char* encoding = EncodingToWrite(doc);
    const AroundChildren around = SerialiseAround(doc, parent, encoding);
    const std::string_view text = around.text;

    platform::StreamedReplacement file(target);
    EncodedOutput out(encoding, file);
    // The file starts with the first child; an element left without children
    // is written as Save writes it, on one line.
    bool started = false;
    ChildWriter writer(around.level, [&](std::string_view utf8) {
        if (!started) {
            started = true;
            out.Write(text.substr(0, around.beforeEnd));
        }
        return out.Write(utf8);
    });
    writeChildren(writer);
    writer.Flush();
    if (started) out.Write(text.substr(around.afterStart));
    else out.Write(SerialisedUtf8(doc, encoding));
    out.Close(error);
    if (!error) file.Finish(error);
}

}  // namespace vindeleo
