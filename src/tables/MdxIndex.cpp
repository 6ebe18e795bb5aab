/*
 * Writes and reads dBase IV style .MDX production index files whose tags hold numeric keys.
 * NumericKey turns decimal text or stored bytes into a normalised form and back: a sign, an
 * exponent and the significant digits, with no leading or trailing zeros. Compare orders keys in
 * that form. BuildIndexFile sorts each tag's entries and writes a header block for the tag. It
 * then writes the leaves and builds inner levels upward until one root is left, and it fills the
 * file header and tag table last. IndexFile checks the header and tag table when it is built, and
 * Entries walks one tag's tree back into the sorted list of keys and records.
 */
#include "tables/MdxIndex.h"

#include <algorithm>
#include <cstring>

#include "tables/Bytes.h"
#include "text/Messages.h"
#include "text/Error.h"
#include "text/Format.h"

namespace vindeleo::mdx {

namespace tmsg = tables::msg;
using namespace bytes;

namespace {

// The file is addressed in 512-byte pages, but every node takes a whole block of two pages, so
// each page number written below is the first page of a 1024-byte block.
constexpr int kPageLength = 512;
constexpr int kPagesPerBlock = 2;
constexpr int kBlockLength = kPageLength * kPagesPerBlock;
constexpr int kHeaderPages = 4;  // file header and tag table
// The tag table starts 32 bytes into the second header page, and each tag takes one 32-byte entry
// there.
constexpr int kTagTableAt = 544;
constexpr int kTagTableEntries = 48;
constexpr int kTagEntryLength = 32;
constexpr int kNodeHeaderLength = 8;
// A node entry is a four-byte record number (in a leaf) or child page (in an inner node), followed
// by the packed key.
constexpr int kNumericEntryLength = 4 + kNumericKeyLength;
// Room is left after the last entry for the four bytes that end it.
constexpr int kMaxKeysPerNode = (kBlockLength - 12) / kNumericEntryLength;
// An inner node with n keys points to n + 1 children; the page of the last child sits in the four
// bytes after its last entry.
constexpr int kMaxChildrenPerNode = kMaxKeysPerNode + 1;
constexpr int kMaxDigits = 20;     // ten bytes of packed digits
// The stored exponent byte is the key's exponent plus this bias, so only exponents from -52 to 203
// fit.
constexpr int kExponentBias = 52;  // 0x34: the exponent byte of zero
constexpr int kMaxDepth = 32;
constexpr int kMaxBlockPages = 64;

// Tag header bytes.
constexpr int kTagExpressionAt = 24;
constexpr int kTagExpressionLength = 220;
constexpr int kTagFilteredAt = 245;
constexpr int kTagHasKeysAt = 246;
constexpr int kTagFirstLeafAt = 248;
constexpr int kTagLastLeafAt = 252;
constexpr int kTagDateAt = 257;
constexpr int kTagPlainFieldAt = 480;

// Key format bits of a tag.
constexpr unsigned char kKeyFormatBase = 0x10;
constexpr unsigned char kKeyFormatDescending = 0x08;
constexpr unsigned char kKeyFormatUnique = 0x40;

// The sizes of count items split as evenly as possible over the fewest groups
// of at most max items; one empty group when there is nothing.
std::vector<std::size_t> EvenGroups(std::size_t count, std::size_t max) {
    // There is at least one group, so an empty tag still gets one empty leaf. For 101 items at
    // most 30 each there are 4 groups of 25, and the remainder of 1 goes to the first, which gives
    // 26, 25, 25, 25.
    const std::size_t groups = std::max<std::size_t>(1, (count + max - 1) / max);
    std::vector<std::size_t> sizes(groups, count / groups);
    for (std::size_t i = 0; i < count % groups; ++i) ++sizes[i];
    return sizes;
}

// A node of a tree being built: its page and the last key under it.
struct BuiltNode {
    std::uint32_t page;
    std::string lastKey;
};

class FileWriter {
public:
    // The first four pages stay zeroed until BuildIndexFile fills the file header and tag table
    // after every tree, so the first block starts at page 4.
    FileWriter() : bytes_(kHeaderPages * kPageLength, '\0') {}

