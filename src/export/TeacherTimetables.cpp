#include "export/TeacherTimetables.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/XmlNames.h"
#include "tables/Table.h"
#include "text/ClockText.h"
#include "text/Error.h"
#include "text/TextHelpers.h"

namespace vindeleo {

namespace {

// Texts that many lessons share (days, subjects, groups, tasks, rooms), each
// kept once: a large school has hundreds of thousands of lessons and a few
// thousand such texts.
class TextPool {
public:
    std::uint32_t Add(std::string text) {
        const auto [entry, added] = ids_.try_emplace(std::move(text), static_cast<std::uint32_t>(texts_.size()));
        if (added) texts_.push_back(&entry->first);
        return entry->second;
    }
    const std::string& Text(std::uint32_t id) const { return *texts_[id]; }

private:
    std::unordered_map<std::string, std::uint32_t> ids_;
    std::vector<const std::string*> texts_;  // the map's keys, which stay where they are
};

// What a lesson group needs of one SOLUC record, its texts in the pool.
struct Lesson {
    std::uint32_t day;  // DIA as text
    std::int32_t hour;
    std::uint32_t subject;  // ASIG
    std::uint32_t group;    // CODGRUPO
    std::uint32_t task;     // TAREA
    std::uint32_t room;     // AULA
    std::uint32_t next;     // the same teacher's next lesson, or kNoLesson
};

constexpr std::uint32_t kNoLesson = UINT32_MAX;

// A teacher's lessons, linked in table order.
struct LessonChain {
    std::uint32_t first = kNoLesson;
    std::uint32_t last = kNoLesson;
    std::size_t count = 0;
};

struct AssignmentKeys {
    std::string subjectKey;  // CLAVE
    std::string courseKey;   // CLAVECURSO
};

struct Slot {
    std::string day;  // DIA
    std::string code;  // CODDIHO
    std::string from;  // HORADESDE
    std::string to;    // HORAHASTA
};

// A map from a key to the values of the first record, in table order, that has it.
template <typename Value>
using FirstMatch = std::unordered_map<std::string, Value>;

// One key for two texts that no other pair of texts gives.
std::string PairKey(const std::string& first, const std::string& second) {
    return std::to_string(first.size()) + ':' + first + second;
}

// Fields are looked up at the first record: a table without records is never
// asked for a field, as the timetable program may leave such tables bare.
FirstMatch<AssignmentKeys> AssignmentsBySubjectAndGroup(Table& asigt) {
    FirstMatch<AssignmentKeys> map;
    asigt.First();
    if (asigt.Eof()) return map;
    const auto casig = asigt.Field("CASIG"), cgrup = asigt.Field("CGRUP");
    const auto clave = asigt.Field("CLAVE"), claveCurso = asigt.Field("CLAVECURSO");
    for (; !asigt.Eof(); asigt.Next())
        map.try_emplace(PairKey(asigt.Text(casig), asigt.Text(cgrup)),
                        AssignmentKeys{asigt.Text(clave), asigt.Text(claveCurso)});
    return map;
}

FirstMatch<std::string> ActivitiesBySubject(Table& asignomt) {
    FirstMatch<std::string> map;
    asignomt.First();
    if (asignomt.Eof()) return map;
    const auto cod = asignomt.Field("COD"), codTarea = asignomt.Field("CODTAREA");
    for (; !asignomt.Eof(); asignomt.Next()) map.try_emplace(asignomt.Text(cod), asignomt.Text(codTarea));
    return map;
}

FirstMatch<Slot> SlotsByDayAndHour(Table& diashorast) {
    FirstMatch<Slot> map;
    diashorast.First();
    if (diashorast.Eof()) return map;
    const auto diho = diashorast.Field("DIHO"), dia = diashorast.Field("DIA"), coddiho = diashorast.Field("CODDIHO");
    const auto horadesde = diashorast.Field("HORADESDE"), horahasta = diashorast.Field("HORAHASTA");
    for (; !diashorast.Eof(); diashorast.Next())
        map.try_emplace(diashorast.Text(diho), Slot{diashorast.Text(dia), diashorast.Text(coddiho),
                                                     diashorast.Text(horadesde), diashorast.Text(horahasta)});
    return map;
}

FirstMatch<std::string> GroupKeysByCode(Table& grupost) {
    FirstMatch<std::string> map;
    grupost.First();
    if (grupost.Eof()) return map;
    const auto abrev = grupost.Field("ABREV"), clave = grupost.Field("CLAVE");
    for (; !grupost.Eof(); grupost.Next()) map.try_emplace(grupost.Text(abrev), grupost.Text(clave));
    return map;
}

std::unordered_set<std::string> TeacherAbbreviations(Table& proft) {
    std::unordered_set<std::string> abbreviations;
    proft.First();
    if (proft.Eof()) return abbreviations;
    const auto abrev = proft.Field("ABREV");
    for (; !proft.Eof(); proft.Next()) abbreviations.insert(proft.Text(abrev));
    return abbreviations;
}

// The SOLUC fields of a teacher's lesson, found once at the first such
// record: the table holds every lesson of the school.
struct LessonColumns {
    explicit LessonColumns(const Table& soluc)
        : dia(soluc.Field("DIA")), hora(soluc.Field("HORA")), asig(soluc.Field("ASIG")),
          codGrupo(soluc.Field("CODGRUPO")), tarea(soluc.Field("TAREA")), aula(soluc.Field("AULA")) {}
    Table::FieldRef dia, hora, asig, codGrupo, tarea, aula;
};

// The lessons of every teacher in one pass over SOLUC: the records whose PROF
// equals the abbreviation exactly, in table order, leaving out those whose DIA
// is 0. Records of no teacher are not read further.
struct TeacherLessons {
    TextPool texts;
    std::vector<Lesson> lessons;  // of every teacher, in table order
    std::unordered_map<std::string, LessonChain> byTeacher;
};

TeacherLessons LessonsByTeacher(Table& soluc, Table& proft) {
    const auto abbreviations = TeacherAbbreviations(proft);
    TeacherLessons lessons;
    soluc.First();
    if (soluc.Eof()) return lessons;
    lessons.lessons.reserve(static_cast<std::size_t>(soluc.RecordCount()));
    const auto prof = soluc.Field("PROF");
    std::optional<LessonColumns> field;  // a table of no teacher's lessons reads PROF only
    TextPool& texts = lessons.texts;
    for (; !soluc.Eof(); soluc.Next()) {
        std::string teacher = soluc.Text(prof);
        if (!abbreviations.contains(teacher)) continue;
        if (!field) field.emplace(soluc);
        if (soluc.Integer(field->dia) == 0) continue;
        const std::uint32_t day = texts.Add(soluc.Text(field->dia));
        const std::int32_t hour = soluc.Integer(field->hora);
        const std::uint32_t subject = texts.Add(soluc.Text(field->asig));
        const std::uint32_t group = texts.Add(soluc.Text(field->codGrupo));
        const std::uint32_t task = texts.Add(soluc.Text(field->tarea));
        const std::uint32_t room = texts.Add(soluc.Text(field->aula));
        const auto number = static_cast<std::uint32_t>(lessons.lessons.size());
        lessons.lessons.push_back(Lesson{day, hour, subject, group, task, room, kNoLesson});
        LessonChain& chain = lessons.byTeacher[std::move(teacher)];
        if (chain.last == kNoLesson) chain.first = number;
        else lessons.lessons[chain.last].next = number;
        chain.last = number;
        ++chain.count;
    }
    return lessons;
}

// The lookup built from a table that is read only for it: its records are
// freed once it is built (the table stays held until the run's end).
template <typename Build>
auto ReadOnce(Table& table, Build build) {
    auto built = build(table);
    table.ReleaseRecords();
    return built;
}

// Writes each teacher group as it is made: the result is never held whole.
class TimetableWriter {
public:
    TimetableWriter(ChildWriter& out, const TimetableTables& tables, const PeriodDates& period)
        : out_(out),
          period_(period),
          assignments_(ReadOnce(tables.asigt, AssignmentsBySubjectAndGroup)),
          activities_(ReadOnce(tables.asignomt, ActivitiesBySubject)),
          slots_(ReadOnce(tables.diashorast, SlotsByDayAndHour)),
          groups_(ReadOnce(tables.grupost, GroupKeysByCode)),
          lessons_(ReadOnce(tables.soluc, [&](Table& soluc) { return LessonsByTeacher(soluc, tables.proft); })) {}

