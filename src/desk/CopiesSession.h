#pragma once
// The window of the copies of the tables ("vindeleo copias"), without its
// toolkit: what its list shows, what "Restaurar" asks and does, what "Revisar
// un documento..." does, and how a report is saved. The Qt and the Win32
// windows only draw it and pass the user's clicks here.
//
// The listing is read by ListCopyRows, which the command line's listing
// (RunListCopies) reads too; the restore and the check are the command line's
// own runs (RunRestore, RunCheck), called from here.

#include <array>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "desk/Design.h"
#include "import/RestorePreview.h"
#include "import/RestoreRun.h"

namespace vindeleo {

struct ModuleState;
class RunUi;

// Whether the program's arguments (after its name) ask for the copies
// window: exactly one, the word "copias" in any letter case. Two arguments
// are the host's; any other count gives the main window.
bool AsksForCopiesWindow(const std::vector<std::string>& arguments);

// The list's columns: date and time, document, tables, state (their widths
// are the design's).
inline constexpr std::size_t kCopyColumns = std::size(design::copies_window::kColumnWidths);
std::array<std::string, kCopyColumns> CopyColumnTitles();
// A row's texts in those columns (Windows-1252).
std::array<std::string, kCopyColumns> CopyRowTexts(const CopyRow& row);

// The row that stands selected when the list is shown: the newest copy (the
// first row that is a copy), or -1 when there is none.
int NewestCopyRow(const std::vector<CopyRow>& rows);

// The question that "Restaurar" asks before it puts back the copy of a row,
// given what restoring it would do (PreviewRestore): the tables it would
// remove are named first. The windows ask every such question with "No" as
// the default answer.
std::string RestoreQuestion(const CopyRow& row, const std::vector<TableRestore>& preview);

// A check's report as the text of a file: UTF-8, each line ended by CR LF,
// which every editor on either system reads.
std::string ReportFileText(const std::vector<std::string>& lines);

// What the copies window asks of its toolkit beside a run's interface.
class CopiesWindow {
public:
    virtual ~CopiesWindow() = default;
    // Shows these rows in the list (after every reading of the copies), the
    // row `selected` selected (-1: none).
    virtual void ShowRows(const std::vector<CopyRow>& rows, int selected) = 0;
    // A question box captioned "Vindeleo" with "Sí" and "No"; true for "Sí".
    virtual bool Confirm(const std::string& question) = 0;
    // The check's report in a window of its own, read-only, until the user
    // closes it; from there it can be copied or saved (SaveReport).
    virtual void ShowReport(const std::vector<std::string>& lines) = 0;
};

class CopiesSession {
public:
    CopiesSession(ModuleState& state, RunUi& ui, CopiesWindow& window);

    // Reads the copies again and shows them; a failure goes to the error box
    // and leaves the list empty.
    void Refresh();
    const std::vector<CopyRow>& Rows() const { return rows_; }
    // Whether "Restaurar" can act on the row (a whole copy): the window
    // enables the button by it.
    bool CanRestore(int row) const;

    // "Restaurar" on a row: asks RestoreQuestion; on "Sí" puts the copy back
    // with the busy cursor, and the restore tells its own message. Every
    // error goes to the error box, as a run's. The list is read again after.
    // On "No", or for a row that is not a whole copy, nothing is done.
    void Restore(int row);

    // "Revisar un documento...": the check of a document chosen in the file
    // dialog "Archivo XML"; its report is shown in the report window. A
    // document that the import would refuse has the import's message told
    // instead, and an error goes to the error box.
    void Check();

    // Writes the report into a text file (ReportFileText); raises
    // vindeleo::Error when it cannot be written.
    static void SaveReport(const std::filesystem::path& file, const std::vector<std::string>& lines);

private:
    ModuleState& state_;
    RunUi& ui_;
    CopiesWindow& window_;
    std::vector<CopyRow> rows_;
};

}  // namespace vindeleo
