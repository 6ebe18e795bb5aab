#pragma once
// Every table layout of the working tables, once.

#include <string>
#include <vector>

#include "tables/TableLayout.h"

namespace vindeleo::layouts {

const TableLayout& Asignomt();
const TableLayout& Proft();
const TableLayout& Aulat();
const TableLayout& Cursost();
const TableLayout& Grupost();
const TableLayout& Asigt();
const TableLayout& Diashorast();
const TableLayout& Diashorast2();
const TableLayout& Periodos();
// The level catalogue installed beside the program (written as a dBase 7 table).
const TableLayout& Nivelex();
// The solution table as far as the export reads it. The timetable program
// writes it; the system never creates it (the demo's generator and the tests do).
const TableLayout& Soluc();

}  // namespace vindeleo::layouts

namespace vindeleo::tables {
// Table names as the system spells them.
inline constexpr const char* kAsignomt = "ASIGNOMT";
inline constexpr const char* kProft = "PROFT";
inline constexpr const char* kAulat = "AULAT";
inline constexpr const char* kCursost = "CURSOST";
inline constexpr const char* kGrupost = "GRUPOST";
inline constexpr const char* kAsigt = "ASIGT";
inline constexpr const char* kDiashorast = "DIASHORAST";
inline constexpr const char* kDiashorast2 = "DIASHORAST2";
inline constexpr const char* kPeriodos = "PERIODOS";
inline constexpr const char* kSoluc = "SOLUC";
inline constexpr const char* kJornadas = "JORNADAS";
inline constexpr const char* kNivelex = "NIVELEX";
}  // namespace vindeleo::tables

namespace vindeleo {

// The tables that an import rebuilds, in the order its steps write them.
const std::vector<std::string>& RebuiltTables();
// The files that an import replaces (the .DBF and .MDX of each of those
// tables) and the file that it takes away without re-creating it: the files
// that the copies of the working tables hold and a restore puts back.
const std::vector<std::string>& RebuiltTableFiles();
const std::vector<std::string>& ObsoleteFiles();

// A table of the working folder by the name staff use ("Profesores" for
// PROFT); a table without one keeps its own name.
std::string StaffTableName(const std::string& table);

}  // namespace vindeleo