    void WriteTeachers(Table& proft) {
        proft.First();
        if (proft.Eof()) return;
        const auto employeeField = proft.Field("X_EMPLEADO"), takingOfficeField = proft.Field("F_TOMAPOS");
        const auto abrev = proft.Field("ABREV");
        long long teacherOrdinal = 1;
        for (; !proft.Eof(); proft.Next()) {
            const std::string employee = proft.Text(employeeField);
            const std::string takingOffice = proft.Text(takingOfficeField);
            const LessonChain& lessons = LessonsOf(proft.Text(abrev));
            const std::string seq = xml::kTeacherGroupPrefix + std::to_string(teacherOrdinal++);
            const std::string count = std::to_string(lessons.count);
            out_.Open(xml::kGrupoDatos, {{xml::kSeq, seq}, {xml::kRegistros, count}});
            AppendValue(xml::kXEmpleado, employee);
            AppendValue(xml::kFTomapos, takingOffice);
            long long lessonOrdinal = 1;
            for (std::uint32_t at = lessons.first; at != kNoLesson; at = lessons_.lessons[at].next)
                WriteLesson(lessons_.lessons[at], lessonOrdinal++);
            out_.Close();
        }
    }

private:
    const LessonChain& LessonsOf(const std::string& abbreviation) const {
        static const LessonChain none;
        const auto found = lessons_.byTeacher.find(abbreviation);
        return found == lessons_.byTeacher.end() ? none : found->second;
    }