    // Appends an empty block; returns its first page.
    std::uint32_t NewBlock() {
        // The zero fill matters: unset fields, name padding and the word after a leaf's last entry
        // stay zero, and Entries relies on that zero to tell a leaf from an inner node.
        const auto page = static_cast<std::uint32_t>(bytes_.size() / kPageLength);
        bytes_.append(kBlockLength, '\0');
        return page;
    }
    char* At(std::uint32_t page) { return bytes_.data() + static_cast<std::size_t>(page) * kPageLength; }
    std::uint32_t Pages() const { return static_cast<std::uint32_t>(bytes_.size() / kPageLength); }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// The leaves of a tag's tree, the entries in order spread evenly over them.
std::vector<BuiltNode> WriteLeaves(FileWriter& file, const std::vector<TagEntry>& entries) {
    std::vector<BuiltNode> nodes;
    std::size_t next = 0;
    std::uint32_t previous = 0;
    for (const std::size_t size : EvenGroups(entries.size(), kMaxKeysPerNode)) {
        const std::uint32_t page = file.NewBlock();
        char* node = file.At(page);
        PutLittleEndian32(node, static_cast<std::uint32_t>(size));
        // The second header word links each node to the node written before it on the same level;
        // the first node gets 0.
        PutLittleEndian32(node + 4, previous);
        std::string key;
        for (std::size_t i = 0; i < size; ++i, ++next) {
            char* entry = node + kNodeHeaderLength + i * kNumericEntryLength;
            PutLittleEndian32(entry, entries[next].record);
            // When the loop ends, key holds the leaf's last key, which the level above uses as
            // this leaf's separator.
            key = entries[next].key.Bytes();
            std::memcpy(entry + 4, key.data(), kNumericKeyLength);
        }
        nodes.push_back({page, key});
        previous = page;
    }
    return nodes;
}

// The level of inner nodes above the given nodes, spread evenly likewise.
std::vector<BuiltNode> WriteInnerLevel(FileWriter& file, const std::vector<BuiltNode>& children) {
    std::vector<BuiltNode> nodes;
    std::size_t next = 0;
    std::uint32_t previous = 0;
    for (const std::size_t size : EvenGroups(children.size(), kMaxChildrenPerNode)) {
        const std::uint32_t page = file.NewBlock();
        char* node = file.At(page);
        // A node with `size` children stores size - 1 entries, each a child page and the last key
        // under that child. The last child's page follows without a key. With 3 children there are
        // 2 entries, and the third page sits at offset 8 + 2 × entry length.
        const std::size_t keys = size - 1;  // the last child goes without a key
        PutLittleEndian32(node, static_cast<std::uint32_t>(keys));
        PutLittleEndian32(node + 4, previous);
        for (std::size_t i = 0; i < keys; ++i) {
            char* entry = node + kNodeHeaderLength + i * kNumericEntryLength;
            PutLittleEndian32(entry, children[next + i].page);
            std::memcpy(entry + 4, children[next + i].lastKey.data(), kNumericKeyLength);
        }
        PutLittleEndian32(node + kNodeHeaderLength + keys * kNumericEntryLength, children[next + keys].page);
        // The node's own separator is its last child's last key, which is the greatest key in its
        // subtree.
        nodes.push_back({page, children[next + keys].lastKey});
        next += size;
        previous = page;
    }
    return nodes;
}

void WriteTagHeader(char* header, const TagSource& tag, std::uint32_t root, std::uint32_t treePages,
                    std::uint32_t firstLeaf, std::uint32_t lastLeaf, const std::tm& updated) {
    PutLittleEndian32(header, root);
    // This counts two pages per node, leaves and inner nodes alike, and leaves out the tag header
    // block.
    PutLittleEndian32(header + 4, treePages);
    header[8] = static_cast<char>(kKeyFormatBase);  // ascending, duplicates allowed
    header[9] = 'N';
    header[11] = 0x1B;
    PutLittleEndian16(header + 12, kNumericKeyLength);
    PutLittleEndian16(header + 14, kMaxKeysPerNode);
    PutLittleEndian16(header + 16, 0);  // no secondary key type
    PutLittleEndian16(header + 18, kNumericEntryLength);
    header[20] = 1;  // serial number of the tag's content
    header[23] = 0;  // not unique
    // At most 219 bytes are copied, so the zeroed block always keeps a terminating zero, which
    // IndexFile finds when it reads the tag back.
    std::memcpy(header + kTagExpressionAt, tag.expression.data(),
                std::min<std::size_t>(tag.expression.size(), kTagExpressionLength - 1));
    header[kTagFilteredAt] = 0;
    header[kTagHasKeysAt] = tag.entries.empty() ? 0 : 1;
    PutLittleEndian32(header + kTagFirstLeafAt, firstLeaf);
    PutLittleEndian32(header + kTagLastLeafAt, lastLeaf);
    PutDate(header + kTagDateAt, updated);
    header[kTagPlainFieldAt] = 1;  // the expression is one field
}

// The tag table keeps the tags in a binary tree by name: each entry's left
// and right child and parent, as tag numbers from 1 (0 for none).
void WriteTagTree(char* table, const std::vector<TagSource>& tags) {
    std::vector<int> left(tags.size()), right(tags.size()), parent(tags.size());
    // Tag number 1 is the root. Each later tag descends by name, going left when its name is
    // smaller and right when it is equal or greater, until it reaches an empty slot. For names B,
    // A, C, B gets left 2 and right 3, and A and C both get parent 1.
    for (std::size_t i = 1; i < tags.size(); ++i) {
        std::size_t at = 0;
        for (;;) {
            int& child = tags[i].name < tags[at].name ? left[at] : right[at];
            if (child == 0) {
                child = static_cast<int>(i) + 1;
                parent[i] = static_cast<int>(at) + 1;
                break;
            }
            at = static_cast<std::size_t>(child - 1);
        }
    }
    for (std::size_t i = 0; i < tags.size(); ++i) {
        char* entry = table + i * kTagEntryLength;
        // Each link is stored as a single byte, at offsets 16 to 18 of the tag's entry.
        entry[16] = static_cast<char>(left[i]);
        entry[17] = static_cast<char>(right[i]);
        entry[18] = static_cast<char>(parent[i]);
    }
}

}  // namespace

// --- numeric keys ----------------------------------------------------------

NumericKey NumericKey::FromText(std::string_view text) {
    // Blanks and one leading sign are allowed. Any other character, or text without digits, gives
    // the default key, which reads as zero.
    text = TrimBlanks(text);
    NumericKey key;
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if ((whole.empty() && fraction.empty()) || !AllDigits(whole) || !AllDigits(fraction)) return key;

    std::string digits(whole);
    digits += fraction;
    // The exponent starts as the count of digits before the point, so the value is 0.digits ×
    // 10^exponent, and dropping leading zeros lowers it. For "-012.50" the digits are "01250" with
    // exponent 3. Dropping the leading zero gives "1250" with exponent 2, and dropping the
    // trailing zero gives "125": -12.5.
    int exponent = static_cast<int>(whole.size());
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) return key;  // zero, whatever its sign
    digits.erase(0, firstNonZero);
    exponent -= static_cast<int>(firstNonZero);
    // Digits past the twentieth are cut off, not rounded.
    if (digits.size() > static_cast<std::size_t>(kMaxDigits)) digits.resize(kMaxDigits);
    digits.erase(digits.find_last_not_of('0') + 1);
    key.negative_ = negative;
    key.exponent_ = exponent;
    key.digits_ = std::move(digits);
    return key;
}

std::optional<NumericKey> NumericKey::FromBytes(std::string_view bytes) {
    if (bytes.size() != static_cast<std::size_t>(kNumericKeyLength)) return std::nullopt;
    const auto* b = Unsigned(bytes.data());
    // Byte 1 holds the sign in bit 7 and the digit count in bits 2 to 6. The digits follow two per
    // byte, high nibble first, and a count over 20 or a nibble over 9 makes the key unreadable.
    const int count = (b[1] >> 2) & 0x1F;
    if (count > kMaxDigits) return std::nullopt;
    std::string digits;
    for (int i = 0; i < count; ++i) {
        const unsigned char pair = b[2 + i / 2];
        const int digit = i % 2 == 0 ? pair >> 4 : pair & 0x0F;
        if (digit > 9) return std::nullopt;
        digits += static_cast<char>('0' + digit);
    }
    NumericKey key;
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) return key;
    key.negative_ = (b[1] & 0x80) != 0;
    // The stored exponent belongs to the first stored digit, so leading zeros lower it. Trailing
    // zeros, such as those Bytes counts for 1200, are dropped, and all-zero digits read as an
    // unsigned zero.
    key.exponent_ = b[0] - kExponentBias - static_cast<int>(firstNonZero);
    digits.erase(0, firstNonZero);
    digits.erase(digits.find_last_not_of('0') + 1);
    key.digits_ = std::move(digits);
    return key;
}

