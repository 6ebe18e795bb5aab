// The messages, written as UTF-8 and converted while compiling, are byte for
// byte the Windows-1252 texts that the program showed when they were written
// as escapes (MessagesBefore.h), with "{}" where a field stood as %s or %d.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/Format.h"
#include "text/Messages.h"
#include "text/MessagesBefore.h"

namespace vindeleo {
namespace {

// Pairs one msg or tables::msg text with its before:: counterpart and records how the first was
// spelled in the source, so a failed comparison can name the message that differs.
struct Same {
    // Text of the first SAME argument as the preprocessor stringized it, such as "msg::kNoFile" or
    // "tables::msg::kDiskFull". It points at a string literal, so it stays valid for the whole
    // test, and it is used only to label failures.
    const char* name;
    // Both now and the before field below are std::string, so EXPECT_EQ compares their bytes and
    // lengths rather than the addresses of the texts. An extra trailing byte on either side
    // therefore fails the comparison just as a changed byte does.
    std::string now;
    std::string before;
};

// Rewrites every %s and then every %d as {}, so "a %s: %d" becomes "a {}: {}". Only those two
// spellings change and any other percent sequence passes through untouched. The text is taken by
// value and returned, so the caller's string is left as it was. A text with no fields, or an empty
// one, comes back unchanged because find returns npos at once.
std::string FieldsAsBraces(std::string text) {
    // Each pattern and the replacement are two bytes long, so the length of the string never
    // changes and at + 2 resumes the search just past the new braces. Since {} holds neither a
    // percent sign nor s nor d, a replacement can never form a fresh match for either pass. The %s
    // pass finishes before the %d pass starts, but the two never interact, so their order does not
    // change the result.
    for (const char* field : {"%s", "%d"})
        for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + 2)) text.replace(at, 2, "{}");
    return text;
}

// #now turns the first argument's source text into the name, and now is then expanded a second
// time as the value. The argument should therefore be a plain constant with no side effects. Only
// the before side goes through FieldsAsBraces, while the msg side is compared exactly as stored.
#define SAME(now, before) Same{#now, now, FieldsAsBraces(before)}

