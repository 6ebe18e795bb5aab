#pragma once
// The exchange document over libxml2. Loading drops the white space that only
// separates elements (the indentation of a pretty-printed file) and keeps text
// inside an element as it stands; it replaces internal entities within a bound
// on the text they add, and reads no network, no external entity and no DTD. Texts cross this layer in Windows-1252:
// read text is converted to it ('?' for a character it lacks), written text
// from it ('?' for a control character that XML cannot hold).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <system_error>
#include <unordered_map>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace vindeleo {

// A libxml2 document owned: freed, with the elements made for it and never
// appended, when the owner goes.
struct FreeXmlDocument {
    void operator()(_xmlDoc* doc) const noexcept;
};
using XmlDocument = std::unique_ptr<_xmlDoc, FreeXmlDocument>;

// CannotRead: the file is missing or unreadable, or does not fit in memory.
// EntitiesTooLarge: its entities expand beyond the layer's bound (or into
// themselves). UnreadEntity: it uses an entity that is not read: an external
// one, one declared only outside the file, or a parameter entity.
// UnsupportedEncoding: its declaration names an encoding that this build has
// no converter for. TooManyAttributes: an element holds (or declares)
// over a thousand attributes, which libxml2 would check against each other in
// square time.
enum class LoadStatus {
    Loaded,
    NotWellFormed,
    CannotRead,
    EntitiesTooLarge,
    UnreadEntity,
    UnsupportedEncoding,
    TooManyAttributes,
};

struct LoadResult {
    LoadStatus status = LoadStatus::CannotRead;
    int line = 0;      // where the parser stopped, unless Loaded or CannotRead
    int column = 0;
    std::string detail;    // the parser's own words (UTF-8), for logs and tests
    std::string encoding;  // UnsupportedEncoding: the name the declaration gives
};

// A handle to a node of a document; it does not own the node.
class Node {
public:
    Node() = default;
    explicit Node(_xmlNode* raw) : raw_(raw) {}
    explicit operator bool() const { return raw_ != nullptr; }
    _xmlNode* Raw() const { return raw_; }
    bool operator==(const Node& other) const { return raw_ == other.raw_; }

private:
    _xmlNode* raw_ = nullptr;
};

// The rows of every section of one name, in document order: each row's dato
// values as the document holds them (UTF-8), kept one after another in one
// text rather than as nodes: a large document has tens of thousands of rows.
class SectionRows {
public:
    void AddValue(std::string_view utf8) {
        text_.append(utf8);
        valueEnds_.push_back(text_.size());
    }
    void EndRow() { rowEnds_.push_back(valueEnds_.size()); }
    std::size_t RowCount() const { return rowEnds_.size(); }
    std::size_t ValueCount(std::size_t row) const { return rowEnds_[row] - FirstValue(row); }
    std::string_view ValueUtf8(std::size_t row, std::size_t position) const {
        const std::size_t value = FirstValue(row) + position;
        const std::size_t start = value == 0 ? 0 : valueEnds_[value - 1];
        return std::string_view(text_).substr(start, valueEnds_[value] - start);
    }

private:
    std::size_t FirstValue(std::size_t row) const { return row == 0 ? 0 : rowEnds_[row - 1]; }

    std::string text_;
    std::vector<std::size_t> valueEnds_;  // where each value ends in text_
    std::vector<std::size_t> rowEnds_;    // where each row's values end in valueEnds_
};

// One row of a section: its dato children, by position.
class Row {
public:
    Row(const SectionRows& rows, std::size_t index) : rows_(&rows), index_(index) {}
    std::size_t ValueCount() const { return rows_->ValueCount(index_); }
    // The text of the dato at this 0-based position, untrimmed; empty when the
    // row has no such position.
    std::string Value(std::size_t position) const;
    // The same, passed through AllTrim.
    std::string Trimmed(std::size_t position) const;
    // The characters of the value at this position that Windows-1252 lacks,
    // each once, in the order they first occur: reading the value gives '?'
    // in their place. Empty when the row has no such position.
    std::vector<char32_t> CharactersLost(std::size_t position) const;

private:
    const SectionRows* rows_;
    std::size_t index_;
};