std::string NumericKey::Bytes() const {
    std::string bytes(kNumericKeyLength, '\0');
    if (digits_.empty()) {
        bytes[0] = static_cast<char>(kExponentBias);
        bytes[1] = 0x01;
        return bytes;
    }
    if (exponent_ + kExponentBias < 0 || exponent_ + kExponentBias > 255)
        throw Error(Format(tmsg::kKeyOutOfRange, Text()));
    // The zeros of the whole part count as digits; those of a fraction do not.
    const int count = std::min(kMaxDigits, std::max(static_cast<int>(digits_.size()), exponent_));
    bytes[0] = static_cast<char>(exponent_ + kExponentBias);
    bytes[1] = static_cast<char>((negative_ ? 0x80 : 0) | (count << 2) | 0x01);
    for (std::size_t i = 0; i < digits_.size(); ++i) {
        const int digit = digits_[i] - '0';
        // Digits at even positions go into the high nibble. Whole-part zeros counted beyond
        // digits_ stay zero nibbles in the zeroed bytes.
        bytes[2 + i / 2] = static_cast<char>(bytes[2 + i / 2] | (i % 2 == 0 ? digit << 4 : digit));
    }
    return bytes;
}

std::string NumericKey::Text() const {
    // An exponent at or below zero puts zeros after the point ("5" with -2 gives 0.005). One at or
    // past the digit count pads with zeros ("12" with 4 gives 1200); otherwise the point falls
    // inside the digits.
    if (digits_.empty()) return "0";
    std::string text = negative_ ? "-" : "";
    if (exponent_ <= 0) {
        text += "0." + std::string(static_cast<std::size_t>(-exponent_), '0') + digits_;
    } else if (static_cast<std::size_t>(exponent_) >= digits_.size()) {
        text += digits_ + std::string(exponent_ - digits_.size(), '0');
    } else {
        text += digits_.substr(0, exponent_) + "." + digits_.substr(exponent_);
    }
    return text;
}

