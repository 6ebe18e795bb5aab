#include <gtest/gtest.h>

#include "import/ImportChanges.h"
#include "support/TestSupport.h"
#include "tables/Layouts.h"
#include "tables/Table.h"

namespace vindeleo {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Rows = std::vector<std::vector<std::pair<const char*, std::string>>>;

// Writes a table of the given layout with one record per row of field values.
void WriteTable(const fs::path& dir, const TableLayout& layout, const Rows& rows) {
    Table table(dir, layout);
    table.Create();
    table.Open(true);
    for (const auto& row : rows) {
        table.Append();
        for (const auto& [field, value] : row) table.SetText(field, value);
        table.Post();
    }
    table.Close();
}

// The tables of a school: teachers by employee key, subjects and rooms by
// name, groups by key.
void WriteSchool(const fs::path& dir, const Rows& teachers, const Rows& subjects, const Rows& rooms,
                 const Rows& groups) {
    WriteTable(dir, layouts::Proft(), teachers);
    WriteTable(dir, layouts::Asignomt(), subjects);
    WriteTable(dir, layouts::Aulat(), rooms);
    WriteTable(dir, layouts::Grupost(), groups);
}

const NamedChanges& Of(const std::vector<NamedChanges>& all, const std::string& table) {
    for (const NamedChanges& changes : all)
        if (changes.table == table) return changes;
    throw std::runtime_error("no entry for " + table);
}

TEST(ImportChanges, TellsWhoArrivesAndWhoGoesByKeyWhereTheTableKeepsOneAndByNameOtherwise) {
    test::TempDir working, fresh;
    WriteSchool(working.Path(),
                {{{"X_EMPLEADO", "E1"}, {"NOMBRE", "Juan Garc\xED" "a"}},
                 {{"X_EMPLEADO", "E2"}, {"NOMBRE", "Julia G\xF3mez"}},
                 {{"X_EMPLEADO", ""}, {"NOMBRE", "Sin clave"}}},
                {{{"NOMBRE", "Lengua"}}, {{"NOMBRE", "Dibujo"}}, {{"NOMBRE", "Lengua"}}},
                {{{"NOMBRE", "Aula 1"}}, {{"NOMBRE", "Gimnasio"}}},
                {{{"CLAVE", "G1"}, {"ABREV", "1A"}, {"DESCRIP", "1\xBA ESO A"}},
                 {{"CLAVE", "G2"}, {"ABREV", "1B"}, {"DESCRIP", ""}}});
    // E2 renamed keeps her key: she neither arrives nor goes. G1 with another
    // abbreviation is the same group; G2 goes, G3 arrives.
    WriteSchool(fresh.Path(),
                {{{"X_EMPLEADO", "E2"}, {"NOMBRE", "Julia G\xF3mez Lara"}},
                 {{"X_EMPLEADO", "E3"}, {"NOMBRE", "Ana Dvor\xE1k"}},
                 {{"X_EMPLEADO", ""}, {"NOMBRE", "Sin clave"}}},
                {{{"NOMBRE", "Lengua"}}, {{"NOMBRE", "M\xFAsica"}}, {{"NOMBRE", "M\xFAsica"}}},
                {{{"NOMBRE", "Aula 1"}}, {{"NOMBRE", "Laboratorio"}}},
                {{{"CLAVE", "G1"}, {"ABREV", "1\xBA" "A"}}, {{"CLAVE", "G3"}, {"ABREV", "2A"}, {"DESCRIP", "2\xBA ESO A"}}});

    const auto all = CompareByName(working.Path(), fresh.Path());
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(Of(all, "PROFT").arriving, Names{"Ana Dvor\xE1k"});
    EXPECT_EQ(Of(all, "PROFT").leaving, Names{"Juan Garc\xED" "a"});
    EXPECT_EQ(Of(all, "ASIGNOMT").arriving, Names{"M\xFAsica"});  // named twice, arrives once
    EXPECT_EQ(Of(all, "ASIGNOMT").leaving, Names{"Dibujo"});
    EXPECT_EQ(Of(all, "AULAT").arriving, Names{"Laboratorio"});
    EXPECT_EQ(Of(all, "AULAT").leaving, Names{"Gimnasio"});
    EXPECT_EQ(Of(all, "GRUPOST").arriving, Names{"2A (2\xBA ESO A)"});
    EXPECT_EQ(Of(all, "GRUPOST").leaving, Names{"1B"});
    for (const NamedChanges& changes : all) EXPECT_EQ(changes.fault, "") << changes.table;
}

TEST(ImportChanges, AMissingWorkingTableIsEmptyAndAnUnreadableOneIsTold) {
    test::TempDir working, fresh;
    WriteSchool(fresh.Path(), {{{"X_EMPLEADO", "E1"}, {"NOMBRE", "Juan"}}}, {}, {{{"NOMBRE", "Aula 1"}}}, {});
    // No PROFT: everyone arrives. An ASIGNOMT of another layout (no NOMBRE)
    // and an AULAT that is no table cannot be compared, and say why.
    WriteTable(working.Path(), TableLayout{"ASIGNOMT", {{"CODIGO", FieldType::Character, 10}}}, {{{"CODIGO", "X"}}});
    test::WriteFile(working / "AULAT.DBF", "not a table");

    const auto all = CompareByName(working.Path(), fresh.Path());
    EXPECT_EQ(Of(all, "PROFT").arriving, Names{"Juan"});
    EXPECT_EQ(Of(all, "PROFT").fault, "");
    EXPECT_NE(Of(all, "ASIGNOMT").fault, "");
    EXPECT_NE(Of(all, "AULAT").fault, "");
    EXPECT_EQ(Of(all, "AULAT").arriving, Names{}) << "nothing is told of a table that could not be compared";
    EXPECT_EQ(Of(all, "GRUPOST").fault, "");
}

}  // namespace
}  // namespace vindeleo
