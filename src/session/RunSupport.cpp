/*
 * Supports one run of the module: choosing the exchange document, checking that it exists, loading
 * it, finishing the run and turning the exception being handled into error-box text. ModuleState
 * carries the chosen file, its display name, host mode and the result code from one call to the
 * next. In host mode a missing document sets the result to -1 and a finished run sets it to 1, and
 * both close the UI. CurrentErrorText rethrows the current exception, so it and ShowCurrentError
 * belong inside a catch block.
 */
#include "session/RunSupport.h"

#include <exception>
#include <new>
#include <string_view>
#include <utility>

#include "session/HostProtocol.h"
#include "session/ModuleState.h"
#include "document/ExchangeDocument.h"
#include "document/XmlNames.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "tables/FileReason.h"
#include "text/Codepage.h"
#include "text/Error.h"
#include "text/Format.h"
#include "text/Messages.h"

namespace vindeleo {

namespace fs = std::filesystem;

void ChooseDocument(ModuleState& state, RunUi& ui) {
    if (const auto chosen = ui.ChooseFile()) {
        std::error_code error;
        // The absolute form keeps the choice independent of later changes to the working
        // directory; if it cannot be formed, the name is kept as chosen.
        state.DocumentFile = fs::absolute(*chosen, error);
        if (error) state.DocumentFile = *chosen;
        state.XmlFileName = PathText(state.DocumentFile);
    }
}

fs::path DocumentPath(const ModuleState& state) { return state.DocumentFile; }

bool CheckDocumentExists(ModuleState& state, RunUi& ui) {
    std::error_code error;
    // An empty name is refused without asking the file system, and any false answer from
    // IsRegularFile leads to the kNoFile message, whatever error it leaves.
    if (!state.DocumentFile.empty() && platform::IsRegularFile(DocumentPath(state), error)) return true;
    ui.ShowMessage(msg::kNoFile);
    if (state.HostMode) {
        state.ResultCode = -1;
        ui.Close();
    }
    return false;
}

LoadedDocument ReadExchangeDocument(const ModuleState& state) {
    auto document = std::make_unique<ExchangeDocument>();
    // The steps read rows; the export reads the outline (its prolog and the
    // academic year).
    const LoadResult result = document->Load(DocumentPath(state), ExchangeDocument::Keep::Outline);
    // Only an unreadable file throws; every malformed-XML status returns a null document with a
    // stop message giving the line and column, or the encoding name converted for display.
    switch (result.status) {
        case LoadStatus::CannotRead:
            throw Error(Format(msg::kCannotReadDocument, state.XmlFileName));
        case LoadStatus::NotWellFormed:
            return {nullptr, Format(msg::kXmlNotValid, result.line, result.column)};
        case LoadStatus::EntitiesTooLarge:
            return {nullptr, Format(msg::kXmlEntitiesTooLarge, result.line, result.column)};
        case LoadStatus::UnreadEntity:
            return {nullptr, Format(msg::kXmlUnreadEntity, result.line, result.column)};
        case LoadStatus::TooManyAttributes:
            return {nullptr, Format(msg::kXmlTooManyAttributes, result.line, result.column)};
        case LoadStatus::UnsupportedEncoding:
            return {nullptr, Format(msg::kXmlUnsupportedEncoding, Utf8To1252(result.encoding))};
        case LoadStatus::Loaded:
            break;
    }
    // A well-formed file without the node at kDataBlockPath is rejected as not an exchange
    // document.
    if (!document->SelectSingleNode(document->DocumentNode(), xml::kDataBlockPath))
        return {nullptr, msg::kNotExchangeDocument};
    return {std::move(document), {}};
}

std::unique_ptr<ExchangeDocument> LoadExchangeDocument(const ModuleState& state, RunUi& ui) {
    LoadedDocument loaded = ReadExchangeDocument(state);
    // The caller must treat a null result as a stopped run; the message has already been shown.
    if (!loaded.document) ui.ShowMessage(loaded.stopMessage);
    return std::move(loaded.document);
}

void FinishRun(ModuleState& state, RunUi& ui) {
    state.ResultCode = 1;
    ui.ShowMessage(msg::kFinished);
    state.RunButtonsEnabled = false;
    if (state.HostMode) ui.Close();
}

namespace {

// What the system was asked to do, from the operation a failure of the file
// system names ("filesystem error: <operation>: <words> [<path>]").
std::string DoingText(const fs::filesystem_error& failure) {
    std::string_view what = failure.what();
    constexpr std::string_view prefix = "filesystem error: ";
    if (what.starts_with(prefix)) what.remove_prefix(prefix.size());
    // For example, "filesystem error: rename: Access is denied [a] [b]" loses its prefix, yields
    // "rename" and maps to kDoingWrite; text with no colon is compared whole.
    const std::string_view operation = what.substr(0, what.find(':'));
    static const std::pair<std::string_view, const char*> kDoings[] = {
        {"read", msg::kDoingRead},          {"undo", msg::kDoingRead},         {"status", msg::kDoingLookAt},
        {"list", msg::kDoingList},          {"directory", msg::kDoingWrite},   {"origin", msg::kDoingWrite},
        {"plan", msg::kDoingWrite},         {"description", msg::kDoingWrite}, {"rename", msg::kDoingWrite},
        {"remove", msg::kDoingWrite},       {"copy", msg::kDoingCopy},         {"flush", msg::kDoingFlush},
    };
    for (const auto& [name, doing] : kDoings)
        if (operation == name) return doing;
    return msg::kDoingOther;
}

}  // namespace

std::string CurrentErrorText() {
    try {
        // Rethrowing with no exception in flight calls std::terminate, so this must run inside a
        // handler.
        throw;
    } catch (const Error& error) {
        return ErrorBoxText(error.what());
    } catch (const fs::filesystem_error& failure) {
        // Named by what was being done, where, the system's own words and
        // the advice that fits them.
        const std::string where = PathText(failure.path1().empty() ? fs::path(".") : failure.path1());
        return ErrorBoxText(Format(msg::kSystemFailure, DoingText(failure), where, dbf::ReasonText(failure.code()),
                                   dbf::AdviceText(failure.code())));
    } catch (const std::bad_alloc&) {
        return ErrorBoxText(msg::kOutOfMemory);
    } catch (const std::exception& error) {
        return ErrorBoxText(Utf8To1252(error.what()));
    } catch (...) {
        return ErrorBoxText(msg::kUnexpectedError);
    }
}

void ShowCurrentError(RunUi& ui) noexcept {
    try {
        ui.ShowError(CurrentErrorText());
    } catch (...) {
        // Not even the box could be shown (no memory left for it): the
        // exception still goes no further.
    }
}

void LeaveHostResult(const ModuleState& state, RunUi& ui) noexcept {
    if (!state.HostMode) return;
    // Outside host mode nothing is written; errors while writing are routed through ShowingErrors
    // with this ui.
    ShowingErrors(ui, [&] { WriteHostResult(state); });
}

}  // namespace vindeleo