int Compare(const NumericKey& a, const NumericKey& b) {
    // Zero has no digits, so it sorts between negatives and positives whatever its stored sign.
    auto sign = [](const NumericKey& k) { return k.digits_.empty() ? 0 : k.negative_ ? -1 : 1; };
    const int signA = sign(a), signB = sign(b);
    if (signA != signB) return signA < signB ? -1 : 1;
    if (signA == 0) return 0;
    // Normalised digits have no leading zero, so the larger exponent means the larger magnitude.
    // Equal exponents compare digits as text, which puts "12" (0.12) before "125" (0.125).
    // Multiplying by the sign reverses the order for negatives.
    int magnitude = 0;
    if (a.exponent_ != b.exponent_)
        magnitude = a.exponent_ < b.exponent_ ? -1 : 1;
    else
        magnitude = a.digits_.compare(b.digits_) < 0 ? -1 : a.digits_ == b.digits_ ? 0 : 1;
    return signA * magnitude;
}

// --- writing ----------------------------------------------------------------

std::string BuildIndexFile(const std::string& tableName, std::vector<TagSource> tags, const std::tm& created,
                           const std::tm& updated) {
    FileWriter file;
    std::vector<std::uint32_t> headerPages;
    for (auto& tag : tags) {
        // Entries are ordered by key and then by record, and the leaves are written in this order,
        // which Entries checks. tags is a copy, so the caller's entries stay as they were.
        std::sort(tag.entries.begin(), tag.entries.end(), [](const TagEntry& a, const TagEntry& b) {
            const int order = Compare(a.key, b.key);
            return order != 0 ? order < 0 : a.record < b.record;
        });
        // The header block is taken before the tree, so it lies just ahead of the tag's leaves.
        const std::uint32_t headerPage = file.NewBlock();
        headerPages.push_back(headerPage);
        const std::vector<BuiltNode> leaves = WriteLeaves(file, tag.entries);
        std::size_t nodes = leaves.size();
        std::vector<BuiltNode> level = leaves;
        // When everything fits in one leaf, including an empty tag, no inner level is built and
        // that leaf is the root.
        while (level.size() > 1) {
            level = WriteInnerLevel(file, level);
            nodes += level.size();
        }
        WriteTagHeader(file.At(headerPage), tag, level.front().page, static_cast<std::uint32_t>(nodes * kPagesPerBlock),
                       leaves.front().page, leaves.back().page, updated);
    }

    char* header = file.At(0);
    header[0] = 2;  // dBase IV
    PutDate(header + 1, created);
    // At most 16 bytes of the name are copied, and the zeroed page pads a shorter name.
    std::memcpy(header + 4, tableName.data(), std::min<std::size_t>(tableName.size(), 16));
    PutLittleEndian16(header + 20, kPagesPerBlock);
    PutLittleEndian16(header + 22, kBlockLength);
    header[24] = 1;  // production index
    header[25] = kTagTableEntries;
    header[26] = kTagEntryLength;
    PutLittleEndian16(header + 28, static_cast<int>(tags.size()));
    header[30] = static_cast<char>(tags.size() + 1);  // the next tag's number
    header[31] = 0x1B;
    // This is the page count of the whole file, header pages included, taken after every tree has
    // been written.
    PutLittleEndian32(header + 32, file.Pages());
    PutLittleEndian32(header + 36, 0);  // no free page
    PutLittleEndian32(header + 40, 0);
    PutDate(header + 44, updated);
    header[529] = 1;  // as dBase leaves it before the tag table

    char* table = header + kTagTableAt;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        char* entry = table + i * kTagEntryLength;
        PutLittleEndian32(entry, headerPages[i]);
        std::memcpy(entry + 4, tags[i].name.data(), std::min(tags[i].name.size(), kMaxTagNameLength));
        entry[15] = static_cast<char>(kKeyFormatBase);
        entry[19] = 0x02;
        entry[20] = 'N';
    }
    WriteTagTree(table, tags);
    return file.Take();
}