// The children of one element, written as they come in the layout that Save
// gives them: an element with element children opens on a line of its own
// and closes on another, each level indented two blanks further; an element
// with text, or with nothing, stands on one line. Names are ASCII; values
// and texts are in Windows-1252 and written as SetAttribute and SetText keep
// them. Each piece of text is handed to `sink`, a few tens of kilobytes at a
// time; once the sink refuses one (false), nothing more is written.
class ChildWriter {
public:
    using Attributes = std::initializer_list<std::pair<std::string_view, std::string_view>>;
    using Sink = std::function<bool(std::string_view utf8)>;

    ChildWriter(int level, Sink sink) : level_(level), sink_(std::move(sink)) {}
    // An element that Close ends; what comes between is its content.
    void Open(std::string_view name, Attributes attributes);
    // An element whose content is the text (none when the text is empty).
    void Value(std::string_view name, Attributes attributes, std::string_view text1252);
    void Close();
    // Hands what is pending to the sink; false when the sink refused a piece.
    bool Flush();

private:
    struct OpenElement {
        std::string name;
        bool hasChildren = false;
    };
    void StartChild(std::string_view name, Attributes attributes);
    void Indent();
    void FlushWhenLarge();

    int level_;  // of the children being written now
    Sink sink_;
    std::vector<OpenElement> open_;
    std::string pending_;  // UTF-8, not yet handed over
    bool failed_ = false;
};

class ExchangeDocument {
public:
    ExchangeDocument();  // an empty document
    ExchangeDocument(ExchangeDocument&& other) noexcept = default;
    ExchangeDocument& operator=(ExchangeDocument&& other) noexcept = default;
    ExchangeDocument(const ExchangeDocument&) = delete;
    ExchangeDocument& operator=(const ExchangeDocument&) = delete;

    // What a load keeps of the document besides the rows of its sections.
    // Outline: the prolog, the root, and the first data block with its first
    // element child whole (and what precedes that child), which is what the
    // export and the check of a document's kind read; the rest of the tree
    // goes as it is read, so that memory holds the rows and not a tree of the
    // whole document. WholeTree: every node.
    enum class Keep { Outline, WholeTree };

    // Reads the file once, front to back. On any status but Loaded the
    // document is empty.
    LoadResult Load(const std::filesystem::path& file, Keep keep = Keep::WholeTree);

    // The rows of every section named exactly `section`, in document order:
    // the nodes of /SERVICIO/BLOQUE_DATOS/grupo_datos[@seq="section"]/grupo_datos
    // as the load found them. A row keeps what the document holds; it is valid
    // while the document is.
    std::vector<Row> Rows(std::string_view section) const;

    // Node operations, as the export and the template chooser need them.
    Node DocumentNode() const;     // the document itself, parent of the root
    Node DocumentElement() const;  // the root element, or none
    std::vector<Node> SelectNodes(Node context, const std::string& xpath) const;
    Node SelectSingleNode(Node context, const std::string& xpath) const;
    static Node FirstChild(Node node);  // of any kind
    // Element: the concatenated text of its descendants; other nodes: their text.
    static std::string Text(Node node);
    static void SetText(Node element, std::string_view text1252);
    Node CreateElement(const std::string& name);
    // Adds the attribute after those already set, or replaces its value.
    static void SetAttribute(Node element, const std::string& name, std::string_view value1252);
    void AppendChild(Node parent, Node child);  // parent may be DocumentNode()
    static void RemoveChild(Node parent, Node child);  // the child is freed

    // Writes the whole document in the encoding that its XML declaration names
    // (UTF-8 when none), a character that encoding lacks as a character
    // reference, to a temporary file beside target that is then renamed over it.
    void Save(const std::filesystem::path& target) const;
    // The same, telling a file that cannot be written by `error` instead.
    void Save(const std::filesystem::path& target, std::error_code& error) const;
    // The same, with the children of `element` (which has none in the
    // document) written by `writeChildren` as they come, so that they are
    // never held whole: the bytes are those that Save would write with those
    // children appended. What writeChildren throws leaves the target as it was.
    void SaveWithChildren(const std::filesystem::path& target, Node element,
                          const std::function<void(ChildWriter&)>& writeChildren, std::error_code& error) const;

private:
    XmlDocument doc_;
    std::unordered_map<std::string, SectionRows> sections_;  // by seq, in UTF-8
};

}  // namespace vindeleo