// Compares every listed msg and tables::msg text with its before:: counterpart. A message missing
// from the list below is simply not checked, so each message that should be covered has to appear
// there.
TEST(MessagesTest, EveryMessageIsTheBytesItWasBefore) {
    // Kept as data rather than as separate assertions so that one loop handles every entry. The
    // names on the two sides need not match: each msg::kXml... entry pairs with
    // before::document::, and each tables::msg:: entry pairs with before::tables::.
    const std::vector<Same> messages = {
        SAME(msg::kNoFile, before::kNoFile),
        SAME(msg::kNoCatalogue, before::kNoCatalogue),
        SAME(msg::kFinished, before::kFinished),
        SAME(msg::kNoPeriods, before::kNoPeriods),
        SAME(msg::kXmlNotValid, before::kXmlNotValid),
        SAME(msg::kXmlEntitiesTooLarge, before::kXmlEntitiesTooLarge),
        SAME(msg::kXmlUnreadEntity, before::kXmlUnreadEntity),
        SAME(msg::kXmlTooManyAttributes, before::kXmlTooManyAttributes),
        SAME(msg::kXmlUnsupportedEncoding, before::kXmlUnsupportedEncoding),
        SAME(msg::kNotExchangeDocument, before::kNotExchangeDocument),
        SAME(msg::kNotAnInteger, before::kNotAnInteger),
        SAME(msg::kFieldNotFound, before::kFieldNotFound),
        SAME(msg::kCannotWrite, before::kCannotWrite),
        SAME(msg::kCannotReadDocument, before::kCannotReadDocument),
        SAME(msg::kNoWorkingDirectory, before::kNoWorkingDirectory),
        SAME(msg::kCannotReplaceTables, before::kCannotReplaceTables),
        SAME(msg::kSystemFailure, before::kSystemFailure),
        SAME(msg::kFolderBusy, before::kFolderBusy),
        SAME(msg::kCannotLockFolder, before::kCannotLockFolder),
        SAME(msg::kAdviseCloseMorvalen, before::kAdviseCloseMorvalen),
        SAME(msg::kAdviseFreeSpace, before::kAdviseFreeSpace),
        SAME(msg::kAdviseWritePermission, before::kAdviseWritePermission),
        SAME(msg::kAdviseShorterPath, before::kAdviseShorterPath),
        SAME(msg::kAdviseRemoveLink, before::kAdviseRemoveLink),
        SAME(msg::kAdviseRetry, before::kAdviseRetry),
        SAME(msg::kDoingRead, before::kDoingRead),
        SAME(msg::kDoingLookAt, before::kDoingLookAt),
        SAME(msg::kDoingList, before::kDoingList),
        SAME(msg::kDoingWrite, before::kDoingWrite),
        SAME(msg::kDoingCopy, before::kDoingCopy),
        SAME(msg::kDoingFlush, before::kDoingFlush),
        SAME(msg::kDoingOther, before::kDoingOther),
        SAME(msg::kTablesNotPutBack, before::kTablesNotPutBack),
        SAME(msg::kTablesNotPutBackNewFollow, before::kTablesNotPutBackNewFollow),
        SAME(msg::kTablesStillNotPutBack, before::kTablesStillNotPutBack),
        SAME(msg::kTablesInPlaceUnflushed, before::kTablesInPlaceUnflushed),
        SAME(msg::kOutputLost, before::kOutputLost),
        SAME(msg::kNoFreeCode, before::kNoFreeCode),
        SAME(msg::kNoHelpFile, before::kNoHelpFile),
        SAME(msg::kNoCopies, before::kNoCopies),
        SAME(msg::kCopyLine, before::kCopyLine),
        SAME(msg::kCopyLineOneTable, before::kCopyLineOneTable),
        SAME(msg::kCopyOfRestore, before::kCopyOfRestore),
        SAME(msg::kCopiesNotAFolder, before::kCopiesNotAFolder),
        SAME(msg::kCannotReadCopies, before::kCannotReadCopies),
        SAME(msg::kUnfinishedImport, before::kUnfinishedImport),
        SAME(msg::kFailedImportToPutBack, before::kFailedImportToPutBack),
        SAME(msg::kCopyLineDamaged, before::kCopyLineDamaged),
        SAME(msg::kUnknownCopy, before::kUnknownCopy),
        SAME(msg::kCopyNotWhole, before::kCopyNotWhole),
        SAME(msg::kCopyNoDescription, before::kCopyNoDescription),
        SAME(msg::kCopyBadDescription, before::kCopyBadDescription),
        SAME(msg::kCopyMissingFile, before::kCopyMissingFile),
        SAME(msg::kCopyFileChanged, before::kCopyFileChanged),
        SAME(msg::kCopyDescriptionCut, before::kCopyDescriptionCut),
        SAME(msg::kCopyFileTwice, before::kCopyFileTwice),
        SAME(msg::kCopyBadLine, before::kCopyBadLine),
        SAME(msg::kCopyLineUnknown, before::kCopyLineUnknown),
        SAME(msg::kCopyLineControl, before::kCopyLineControl),
        SAME(msg::kCopyLineRepeated, before::kCopyLineRepeated),
        SAME(msg::kCopyLineAfterCount, before::kCopyLineAfterCount),
        SAME(msg::kCopyLineBadFile, before::kCopyLineBadFile),
        SAME(msg::kCopyLineNotATable, before::kCopyLineNotATable),
        SAME(msg::kCopyLineBadNumber, before::kCopyLineBadNumber),
        SAME(msg::kCopyLineBadCrc, before::kCopyLineBadCrc),
        SAME(msg::kCopyLineBadDate, before::kCopyLineBadDate),
        SAME(msg::kCopyLineBadLabel, before::kCopyLineBadLabel),
        SAME(msg::kCheckHeading, before::kCheckHeading),
        SAME(msg::kCheckCannotWrite, before::kCheckCannotWrite),
        SAME(msg::kCheckTables, before::kCheckTables),
        SAME(msg::kCheckTableLine, before::kCheckTableLine),
        SAME(msg::kCheckNoTable, before::kCheckNoTable),
        SAME(msg::kCheckUnreadable, before::kCheckUnreadable),
        SAME(msg::kCheckRemoved, before::kCheckRemoved),
        SAME(msg::kCheckTableFault, before::kCheckTableFault),
        SAME(msg::kCheckCannotReadTable, before::kCheckCannotReadTable),
        SAME(msg::kCheckTableHeld, before::kCheckTableHeld),
        SAME(msg::kCheckChanges, before::kCheckChanges),
        SAME(msg::kCheckArriving, before::kCheckArriving),
        SAME(msg::kCheckLeaving, before::kCheckLeaving),
        SAME(msg::kCheckMoreNames, before::kCheckMoreNames),
        SAME(msg::kCheckNoNamedChanges, before::kCheckNoNamedChanges),
        SAME(msg::kCheckNotCompared, before::kCheckNotCompared),
        SAME(msg::kCheckCodes, before::kCheckCodes),
        SAME(msg::kCheckCodeLine, before::kCheckCodeLine),
        SAME(msg::kCheckCodeLineNoOrigin, before::kCheckCodeLineNoOrigin),
        SAME(msg::kCheckSubject, before::kCheckSubject),
        SAME(msg::kCheckActivity, before::kCheckActivity),
        SAME(msg::kCheckTeacher, before::kCheckTeacher),
        SAME(msg::kCheckRoom, before::kCheckRoom),
        SAME(msg::kCheckGroup, before::kCheckGroup),
        SAME(msg::kCheckNoAssignment, before::kCheckNoAssignment),
        SAME(msg::kCheckNoAssignmentLine, before::kCheckNoAssignmentLine),
        SAME(msg::kCheckTooFewValues, before::kCheckTooFewValues),
        SAME(msg::kCheckBlankName, before::kCheckBlankName),
        SAME(msg::kCheckNoSubjectCode, before::kCheckNoSubjectCode),
        SAME(msg::kCheckCourseKeyNotANumber, before::kCheckCourseKeyNotANumber),
        SAME(msg::kCheckCourseWithoutGroups, before::kCheckCourseWithoutGroups),
        SAME(msg::kCheckLevels, before::kCheckLevels),
        SAME(msg::kCheckLevelLine, before::kCheckLevelLine),
        SAME(msg::kCheckLevelLineEmpty, before::kCheckLevelLineEmpty),
        SAME(msg::kCheckTemplate, before::kCheckTemplate),
        SAME(msg::kCheckTemplateNotInDocument, before::kCheckTemplateNotInDocument),
        SAME(msg::kCheckNoTemplates, before::kCheckNoTemplates),
        SAME(msg::kCheckOtherTemplates, before::kCheckOtherTemplates),
        SAME(msg::kCheckTemplateLine, before::kCheckTemplateLine),
        SAME(msg::kCheckShortRows, before::kCheckShortRows),
        SAME(msg::kCheckRowSkipped, before::kCheckRowSkipped),
        SAME(msg::kCheckRowMissing, before::kCheckRowMissing),
        SAME(msg::kCheckRowMissingOne, before::kCheckRowMissingOne),
        SAME(msg::kCheckLostCharacters, before::kCheckLostCharacters),
        SAME(msg::kCheckLostLine, before::kCheckLostLine),
        SAME(msg::kCheckNone, before::kCheckNone),
        SAME(msg::kCheckNoneFeminine, before::kCheckNoneFeminine),
        SAME(msg::kCheckNoTemporaryDirectory, before::kCheckNoTemporaryDirectory),
        SAME(msg::kCheckNoScratch, before::kCheckNoScratch),
        SAME(msg::kConfirmRestore, before::kConfirmRestore),
        SAME(msg::kCopyUnusable, before::kCopyUnusable),
        SAME(msg::kOutOfMemory, before::kOutOfMemory),
        SAME(msg::kUnexpectedError, before::kUnexpectedError),
        SAME(msg::kApplicationTitle, before::kApplicationTitle),
        SAME(msg::kMainCaption, before::kMainCaption),
        SAME(msg::kToMorvalen, before::kToMorvalen),
        SAME(msg::kToSiravel, before::kToSiravel),
        SAME(msg::kVersionLabel, before::kVersionLabel),
        SAME(msg::kAccept, before::kAccept),
        SAME(msg::kExit, before::kExit),
        SAME(msg::kHelpButton, before::kHelpButton),
        SAME(msg::kFileDialogTitle, before::kFileDialogTitle),
        SAME(msg::kFileDialogFilter, before::kFileDialogFilter),
        SAME(msg::kFileDialogSuffix, before::kFileDialogSuffix),
        SAME(msg::kChooserCaption, before::kChooserCaption),
        SAME(msg::kChooserPrompt, before::kChooserPrompt),
        SAME(msg::kChooserHours, before::kChooserHours),
        SAME(msg::kChooserNone, before::kChooserNone),
        SAME(msg::kContinue, before::kContinue),
        SAME(msg::kCopiesCaption, before::kCopiesCaption),
        SAME(msg::kCopiesHeading, before::kCopiesHeading),
        SAME(msg::kCopiesColumnWhen, before::kCopiesColumnWhen),
        SAME(msg::kCopiesColumnDocument, before::kCopiesColumnDocument),
        SAME(msg::kCopiesColumnTables, before::kCopiesColumnTables),
        SAME(msg::kCopiesColumnState, before::kCopiesColumnState),
        SAME(msg::kRestoreButton, before::kRestoreButton),
        SAME(msg::kCheckButton, before::kCheckButton),
        SAME(msg::kCloseButton, before::kCloseButton),
        SAME(msg::kReportCaption, before::kReportCaption),
        SAME(msg::kCopyButton, before::kCopyButton),
        SAME(msg::kSaveButton, before::kSaveButton),
        SAME(msg::kSaveDialogTitle, before::kSaveDialogTitle),
        SAME(msg::kSaveDialogFilter, before::kSaveDialogFilter),
        SAME(msg::kSaveDialogSuffix, before::kSaveDialogSuffix),
        SAME(msg::kYes, before::kYes),
        SAME(msg::kNo, before::kNo),
        SAME(msg::kXmlNoNode, before::document::kNoNode),
        SAME(msg::kXmlBadPath, before::document::kBadPath),
        SAME(msg::kXmlNotANodeList, before::document::kNotANodeList),
        SAME(msg::kXmlBadName, before::document::kBadName),
        SAME(msg::kXmlNotAChild, before::document::kNotAChild),
        SAME(msg::kXmlCannotAppend, before::document::kCannotAppend),
        SAME(msg::kXmlSecondRoot, before::document::kSecondRoot),
        SAME(msg::kXmlCannotSetText, before::document::kCannotSetText),
        SAME(tables::msg::kCannotOpen, before::tables::kCannotOpen),
        SAME(tables::msg::kCannotCreate, before::tables::kCannotCreate),
        SAME(tables::msg::kCannotWrite, before::tables::kCannotWrite),
        SAME(tables::msg::kNoSuchFile, before::tables::kNoSuchFile),
        SAME(tables::msg::kNoSuchDirectory, before::tables::kNoSuchDirectory),
        SAME(tables::msg::kInUse, before::tables::kInUse),
        SAME(tables::msg::kIndexInUse, before::tables::kIndexInUse),
        SAME(tables::msg::kAccessDenied, before::tables::kAccessDenied),
        SAME(tables::msg::kNotPlainFile, before::tables::kNotPlainFile),
        SAME(tables::msg::kDiskFull, before::tables::kDiskFull),
        SAME(tables::msg::kDiskError, before::tables::kDiskError),
        SAME(tables::msg::kUnknownFailure, before::tables::kUnknownFailure),
        SAME(tables::msg::kReadOnlyDisk, before::tables::kReadOnlyDisk),
        SAME(tables::msg::kNameTooLong, before::tables::kNameTooLong),
        SAME(tables::msg::kSystemError, before::tables::kSystemError),
        SAME(tables::msg::kDamaged, before::tables::kDamaged),
        SAME(tables::msg::kHeaderCut, before::tables::kHeaderCut),
        SAME(tables::msg::kNoFieldTerminator, before::tables::kNoFieldTerminator),
        SAME(tables::msg::kBadFieldWidth, before::tables::kBadFieldWidth),
        SAME(tables::msg::kNamelessField, before::tables::kNamelessField),
        SAME(tables::msg::kNoFields, before::tables::kNoFields),
        SAME(tables::msg::kRecordLengthMismatch, before::tables::kRecordLengthMismatch),
        SAME(tables::msg::kMissingRecords, before::tables::kMissingRecords),
        SAME(tables::msg::kUnknownFormat, before::tables::kUnknownFormat),
        SAME(tables::msg::kNotOpen, before::tables::kNotOpen),
        SAME(tables::msg::kStillOpen, before::tables::kStillOpen),
        SAME(tables::msg::kNoRecordBeingAdded, before::tables::kNoRecordBeingAdded),
        SAME(tables::msg::kFieldOfAnotherOpening, before::tables::kFieldOfAnotherOpening),
        SAME(tables::msg::kBadLayout, before::tables::kBadLayout),
        SAME(tables::msg::kBadFieldName, before::tables::kBadFieldName),
        SAME(tables::msg::kDuplicateField, before::tables::kDuplicateField),
        SAME(tables::msg::kBadCharacterWidth, before::tables::kBadCharacterWidth),
        SAME(tables::msg::kRecordTooLong, before::tables::kRecordTooLong),
        SAME(tables::msg::kUnknownIndexField, before::tables::kUnknownIndexField),
        SAME(tables::msg::kBadIndexName, before::tables::kBadIndexName),
        SAME(tables::msg::kDuplicateIndex, before::tables::kDuplicateIndex),
        SAME(tables::msg::kIndexFieldNotNumeric, before::tables::kIndexFieldNotNumeric),
        SAME(tables::msg::kIndexesNeedDBase4, before::tables::kIndexesNeedDBase4),
        SAME(tables::msg::kTooManyIndexes, before::tables::kTooManyIndexes),
        SAME(tables::msg::kCannotReadIndex, before::tables::kCannotReadIndex),
        SAME(tables::msg::kIndexDamaged, before::tables::kIndexDamaged),
        SAME(tables::msg::kIndexBadBlockSize, before::tables::kIndexBadBlockSize),
        SAME(tables::msg::kIndexBadTag, before::tables::kIndexBadTag),
        SAME(tables::msg::kIndexBadTree, before::tables::kIndexBadTree),
        SAME(tables::msg::kIndexBadKey, before::tables::kIndexBadKey),
        SAME(tables::msg::kIndexOutOfOrder, before::tables::kIndexOutOfOrder),
        SAME(tables::msg::kIndexRecordsMismatch, before::tables::kIndexRecordsMismatch),
        SAME(tables::msg::kIndexKeyMismatch, before::tables::kIndexKeyMismatch),
        SAME(tables::msg::kIndexNotKept, before::tables::kIndexNotKept),
        SAME(tables::msg::kTagNotKept, before::tables::kTagNotKept),
        SAME(tables::msg::kDBase7IndexNotKept, before::tables::kDBase7IndexNotKept),
        SAME(tables::msg::kKeyOutOfRange, before::tables::kKeyOutOfRange),
        SAME(tables::msg::kValueTooWide, before::tables::kValueTooWide),
        SAME(tables::msg::kNotANumber, before::tables::kNotANumber),
        SAME(tables::msg::kNotALogical, before::tables::kNotALogical),
        SAME(tables::msg::kNotADate, before::tables::kNotADate),
        SAME(tables::msg::kCannotRead, before::tables::kCannotRead),
        SAME(tables::msg::kCannotWriteField, before::tables::kCannotWriteField),
    };
    // EXPECT_EQ does not stop the test, so one run reports every differing message, each labelled
    // by its streamed name. A mismatch appears whether a byte changed, a byte was added or
    // dropped, or one side still holds a field written in a form other than {}.
    for (const Same& message : messages) EXPECT_EQ(message.now, message.before) << message.name;
}