// --- reading ----------------------------------------------------------------

IndexFile::IndexFile(std::string bytes, std::string fileText) : bytes_(std::move(bytes)), fileText_(std::move(fileText)) {
    // The file must reach the tag table before any header field is read.
    if (bytes_.size() < static_cast<std::size_t>(kTagTableAt)) RaiseDamaged(tmsg::kHeaderCut);
    const char* header = bytes_.data();
    const int pagesPerBlock = LittleEndian16(header + 20);
    // The block length comes from the file, from 1 to 64 pages, and the stated byte length must
    // agree with it. Block and Entries use this length from here on.
    if (pagesPerBlock < 1 || pagesPerBlock > kMaxBlockPages || LittleEndian16(header + 22) != pagesPerBlock * kPageLength)
        RaiseDamaged(tmsg::kIndexBadBlockSize);
    blockLength_ = pagesPerBlock * kPageLength;
    // The year byte goes into tm_year unchanged, and a stored month of 0 is clamped to January.
    created_.tm_year = static_cast<unsigned char>(header[1]);
    created_.tm_mon = std::max(0, static_cast<unsigned char>(header[2]) - 1);
    created_.tm_mday = static_cast<unsigned char>(header[3]);

    const int entryLength = static_cast<unsigned char>(header[26]);
    const int used = LittleEndian16(header + 28);
    // Entries shorter than 21 bytes, more than 48 tags, or a table running past the end of the
    // file mean a damaged header.
    if (entryLength < 21 || used > kTagTableEntries) RaiseDamaged(tmsg::kHeaderCut);
    if (bytes_.size() < static_cast<std::size_t>(kTagTableAt + used * entryLength)) RaiseDamaged(tmsg::kHeaderCut);
    for (int i = 0; i < used; ++i) {
        const char* entry = header + kTagTableAt + i * entryLength;
        const std::uint32_t headerPage = LittleEndian32(entry);
        const std::string_view tagHeader = Block(headerPage);
        // A header page among the file header pages or past the end gives an empty block, so the
        // tag, numbered from 1, is reported.
        if (tagHeader.empty()) RaiseDamaged(Format(tmsg::kIndexBadTag, i + 1));
        Tag tag;
        const std::string_view name(entry + 4, 11);
        // The name has at most 11 bytes; it is cut at the first zero byte and trimmed, and the
        // expression is read the same way.
        tag.name = std::string(TrimBlanks(name.substr(0, name.find('\0'))));
        const std::string_view expression(tagHeader.data() + kTagExpressionAt, kTagExpressionLength);
        tag.expression = std::string(TrimBlanks(expression.substr(0, expression.find('\0'))));
        tag.rootPage = LittleEndian32(tagHeader.data());
        const auto format = static_cast<unsigned char>(tagHeader[8]);
        tag.keyType = tagHeader[9];
        tag.descending = (format & kKeyFormatDescending) != 0;
        tag.unique = (format & kKeyFormatUnique) != 0 || tagHeader[23] != 0;
        tag.filtered = tagHeader[kTagFilteredAt] != 0;
        tag.keyLength = LittleEndian16(tagHeader.data() + 12);
        tag.entryLength = LittleEndian16(tagHeader.data() + 18);
        // These bounds keep the record pointer and at least one entry inside a block, so every
        // offset computed from them stays in range.
        if (tag.keyLength < 1 || tag.entryLength < tag.keyLength + 4 ||
            kNodeHeaderLength + tag.entryLength > blockLength_)
            RaiseDamaged(Format(tmsg::kIndexBadTag, i + 1));
        tags_.push_back(std::move(tag));
    }
}

