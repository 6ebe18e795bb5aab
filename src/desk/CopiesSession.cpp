/*
 * The copies window's logic runs here without any toolkit: free functions turn rows into column
 * texts and questions, and CopiesSession keeps the rows last read. Each action runs inside
 * ShowingErrors, so a failure reaches the interface's error box rather than the caller. Row
 * numbers given by the window are indexes into rows_, which every Refresh rebuilds.
 */
#include "desk/CopiesSession.h"

#include "import/ImportCheck.h"
#include "session/ModuleState.h"
#include "tables/Layouts.h"
#include "session/RunSupport.h"
#include "session/RunUi.h"
#include "platform/Files.h"
#include "platform/PathText.h"
#include "text/Codepage.h"
#include "text/Error.h"
#include "text/Format.h"
#include "text/Messages.h"

namespace vindeleo {

namespace fs = std::filesystem;

bool AsksForCopiesWindow(const std::vector<std::string>& arguments) {
    // Both sides are folded, so "COPIAS" or "Copias" match as well.
    return arguments.size() == 1 && FoldCase1252(arguments[0]) == FoldCase1252("copias");
}

std::array<std::string, kCopyColumns> CopyColumnTitles() {
    return {msg::kCopiesColumnWhen, msg::kCopiesColumnDocument, msg::kCopiesColumnTables, msg::kCopiesColumnState};
}

std::array<std::string, kCopyColumns> CopyRowTexts(const CopyRow& row) {
    // A row that is not a copy fills only the state column, with its note.
    if (!row.IsCopy()) return {"", "", "", row.note};
    // A copy that cannot be read says nothing trustworthy of its document or tables.
    if (!row.fault.empty()) return {row.when, row.source, "", Format(msg::kCopyUnusable, row.fault)};
    return {row.when, row.source, std::to_string(row.tables), ""};
}

int NewestCopyRow(const std::vector<CopyRow>& rows) {
    // The first copy counts as the newest: for rows [note, copy, copy] this gives 1.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].IsCopy()) return static_cast<int>(i);
    return -1;
}

std::string RestoreQuestion(const CopyRow& row, const std::vector<TableRestore>& preview) {
    const std::string question = Format(msg::kConfirmRestore, row.when, row.source);
    std::string removed;
    // Table names are joined with ", ", so two removed tables read as "A, B".
    for (const std::string& table : RemovedTables(preview)) removed += (removed.empty() ? "" : ", ") + StaffTableName(table);
    if (removed.empty()) return question;
    // The message is checked while compiling, so each is filled where it is named.
    const std::string warning = LeavesTimetableWithout(preview) ? Format(msg::kConfirmRestoreRemovesNeeded, removed)
                                                                : Format(msg::kConfirmRestoreRemoves, removed);
    return warning + " " + question;
}

std::string ReportFileText(const std::vector<std::string>& lines) {
    std::string text;
    // An empty report gives an empty text.
    for (const std::string& line : lines) text += Cp1252ToUtf8(line) + "\r\n";
    return text;
}

CopiesSession::CopiesSession(ModuleState& state, RunUi& ui, CopiesWindow& window)
    : state_(state), ui_(ui), window_(window) {}

void CopiesSession::Refresh() {
    // Cleared first, so a failed reading leaves the list empty.
    rows_.clear();
    ShowingErrors(ui_, [this] { rows_ = ListCopyRows(state_.WorkingDirectory); });
    window_.ShowRows(rows_, NewestCopyRow(rows_));
}

bool CopiesSession::CanRestore(int row) const {
    // A negative or past-the-end row gives false.
    return row >= 0 && row < static_cast<int>(rows_.size()) && rows_[row].CanRestore();
}

void CopiesSession::Restore(int row) {
    if (!CanRestore(row)) return;
    const CopyRow chosen = rows_[row];
    std::optional<std::string> question;
    ShowingErrors(ui_, [&] { question = RestoreQuestion(chosen, PreviewRestore(state_.WorkingDirectory, chosen.label)); });
    // When the preview fails, question stays empty and nothing is asked or restored.
    if (!question || !window_.Confirm(*question)) return;
    // The restore holds the busy cursor itself and tells its own message.
    ShowingErrors(ui_, [&] { RunRestore(state_, ui_, chosen.label); });
    // Read again even when the restore failed, since its error has already gone to the error box.
    Refresh();
}

void CopiesSession::Check() {
    std::optional<std::vector<std::string>> report;
    ShowingErrors(ui_, [&] { report = RunCheck(state_, ui_); });
    // No report window opens when the check failed.
    if (report) window_.ShowReport(*report);
}

void CopiesSession::SaveReport(const fs::path& file, const std::vector<std::string>& lines) {
    const std::string text = ReportFileText(lines);
    std::error_code error;
    platform::ReplaceContent(file, {text}, error);
    // The error code is turned into vindeleo::Error naming the file.
    if (error) throw Error(Format(msg::kCannotWrite, PathText(file)));
}

}  // namespace vindeleo