// Checks the list of table names and titles entry by entry and in order. A reordered list fails
// even when the same pairs remain, and an added or dropped entry fails on the size check.
TEST(MessagesTest, TheTablesKeepTheirTitles) {
    // The ten expected pairs of table name and title, in the order kTableTitles must keep. Names
    // and titles are compared exactly, case and spaces included, as in "Jornadas (tabla antigua)".
    const std::vector<std::pair<std::string, std::string>> before = {
        {"ASIGNOMT", "Materias y actividades"}, {"PROFT", "Profesores"}, {"AULAT", "Aulas"}, {"CURSOST", "Cursos"},
        {"GRUPOST", "Grupos"}, {"ASIGT", "Asignaciones"}, {"DIASHORAST", "Horas"},
        {"DIASHORAST2", "Tramos horarios"}, {"PERIODOS", "Periodos"}, {"JORNADAS", "Jornadas (tabla antigua)"}};
    // ASSERT_EQ is fatal, so a size mismatch ends the test before the loop could index past the
    // end of the shorter list. std::size works the same whether kTableTitles is a built-in array
    // or a container.
    ASSERT_EQ(std::size(msg::kTableTitles), before.size());
    // Indexes both lists with the same i, which the assertion above keeps in range for each of
    // them.
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Each field is compared as text against a std::string, so the result depends on the
        // characters and not on where they are stored.
        EXPECT_EQ(msg::kTableTitles[i].table, before[i].first);
        // Any change to a title, even a single space or parenthesis, fails here, because titles
        // are matched in full and not by prefix.
        EXPECT_EQ(msg::kTableTitles[i].title, before[i].second);
    }
}