std::string_view IndexFile::Block(std::uint32_t page) const {
    const std::uint64_t at = static_cast<std::uint64_t>(page) * kPageLength;
    // The 64-bit product cannot wrap. A header page or a block past the end gives an empty view,
    // which callers treat as damage.
    if (page < kHeaderPages || at + blockLength_ > bytes_.size()) return {};
    return std::string_view(bytes_).substr(static_cast<std::size_t>(at), blockLength_);
}

void IndexFile::RaiseDamaged(const std::string& detail) const {
    throw Error(Format(tmsg::kIndexDamaged, fileText_, detail));
}

std::vector<TagEntry> IndexFile::Entries(const Tag& tag) const {
    const std::string badTree = Format(tmsg::kIndexBadTree, tag.name);
    // Only numeric tags with the key length that this code packs can be walked.
    if (tag.keyType != 'N' || tag.keyLength != kNumericKeyLength) RaiseDamaged(badTree);
    std::vector<TagEntry> entries;
    // There is one flag per page; Block has already bounded the page before it is used as an
    // index, so a page reached twice is caught.
    std::vector<bool> visited(bytes_.size() / kPageLength + 1);
    int leafDepth = -1;
    // Depth-first, children in order: each node's page and depth.
    std::vector<std::pair<std::uint32_t, int>> pending = {{tag.rootPage, 0}};
    while (!pending.empty()) {
        const auto [page, depth] = pending.back();
        pending.pop_back();
        const std::string_view node = Block(page);
        if (node.empty() || visited[page] || depth > kMaxDepth) RaiseDamaged(badTree);
        visited[page] = true;
        const std::uint64_t count = LittleEndian32(node.data());
        // count is 64-bit, so a huge stored count cannot wrap the end offset.
        const std::uint64_t end = kNodeHeaderLength + count * tag.entryLength;
        if (end > static_cast<std::uint64_t>(blockLength_)) RaiseDamaged(badTree);
        // A nonzero word right after the last entry is an inner node's trailing child page. A leaf
        // leaves it zero, and a leaf filled to the end of the block has no room for it.
        const bool inner = end + 4 <= static_cast<std::uint64_t>(blockLength_) && LittleEndian32(node.data() + end) != 0;
        if (inner) {
            // Children pushed last first, so that the first is walked first.
            for (std::uint64_t i = count + 1; i-- > 0;)
                pending.emplace_back(LittleEndian32(node.data() + kNodeHeaderLength + i * tag.entryLength), depth + 1);
            continue;
        }
        // Every non-empty leaf must sit at the same depth. Empty leaves, such as the root of an
        // empty tag, are exempt.
        if (leafDepth != -1 && leafDepth != depth && count > 0) RaiseDamaged(badTree);
        if (count > 0) leafDepth = depth;
        for (std::uint64_t i = 0; i < count; ++i) {
            const char* entry = node.data() + kNodeHeaderLength + i * tag.entryLength;
            const auto key = NumericKey::FromBytes(std::string_view(entry + 4, kNumericKeyLength));
            if (!key) RaiseDamaged(Format(tmsg::kIndexBadKey, tag.name));
            // Keys must never decrease in walk order; the record order of equal keys is not
            // checked.
            if (!entries.empty() && Compare(*key, entries.back().key) < 0)
                RaiseDamaged(Format(tmsg::kIndexOutOfOrder, tag.name));
            entries.push_back({*key, LittleEndian32(entry)});
        }
    }
    return entries;
}

}  // namespace vindeleo::mdx
