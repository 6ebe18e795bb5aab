#pragma once
// The copies window's fixture, shared by its tests (the session's, the Qt
// window's and the Win32 window's): a working folder in which the demo
// school was imported twice, a.xml with the template J2 over an old grid,
// then b.xml with J1, so that it holds two copies: the older one with the
// old grid alone, the newer one with the nine tables that a.xml built.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "import/ImportRun.h"
#include "session/ModuleState.h"
#include "support/TestSupport.h"

namespace vindeleo::test {

// The grid that the working folder holds before the first import.
inline constexpr const char* kOldGrid = "an old grid that the import takes away";

// The files of a folder but the copies (COPIAS) and a copy's description.
inline std::map<std::string, std::string> Tables(const std::filesystem::path& dir) {
    auto files = Snapshot(dir);
    std::erase_if(files, [](const auto& file) { return file.first.starts_with("COPIAS") || file.first == "COPIA.TXT"; });
    return files;
}

// The demo school (sample) copied into `documents` as a.xml and b.xml and
// imported into `working`, through the program folder `program`, which holds
// the level catalogue. Fails the test when an import does not finish.
inline void ImportTheDemoSchoolTwice(const std::filesystem::path& sample, const std::filesystem::path& documents,
                                     const std::filesystem::path& working, const std::filesystem::path& program) {
    namespace fs = std::filesystem;
    fs::create_directories(working);
    for (const char* name : {"a.xml", "b.xml"}) fs::copy_file(sample, documents / name);
    WriteFile(working / "JORNADAS.DBF", kOldGrid);
    for (const auto& [document, templateCode] : {std::pair{"a.xml", "J2"}, std::pair{"b.xml", "J1"}}) {
        ModuleState state;
        state.WorkingDirectory = working;
        state.ProgramDirectory = program;
        RecordingUi ui;
        ui.fileAnswer = documents / document;
        ui.templateAnswer = templateCode;
        RunImport(state, ui);
        ASSERT_EQ(state.ResultCode, 1) << document;
    }
}

}  // namespace vindeleo::test