    const std::string& TextOf(std::uint32_t id) const { return lessons_.texts.Text(id); }

    void WriteLesson(const Lesson& lesson, long long ordinal) {
        const std::string seq = xml::kLessonGroupPrefix + std::to_string(ordinal);
        out_.Open(xml::kGrupoDatos, {{xml::kSeq, seq}});

        const std::string& subject = TextOf(lesson.subject);
        const std::string& group = TextOf(lesson.group);
        const std::string& task = TextOf(lesson.task);
        const std::string& room = TextOf(lesson.room);
        static const AssignmentKeys noAssignment;
        const AssignmentKeys& keys = Find(assignments_, PairKey(subject, group), noAssignment);
        const std::string& activity = AllTrim(task).empty() ? Find(activities_, subject, task) : task;
        static const Slot noSlot;
        const Slot& slot = Find(slots_, TextOf(lesson.day) + std::to_string(lesson.hour), noSlot);
        static const std::string empty;

        AppendValue(xml::kNDiasemana, slot.day);
        AppendValue(xml::kXTramo, slot.code);
        AppendValue(xml::kXDependencia, AllTrim(room).empty() ? empty : room);
        AppendValue(xml::kXUnidad, Find(groups_, group, empty));
        AppendValue(xml::kXOfertamatrig, keys.courseKey);
        AppendValue(xml::kXMateriaomg, keys.subjectKey);
        AppendValue(xml::kFInicio, period_.start);
        AppendValue(xml::kFFin, period_.end);
        AppendValue(xml::kNHorini, std::to_string(MinutesAfterMidnight(slot.from)));
        AppendValue(xml::kNHorfin, std::to_string(MinutesAfterMidnight(slot.to)));
        AppendValue(xml::kXActividad, AllTrim(activity).empty() ? std::string("1") : activity);
        out_.Close();
    }

    template <typename Value>
    static const Value& Find(const FirstMatch<Value>& map, const std::string& key, const Value& otherwise) {
        const auto found = map.find(key);
        return found == map.end() ? otherwise : found->second;
    }

    // A dato with its name and its text (no content when the text is empty).
    void AppendValue(const char* name, const std::string& value) {
        out_.Value(xml::kDato, {{xml::kNombreDato, name}}, value);
    }

    ChildWriter& out_;
    const PeriodDates& period_;
    const FirstMatch<AssignmentKeys> assignments_;
    const FirstMatch<std::string> activities_;
    const FirstMatch<Slot> slots_;
    const FirstMatch<std::string> groups_;
    const TeacherLessons lessons_;
};

}  // namespace

void WriteTeacherTimetables(ChildWriter& out, const TimetableTables& tables, const PeriodDates& period) {
    TimetableWriter writer(out, tables, period);
    writer.WriteTeachers(tables.proft);
}

}  // namespace vindeleo
