/*
 * Gives the fixed field layout of each table that the program writes, along with the table lists
 * and names that staff see. Each layout is built on its first call and the same object is returned
 * after that. Shared leading fields are joined to the rest with Followed. RebuiltTables names the
 * tables whose files are replaced, and RebuiltTableFiles pairs each of them with its .DBF and .MDX
 * file.
 */
#include "tables/Layouts.h"

#include "text/Messages.h"

namespace vindeleo::layouts {

namespace {

// Width matters only for Character; the other kinds pass 0, and PhysicalField gives them fixed
// stored widths of their own.
FieldDef Character(const char* name, int width) { return {name, FieldType::Character, width}; }
FieldDef Integer(const char* name) { return {name, FieldType::Integer, 0}; }
FieldDef Float(const char* name) { return {name, FieldType::Float, 0}; }
FieldDef Logical(const char* name) { return {name, FieldType::Logical, 0}; }

// Courses and groups begin with the same four fields.
std::vector<FieldDef> CourseFields() {
    return {Character("ABREV", 10), Character("TURNO", 1), Character("NIVEL", 5), Character("CURSO", 3)};
}

// The day-and-hour grid and the list of all time slots share nine fields.
std::vector<FieldDef> SlotFields() {
    return {Character("DIHO", 10),     Character("CODDIHO", 10),  Character("DIA", 20),
            Character("TEXTODIA", 20), Character("HORA", 8),      Character("TEXTOHOR", 15),
            Character("HORADESDE", 8), Character("HORAHASTA", 8), Character("MINUTOS", 8)};
}

// Takes the shared fields by value and appends the rest, so the result keeps the shared fields
// first, in their order.
std::vector<FieldDef> Followed(std::vector<FieldDef> first, std::initializer_list<FieldDef> rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

}  // namespace

// Each layout holds the table name, its fields in file order, and its index list, which is empty
// for most tables.
const TableLayout& Asignomt() {
    static const TableLayout layout{tables::kAsignomt,
                                    {Character("COD", 10), Character("CODLARGO", 10), Character("NOMBRE", 80),
                                     Character("MATERIA", 8), Character("CODTAREA", 12), Logical("ESTAREA")},
                                    {}};
    return layout;
}

const TableLayout& Proft() {
    static const TableLayout layout{tables::kProft,
                                    {Character("ABREV", 10), Character("NOMBRE", 80), Character("DEPART", 40),
                                     Integer("DNI"), Character("X_EMPLEADO", 10), Character("F_TOMAPOS", 10)},
                                    {}};
    return layout;
}

const TableLayout& Aulat() {
    static const TableLayout layout{tables::kAulat,
                                    {Character("ABREV", 10), Character("NOMBRE", 80), Character("EDIFICIO", 1),
                                     Integer("MAXALUM"), Character("DEPCENTRO", 10)},
                                    {}};
    return layout;
}

const TableLayout& Cursost() {
    static const TableLayout layout{
        tables::kCursost, Followed(CourseFields(), {Character("CLAVE", 10), Character("ESTUD", 80)}), {}};
    return layout;
}

const TableLayout& Grupost() {
    static const TableLayout layout{tables::kGrupost,
                                    Followed(CourseFields(), {Character("GRUPO", 2), Character("CLAVE", 10),
                                                              Character("CLAVECURSO", 10), Character("DESCRIP", 80)}),
                                    {}};
    return layout;
}

const TableLayout& Asigt() {
    static const TableLayout layout{tables::kAsigt,
                                    {Character("CASIG", 10), Character("CPROF", 10), Character("CGRUP", 10),
                                     Character("CAULA", 10), Character("TURNO", 1), Character("NIVEL", 5),
                                     Character("CURSO", 3), Character("GRUPO", 2), Float("HORAS"),
                                     Character("SESIONES", 20), Character("NCONEX", 4), Character("CLAVE", 10),
                                     Character("CLAVECURSO", 10), Character("CTAREA", 10)},
                                    {}};
    return layout;
}

const TableLayout& Diashorast() {
    static const TableLayout layout{tables::kDiashorast, SlotFields(), {}};
    return layout;
}

const TableLayout& Diashorast2() {
    // The only index that a step creates: ascending, not unique, on ORDEN.
    static const TableLayout layout{tables::kDiashorast2, Followed(SlotFields(), {Integer("ORDEN")}), {{"ORDEN", "ORDEN"}}};
    return layout;
}

const TableLayout& Periodos() {
    static const TableLayout layout{tables::kPeriodos,
                                    {Character("CJORNADA", 10), Character("JORNADA", 40), Character("FECINI", 10),
                                     Character("FECFIN", 10)},
                                    {}};
    return layout;
}

const TableLayout& Nivelex() {
    static const TableLayout layout{
        tables::kNivelex, {Integer("X_OFERTAMATRIG"), Character("NIVEL_ABREV", 10), Character("ESTUDIO", 80)}, {}};
    return layout;
}

const TableLayout& Soluc() {
    static const TableLayout layout{tables::kSoluc,
                                    {Character("PROF", 10), Integer("DIA"), Integer("HORA"), Character("ASIG", 10),
                                     Character("CODGRUPO", 10), Character("TAREA", 10), Character("AULA", 10)},
                                    {}};
    return layout;
}

}  // namespace vindeleo::layouts

namespace vindeleo {

// Nine tables are listed here. Nivelex and Soluc have layouts but are not in this list.
const std::vector<std::string>& RebuiltTables() {
    static const std::vector<std::string> names = {
        tables::kAsignomt, tables::kProft,      tables::kAulat,       tables::kCursost,  tables::kGrupost,
        tables::kAsigt,    tables::kDiashorast, tables::kDiashorast2, tables::kPeriodos,
    };
    return names;
}

const std::vector<std::string>& RebuiltTableFiles() {
    // Built once from RebuiltTables, this gives 18 names: each table name with ".DBF", then with
    // ".MDX".
    static const std::vector<std::string> files = [] {
        std::vector<std::string> all;
        for (const std::string& name : RebuiltTables())
            for (const char* extension : {".DBF", ".MDX"}) all.push_back(name + extension);
        return all;
    }();
    return files;
}

const std::vector<std::string>& ObsoleteFiles() {
    // Only the table named by kJornadas, and only its .DBF file, is listed.
    static const std::vector<std::string> files = {std::string(tables::kJornadas) + ".DBF"};
    return files;
}

// A table with no entry in kTableTitles is shown under its internal name.
std::string StaffTableName(const std::string& table) {
    for (const msg::TableTitle& title : msg::kTableTitles)
        if (table == title.table) return title.title;
    return table;
}

}  // namespace vindeleo