// Texts and numbers fill the fields in order, accented letters kept as the
// Windows-1252 bytes around them.
TEST(MessagesTest, FormatFillsTheFieldsInOrder) {
    // kCheckRowMissing must hold exactly four {} fields, filled left to right: the std::string,
    // the int 12, the long 3 and the literal "4, 5", which lands verbatim, comma included. Mixing
    // these argument types checks that Format takes each of them in one call. The two adjacent
    // literals in the expected text join into one string. The hex escape stops at the o because o
    // is not a hex digit, so text placed right after such an escape must not begin with 0-9 or
    // a-f.
    EXPECT_EQ(Format(msg::kCheckRowMissing, std::string("PROFESORES"), 12, 3L, "4, 5"),
              "PROFESORES, fila 12 (datos: 3): faltan los datos de las posiciones 4, 5 (la primera es la 0), que se "
              "toman vac\xEDos");
    // tables::msg::kSystemError has two fields. A std::size_t fills the first and a
    // std::string_view the second, which shows that Format also takes unsigned sizes and views. In
    // the expected text, the space after the escape is not a hex digit, and that ends the escape
    // there.
    EXPECT_EQ(Format(tables::msg::kSystemError, std::size_t{5}, std::string_view("Acceso denegado")),
              "error del sistema n.\xBA 5: Acceso denegado");
}

}  // namespace
}  // namespace vindeleo
