/*
 * Gathers what the check's import steps tell it and turns it into report lines. The steps pass
 * each row through TakesRow, which records skipped rows and, for rows taken, missing positions and
 * values that lost characters. Those records are keyed by a section index, given out in the order
 * sections are first told, plus the row number, so the ordered maps list them section by section
 * and row by row. The other calls only append or store what they are given, except CodeGiven,
 * which keeps a code only when the stored form differs from its origin. Lines then builds every
 * part in a fixed order, each after a blank line.
 */
#include "import/ImportReport.h"

#include <algorithm>
#include <cstdio>

#include "document/ExchangeDocument.h"
#include "import/StepRows.h"
#include "tables/Layouts.h"
#include "text/Format.h"
#include "text/Messages.h"
#include "text/TextHelpers.h"

namespace vindeleo {

namespace {

// How each kind of code is named, and the field that stores it.
struct KindInfo {
    // The heading word the report uses for codes of this kind.
    const char* label;
    // A function rather than a layout, so the table's layout is fetched only when a code's kept
    // form is worked out.
    const TableLayout& (*layout)();
    const char* field;
};

// The table is indexed by the kind's number, so its entries must stay in CodeKind's order:
// Subject, Activity, Teacher, Room, Group. Subjects and activities share ASIGNOMT's COD field.
const KindInfo& InfoOf(CodeKind kind) {
    static const KindInfo kinds[] = {
        {msg::kCheckSubject, layouts::Asignomt, "COD"},  {msg::kCheckActivity, layouts::Asignomt, "COD"},
        {msg::kCheckTeacher, layouts::Proft, "ABREV"},   {msg::kCheckRoom, layouts::Aulat, "ABREV"},
        {msg::kCheckGroup, layouts::Grupost, "ABREV"},
    };
    // The enum's underlying value is the index into kinds.
    return kinds[static_cast<int>(kind)];
}

// The characters that the code field keeps of a code.
std::string KeptByField(const KindInfo& info, const std::string& code) {
    // Looks the code field up by name in the kind's layout and cuts the code with Left to that
    // field's width. With a width of 10, a 12-character code keeps 10 characters.
    for (const FieldDef& field : info.layout().fields)
        if (field.name == info.field) return Left(code, field.width);
    // A layout without the named field leaves the code whole.
    return code;
}

// Turns the reason a subject got no assignment into its report text.
const char* ReasonText(NoAssignment reason) {
    switch (reason) {
        case NoAssignment::TooFewValues: return msg::kCheckTooFewValues;
        case NoAssignment::BlankName: return msg::kCheckBlankName;
        case NoAssignment::NoSubjectCode: return msg::kCheckNoSubjectCode;
        case NoAssignment::CourseKeyNotANumber: return msg::kCheckCourseKeyNotANumber;
        case NoAssignment::CourseWithoutGroups: return msg::kCheckCourseWithoutGroups;
    }
    // Reached only for a value that none of the cases above names.
    return "";
}

// The lines of a part stand under its heading; a table's notes under its line.
const std::string kItem = "  ";
// Notes sit one level deeper than items, under the table or heading line they belong to.
const std::string kNote = "    ";

// Text already at or beyond the width comes back whole, never cut, so a long value shifts the
// columns of its own line only.
std::string PadRight(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
// Same rule as PadRight, with the spaces put in front so that numbers line up on the right.
std::string PadLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A known count is printed even when it is 0. Without a count, an empty fault means the table does
// not exist, and any fault means it could not be read.
std::string CountText(const TableState& state) {
    if (state.records) return std::to_string(*state.records);
    return state.fault.empty() ? msg::kCheckNoTable : msg::kCheckUnreadable;
}

// "U+0159, U+20AD": the characters as their Unicode numbers, since the
// report's own text is Windows-1252 too.
std::string CodePoints(const std::vector<char32_t>& characters) {
    std::string text;
    for (const char32_t character : characters) {
        // The buffer holds "U+", up to eight hex digits and the terminator. %04X pads to at least
        // four digits, so 0x159 gives "U+0159" and 0x1F600 gives "U+1F600".
        char number[16];
        std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(character));
        if (!text.empty()) text += ", ";
        text += number;
    }
    return text;
}

// The names of a list that the report shows: a school's whole staff would
// bury the rest of the report.
constexpr std::size_t kNamesShown = 50;

// A list of names under its heading, the first kNamesShown of them, then
// how many more there are.
void AddNames(std::vector<std::string>& lines, const std::string& heading, const std::vector<std::string>& names) {
    // An empty list adds nothing, not even its heading.
    if (names.empty()) return;
    lines.push_back(kItem + heading);
    // With 70 names, 50 are listed and then one line tells of the other 20.
    const std::size_t shown = std::min(names.size(), kNamesShown);
    for (std::size_t i = 0; i < shown; ++i) lines.push_back(kNote + names[i]);
    if (names.size() > shown) lines.push_back(kNote + Format(msg::kCheckMoreNames, names.size() - shown));
}

// Joins the missing positions, counted from 0, as "2, 3".
std::string Positions(const std::vector<std::size_t>& positions) {
    std::string text;
    for (const std::size_t position : positions) {
        if (!text.empty()) text += ", ";
        text += std::to_string(position);
    }
    return text;
}

}  // namespace

// The two-value test is the whole rule for taking a row, and its result is returned whether or not
// there is a report. With a report, each row is told once as either read or skipped.
bool TakesRow(ImportReport* report, std::string_view section, std::size_t rowNumber, const Row& row,
              std::span<const RowPosition> positions) {
    const bool taken = row.ValueCount() >= 2;
    if (report && taken) report->RowRead(section, rowNumber, row, positions);
    if (report && !taken) report->RowSkipped(section, rowNumber, row);
    return taken;
}

// A section seen for the first time gets the next free index, and sections_ keeps its name at that
// index. This makes section order in the report the order in which steps first told them.
std::size_t ImportReport::SectionIndex(std::string_view section) {
    const auto [it, added] = sectionIndex_.try_emplace(std::string(section), sections_.size());
    if (added) sections_.emplace_back(section);
    return it->second;
}

void ImportReport::RowSkipped(std::string_view section, std::size_t rowNumber, const Row& row) {
    // operator[] creates the entry or reuses one from an earlier step. A skipped row is printed as
    // skipped whatever else its entry holds.
    ShortRow& shortRow = shortRows_[{SectionIndex(section), rowNumber}];
    shortRow.values = row.ValueCount();
    shortRow.skipped = true;
}

void ImportReport::RowRead(std::string_view section, std::size_t rowNumber, const Row& row,
                           std::span<const RowPosition> positions) {
    for (const RowPosition read : positions) {
        const std::size_t position = read.index;
        // A position beyond the row's values is inserted in ascending order and without
        // duplicates. If two steps read position 2 of a two-value row, it is listed once.
        if (position >= row.ValueCount()) {
            ShortRow& shortRow = shortRows_[{SectionIndex(section), rowNumber}];
            shortRow.values = row.ValueCount();
            auto& missing = shortRow.missing;
            const auto place = std::lower_bound(missing.begin(), missing.end(), position);
            if (place == missing.end() || *place != position) missing.insert(place, position);
            continue;
        }
        std::vector<char32_t> lost = row.CharactersLost(position);
        if (lost.empty()) continue;
        // try_emplace keeps what the first step told about a value, so a value read by several
        // steps appears once.
        lostValues_.try_emplace({{SectionIndex(section), rowNumber}, position},
                                LostValue{row.Value(position), std::move(lost)});
    }
}

void ImportReport::CodeGiven(CodeKind kind, const std::string& name, const std::string& origin,
                             const std::string& code) {
    // The comparison is with the origin, not the code the step made. An empty origin, as for a
    // room with no key, is reported whenever the kept code is not empty.
    std::string kept = KeptByField(InfoOf(kind), code);
    if (kept != origin) codes_.push_back(Code{kind, name, origin, std::move(kept)});
}

void ImportReport::SubjectWithoutAssignment(std::size_t rowNumber, const std::string& name,
                                            const std::string& courseKey, NoAssignment reason) {
    subjects_.push_back(Subject{rowNumber, name, courseKey, reason});
}

void ImportReport::CourseWithoutLevel(const std::string& key, const std::string& name, bool listed) {
    courses_.push_back(Course{key, name, listed});
}

void ImportReport::TemplateTaken(const std::string& code, std::vector<TemplateRow> templates) {
    // A later call replaces the template told earlier.
    template_.emplace(code, std::move(templates));
}

void ImportReport::TableCounts(const std::string& table, const TableState& now, const TableState& after,
                               bool removed) {
    tables_.push_back(CountedTable{table, now, after, removed});
}

void ImportReport::NamedChangesFound(std::vector<NamedChanges> changes) { namedChanges_ = std::move(changes); }

// The template part appears only when TemplateTaken was called. Every other part appears even when
// empty, with its "none" line.
std::vector<std::string> ImportReport::Lines(const std::string& document, const std::string& workingDirectory) const {
    std::vector<std::string> lines;
    lines.push_back(Format(msg::kCheckHeading, document));
    // Each part after a blank line.
    lines.emplace_back();
    AddTableLines(lines, workingDirectory);
    lines.emplace_back();
    AddNamedChangeLines(lines);
    lines.emplace_back();
    AddCodeLines(lines);
    lines.emplace_back();
    AddNoAssignmentLines(lines);
    lines.emplace_back();
    AddLevelLines(lines);
    if (template_) {
        lines.emplace_back();
        AddTemplateLines(lines);
    }
    lines.emplace_back();
    AddShortRowLines(lines);
    lines.emplace_back();
    AddLostValueLines(lines);
    return lines;
}

void ImportReport::AddTableLines(std::vector<std::string>& lines, const std::string& workingDirectory) const {
    lines.push_back(Format(msg::kCheckTables, workingDirectory));
    // Names are padded to the longest one and counts to 9 characters, so the count columns line
    // up.
    std::size_t nameWidth = 0;
    for (const CountedTable& table : tables_) nameWidth = std::max(nameWidth, table.name.size());
    for (const CountedTable& table : tables_) {
        const std::string after = table.removed ? msg::kCheckRemoved : CountText(table.after);
        lines.push_back(kItem + Format(msg::kCheckTableLine, PadRight(table.name, nameWidth),
                                       PadLeft(CountText(table.now), 9), after));
        // Faults and held files are noted for the table as it is now, never for the state after
        // the import.
        if (!table.now.fault.empty())
            lines.push_back(kNote + Format(msg::kCheckTableFault, table.name, table.now.fault));
        if (table.now.held) lines.push_back(kNote + Format(msg::kCheckTableHeld, table.name));
    }
}

void ImportReport::AddNamedChangeLines(std::vector<std::string>& lines) const {
    lines.push_back(msg::kCheckChanges);
    bool any = false;
    for (const NamedChanges& table : namedChanges_) {
        const std::string title = StaffTableName(table.table);
        // A table that could not be compared counts as something said, so the "no changes" line is
        // left out.
        if (!table.fault.empty()) {
            lines.push_back(kItem + Format(msg::kCheckNotCompared, title, table.fault));
            any = true;
            continue;
        }
        AddNames(lines, Format(msg::kCheckArriving, title, table.arriving.size()), table.arriving);
        AddNames(lines, Format(msg::kCheckLeaving, title, table.leaving.size()), table.leaving);
        any = any || !table.arriving.empty() || !table.leaving.empty();
    }
    if (!any) lines.push_back(kItem + msg::kCheckNoNamedChanges);
}

void ImportReport::AddCodeLines(std::vector<std::string>& lines) const {
    lines.push_back(Format(msg::kCheckCodes, codes_.size()));
    for (const Code& code : codes_) {
        const char* label = InfoOf(code.kind).label;
        // Without an origin, the line names only the code that was kept.
        lines.push_back(kItem + (code.origin.empty()
                                     ? Format(msg::kCheckCodeLineNoOrigin, label, code.name, code.kept)
                                     : Format(msg::kCheckCodeLine, label, code.name, code.kept, code.origin)));
    }
    if (codes_.empty()) lines.push_back(kItem + msg::kCheckNone);
}

void ImportReport::AddNoAssignmentLines(std::vector<std::string>& lines) const {
    lines.push_back(Format(msg::kCheckNoAssignment, subjects_.size()));
    for (const Subject& subject : subjects_)
        lines.push_back(kItem + Format(msg::kCheckNoAssignmentLine, subject.rowNumber, subject.name,
                                       subject.courseKey, ReasonText(subject.reason)));
    if (subjects_.empty()) lines.push_back(kItem + msg::kCheckNoneFeminine);
}

void ImportReport::AddLevelLines(std::vector<std::string>& lines) const {
    lines.push_back(Format(msg::kCheckLevels, courses_.size()));
    for (const Course& course : courses_)
        lines.push_back(kItem + (course.listed ? Format(msg::kCheckLevelLineEmpty, course.key, course.name)
                                               : Format(msg::kCheckLevelLine, course.key, course.name)));
    if (courses_.empty()) lines.push_back(kItem + msg::kCheckNone);
}

void ImportReport::AddTemplateLines(std::vector<std::string>& lines) const {
    const std::string& code = template_->first;
    const std::vector<TemplateRow>& templates = template_->second;
    const auto taken = std::find_if(templates.begin(), templates.end(),
                                    [&code](const TemplateRow& row) { return row.code == code; });
    // There are three cases: the document has no templates, the chosen code is not among them, or
    // its row is shown.
    if (templates.empty())
        lines.push_back(msg::kCheckNoTemplates);
    else if (taken == templates.end())
        lines.push_back(Format(msg::kCheckTemplateNotInDocument, code));
    else
        lines.push_back(Format(msg::kCheckTemplate, taken->code, taken->name));
    lines.push_back(msg::kCheckOtherTemplates);
    bool others = false;
    // Every row with the taken code is left out here, not only the first one.
    for (const TemplateRow& row : templates) {
        if (row.code == code) continue;
        lines.push_back(kItem + Format(msg::kCheckTemplateLine, row.code, row.name));
        others = true;
    }
    if (!others) lines.push_back(kItem + msg::kCheckNoneFeminine);
}

void ImportReport::AddShortRowLines(std::vector<std::string>& lines) const {
    lines.push_back(Format(msg::kCheckShortRows, shortRows_.size()));
    // The map orders rows by section index, then by row number.
    for (const auto& [key, row] : shortRows_) {
        const std::string& section = sections_[key.first];
        if (row.skipped)
            lines.push_back(kItem + Format(msg::kCheckRowSkipped, section, key.second, row.values));
        else if (row.missing.size() == 1)
            lines.push_back(kItem +
                            Format(msg::kCheckRowMissingOne, section, key.second, row.values, Positions(row.missing)));
        else
            lines.push_back(kItem +
                            Format(msg::kCheckRowMissing, section, key.second, row.values, Positions(row.missing)));
    }
    if (shortRows_.empty()) lines.push_back(kItem + msg::kCheckNoneFeminine);
}

void ImportReport::AddLostValueLines(std::vector<std::string>& lines) const {
    // Entries come out ordered by section, row, then position.
    lines.push_back(Format(msg::kCheckLostCharacters, lostValues_.size()));
    for (const auto& [key, value] : lostValues_)
        lines.push_back(kItem + Format(msg::kCheckLostLine, sections_[key.first.first], key.first.second, key.second,
                                       value.value, CodePoints(value.lost)));
    if (lostValues_.empty()) lines.push_back(kItem + msg::kCheckNone);
}

}  // namespace vindeleo
