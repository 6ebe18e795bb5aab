#pragma once
// Every text that the system shows to the user, in one list: written here as
// UTF-8 ("Operación"), kept by the program as the Windows-1252 bytes that the
// screens and files of the timetable program use, converted while compiling
// (In1252). A message's fields ("{}") are filled by Format (text/Format.h),
// each with the next argument.
//
// The messages come first (the guide lists each of them word for word), the
// table layer's among them; then the texts of the windows and the other texts
// that are not messages.

#include "text/Codepage.h"

namespace vindeleo::msg {

inline constexpr const char* kNoFile = In1252<"No existe archivo">;
inline constexpr const char* kNoCatalogue = In1252<"ATENCIÓN - NIVELEX.DBF No encontrado - Reinstale VINDELEO">;
inline constexpr const char* kFinished = In1252<"Proceso finalizado">;
inline constexpr const char* kNoPeriods = In1252<
    "ATENCIÓN - PERIODOS.DBF No encontrado - Importe de nuevo XML de SIRAVEL.">;
// Its fields: line, column.
inline constexpr const char* kXmlNotValid = In1252<"ATENCIÓN - El archivo XML no es válido (línea {}, columna {})">;
// Its fields: line, column.
inline constexpr const char* kXmlEntitiesTooLarge = In1252<
    "ATENCIÓN - Las entidades del archivo XML se expanden a un texto demasiado grande (línea {}, columna {})">;
// Its fields: line, column.
inline constexpr const char* kXmlUnreadEntity = In1252<
    "ATENCIÓN - El archivo XML remite a otro archivo o a un texto que no define (una entidad externa, de "
    "parámetro o sin declarar), y Vindeleo no lo lee (línea {}, columna {})">;
// Its fields: line, column.
inline constexpr const char* kXmlTooManyAttributes = In1252<
    "ATENCIÓN - Un elemento del archivo XML tiene más de mil atributos: no es un documento de intercambio (línea "
    "{}, columna {})">;
// Its fields: the encoding the document declares.
inline constexpr const char* kXmlUnsupportedEncoding = In1252<
    "ATENCIÓN - El archivo XML está codificado en '{}', una codificación que Vindeleo no puede leer">;
inline constexpr const char* kNotExchangeDocument = In1252<
    "ATENCIÓN - El archivo no es un documento de intercambio de Siravel. Elija el documento que Siravel exporta "
    "para el programa de horarios">;
// Its fields: the text that is not a number.
inline constexpr const char* kNotAnInteger = In1252<"'{}' no es un valor entero válido">;
// Its fields: the field name.
inline constexpr const char* kFieldNotFound = In1252<"No se encuentra el campo '{}'">;
// Its fields: the file's full path.
inline constexpr const char* kCannotWrite = In1252<"Unable to write to {}">;
// Its fields: the export's result file, the system's reason, the advice that
// fits the reason (one of kAdvise...).
inline constexpr const char* kCannotWriteResult = In1252<"Unable to write to {} ({}). {}">;
// Its fields: the document's full path.
inline constexpr const char* kCannotReadDocument = In1252<"No se puede leer el archivo {}">;
// Its fields: the working tables directory.
inline constexpr const char* kNoWorkingDirectory = In1252<
    "No existe la carpeta de trabajo {}: abra Morvalen una vez para que la cree y vuelva a intentarlo">;
// Its fields: the working tables directory, the system's reason, the advice
// that fits the reason (one of kAdvise...).
inline constexpr const char* kCannotReplaceTables = In1252<
    "No se han podido sustituir las tablas de {} ({}); las tablas anteriores se conservan. {}">;
// Its fields: what the system was asked to do (one of kDoing...), the file
// or folder, the system's reason, the advice that fits it. For the failures
// of the system that no other message tells.
inline constexpr const char* kSystemFailure = In1252<"No se ha podido {} {} ({}). {}">;
// Its fields: the working tables directory.
inline constexpr const char* kFolderBusy = In1252<
    "Otra ejecución de Vindeleo está trabajando en la carpeta {} (una importación, una restauración, una "
    "exportación o una comprobación, en este ordenador o en otro). Espere a que termine y vuelva a intentarlo; "
    "las tablas no se han tocado">;
// Its fields: the working tables directory, its lock file, the system's reason.
inline constexpr const char* kCannotLockFolder = In1252<
    "No se puede reservar la carpeta de trabajo {} para esta ejecución (archivo {}: {}); las tablas no se han "
    "tocado">;
// What to do about a failure, by its reason.
inline constexpr const char* kAdviseCloseMorvalen = In1252<"Cierre Morvalen y vuelva a intentarlo">;
inline constexpr const char* kAdviseFreeSpace = In1252<"Libere espacio en el disco y vuelva a intentarlo">;
inline constexpr const char* kAdviseWritePermission = In1252<
    "Pida permiso de escritura en la carpeta a quien administre el equipo y vuelva a intentarlo">;
inline constexpr const char* kAdviseShorterPath = In1252<
    "Use una carpeta de ruta más corta (o acorte los nombres de las carpetas) y vuelva a intentarlo">;
inline constexpr const char* kAdviseRemoveLink = In1252<
    "Quite el enlace o el archivo especial que ocupa ese nombre y vuelva a intentarlo">;
inline constexpr const char* kAdviseRetry = In1252<
    "Vuelva a intentarlo; si se repite, anote el mensaje y avise a quien mantiene el equipo">;
// What the system was asked to do, for kSystemFailure.
inline constexpr const char* kDoingRead = In1252<"leer">;
inline constexpr const char* kDoingLookAt = In1252<"consultar">;
inline constexpr const char* kDoingList = In1252<"ver el contenido de">;
inline constexpr const char* kDoingWrite = In1252<"escribir">;
inline constexpr const char* kDoingCopy = In1252<"guardar la copia de las tablas en">;
inline constexpr const char* kDoingFlush = In1252<"guardar en el disco">;
inline constexpr const char* kDoingOther = In1252<"completar una operación con">;
// Its fields: the working tables directory, the system's reason, the tables
// whose old files are not back yet ("PROFT, AULAST").
inline constexpr const char* kTablesNotPutBack = In1252<
    "No se han podido sustituir las tablas de {} ({}), y todavía no se han podido volver a poner como estaban "
    "estas tablas: {}. Vindeleo las volverá a poner la próxima vez que importe, exporte o restaure; hasta "
    "entonces, no use esas tablas en Morvalen">;
// Its fields: the working tables directory, the system's reason, the tables
// whose old files are not back (the undo could not even be noted down).
inline constexpr const char* kTablesNotPutBackNewFollow = In1252<
    "No se han podido sustituir las tablas de {} ({}), ni volver a poner como estaban estas tablas: {}. Vindeleo "
    "terminará de poner las tablas nuevas la próxima vez que importe, exporte o restaure; hasta entonces, no use "
    "esas tablas en Morvalen">;
// Its fields: the working tables directory, the tables whose old files are
// still not back, the system's reason.
inline constexpr const char* kTablesStillNotPutBack = In1252<
    "Todavía no se han podido volver a poner como estaban las tablas de {}: {} ({}). Vindeleo lo intentará de "
    "nuevo la próxima vez que importe, exporte o restaure; hasta entonces, no use esas tablas en Morvalen">;
// Its fields: the working tables directory, the system's reason, the label
// of the copy that holds the tables replaced.
inline constexpr const char* kTablesInPlaceUnflushed = In1252<
    "Las tablas nuevas ya están en {}, pero el sistema no ha confirmado que se hayan guardado en el disco ({}). "
    "Compruebe el disco; las tablas anteriores están en la copia {}">;

// The command line's standard output was lost (a closed pipe, a full disk):
// told on standard error.
inline constexpr const char* kOutputLost = In1252<
    "No se ha podido escribir en la salida estándar todo lo que dice esta ejecución">;

// Its fields: the code for which no ten-character code is left.
inline constexpr const char* kNoFreeCode = In1252<
    "No quedan códigos libres de diez caracteres para '{}'. Cambie en Siravel algunos de los nombres que "
    "empiezan igual y vuelva a importar">;

// Its fields: the help file's full path.
inline constexpr const char* kNoHelpFile = In1252<"No se encuentra el archivo de ayuda {}">;

// The copies of the tables kept by every import, and their restore.
// Its fields: the copies folder.
inline constexpr const char* kNoCopies = In1252<"No hay copias de las tablas en {}">;
// Its fields: label, date and time, document's file name, number of tables
// (kCopyLineOneTable when the copy holds one table).
inline constexpr const char* kCopyLine = In1252<"{}  {}  {}  {} tablas">;
inline constexpr const char* kCopyLineOneTable = In1252<"{}  {}  {}  {} tabla">;
// Its fields: the label of the copy that was put back (the document column
// of a copy made by a restore).
inline constexpr const char* kCopyOfRestore = In1252<"restauración de {}">;
// Its fields: the copies folder.
inline constexpr const char* kCopiesNotAFolder = In1252<
    "No se pueden guardar ni leer las copias de las tablas en {}: no es una carpeta, sino un archivo, un enlace "
    "u otra cosa. Quítelo o cámbielo de nombre y repita; las tablas no se han tocado">;
// Its fields: the copies folder (or the copy's folder), why it cannot be read.
inline constexpr const char* kCannotReadCopies = In1252<
    "No se pueden leer las copias de las tablas en {}: {}. Las tablas no se han tocado">;
// The first lines of the listing, for what stopped runs left unfinished.
inline constexpr const char* kUnfinishedImport = In1252<
    "importación interrumpida: se completará al empezar la próxima importación, exportación o restauración">;
inline constexpr const char* kFailedImportToPutBack = In1252<
    "importación fallida: sus tablas anteriores se volverán a poner al empezar la próxima importación, "
    "exportación o restauración">;
// Its fields: label, what is wrong with it.
inline constexpr const char* kCopyLineDamaged = In1252<"{}  COPIA NO UTILIZABLE: {}">;
// Its fields: the label asked for, the copies folder.
inline constexpr const char* kUnknownCopy = In1252<
    "ATENCIÓN - No existe la copia '{}' en {}. Las tablas no se han tocado; elija una copia de la lista de copias">;
// Its fields: label, what is wrong with it.
inline constexpr const char* kCopyNotWhole = In1252<
    "ATENCIÓN - La copia {} no se puede restaurar: {}. Las tablas no se han tocado; elija otra copia de la lista">;
// Its fields: the date and time of the copy put back (as the list of copies
// shows it), what it did (kRestoredPutBack, kRestoredRemoved), the date and
// time of the copy that keeps the tables it replaced.
inline constexpr const char* kRestored = In1252<
    "Restaurada la copia del {}.{} Las tablas de antes de restaurarla se guardan en la copia del {}.">;
// Its fields: the tables, by the names staff use, separated by commas.
inline constexpr const char* kRestoredPutBack = In1252<" Vuelven las tablas de la copia: {}.">;
inline constexpr const char* kRestoredRemoved = In1252<" Se han quitado, porque la copia no las tiene: {}.">;
// What can be wrong with a copy; Its fields: a file's name.
inline constexpr const char* kCopyNoDescription = In1252<"falta su descripción COPIA.TXT o no se puede leer">;
inline constexpr const char* kCopyBadDescription = In1252<"su descripción COPIA.TXT está dañada">;
inline constexpr const char* kCopyMissingFile = In1252<"falta el archivo {}">;
inline constexpr const char* kCopyFileChanged = In1252<"el archivo {} está dañado o incompleto">;
inline constexpr const char* kCopyDescriptionCut = In1252<"su descripción COPIA.TXT está incompleta">;
inline constexpr const char* kCopyFileTwice = In1252<"su descripción COPIA.TXT nombra dos veces el archivo {}">;
// Its fields: the line's number (from 1), what is wrong with it (one of kCopyLine...).
inline constexpr const char* kCopyBadLine = In1252<"la línea {} de su descripción COPIA.TXT no es válida: {}">;
inline constexpr const char* kCopyLineUnknown = In1252<"no es ninguno de los datos de una copia">;
inline constexpr const char* kCopyLineControl = In1252<"tiene caracteres de control">;
inline constexpr const char* kCopyLineRepeated = In1252<"repite un dato que va una sola vez">;
inline constexpr const char* kCopyLineAfterCount = In1252<"va detrás del número de archivos, que es la última">;
inline constexpr const char* kCopyLineBadFile = In1252<
    "un archivo no está descrito por su nombre, sus registros, su tamaño y su suma de comprobación">;
// Its fields: the file's name as the line gives it.
inline constexpr const char* kCopyLineNotATable = In1252<"'{}' no es un archivo de las tablas que guarda una copia">;
inline constexpr const char* kCopyLineBadNumber = In1252<"un número no está escrito solo con cifras o no es válido">;
inline constexpr const char* kCopyLineBadCrc = In1252<"la suma de comprobación no tiene ocho cifras hexadecimales">;
inline constexpr const char* kCopyLineBadDate = In1252<"la fecha no tiene la forma dd/mm/aaaa hh:mm:ss">;
inline constexpr const char* kCopyLineBadLabel = In1252<"no nombra una copia">;

// The check of an import (vindeleo-cli check): its report. The report indents
// the lines of each part and the notes on a table.
// Its fields: the document's full path.
inline constexpr const char* kCheckHeading = In1252<
    "Comprobación de la importación de {} (no se ha cambiado ninguna tabla)">;
// Its fields: the working tables directory, the system's reason.
inline constexpr const char* kCheckCannotWrite = In1252<
    "ATENCIÓN - La importación no podría escribir en la carpeta de trabajo {} ({}): se pararía sin cambiar "
    "ninguna tabla">;
// Its fields: the working tables directory.
inline constexpr const char* kCheckTables = In1252<
    "Registros que tiene ahora cada tabla de {}, y los que tendrá después de importar:">;
// Its fields: table, records now, records after.
inline constexpr const char* kCheckTableLine = In1252<"{} {} -> {}">;
inline constexpr const char* kCheckNoTable = In1252<"no existe">;
inline constexpr const char* kCheckUnreadable = In1252<"ilegible">;
inline constexpr const char* kCheckRemoved = In1252<"se elimina">;
// Its fields: table, why it cannot be read.
inline constexpr const char* kCheckTableFault = In1252<"{}: {}">;
// Its fields: the table's file, as the line's reason when the folder cannot be searched for it.
inline constexpr const char* kCheckCannotReadTable = In1252<"No se puede leer la tabla {}">;
// Its fields: table.
inline constexpr const char* kCheckTableHeld = In1252<
    "{}: otro programa la tiene abierta, y la importación se pararía sin cambiar nada. Cierre Morvalen antes de "
    "importar">;
// Who arrives and who goes with the import, by name, after the tables.
inline constexpr const char* kCheckChanges = In1252<
    "Quién llega y quién se va con la importación (comparado con las tablas de ahora):">;
// Its fields: the table's name for staff, how many.
inline constexpr const char* kCheckArriving = In1252<"{} que llegan ({}):">;
inline constexpr const char* kCheckLeaving = In1252<"{} que ya no estarán ({}):">;
// Its fields: how many names are not listed.
inline constexpr const char* kCheckMoreNames = In1252<"y {} más">;
inline constexpr const char* kCheckNoNamedChanges = In1252<"ningún cambio">;
// Its fields: the table's name for staff, why its working table cannot be compared.
inline constexpr const char* kCheckNotCompared = In1252<"{}: no se pueden comparar ({})">;
// Its fields: how many.
inline constexpr const char* kCheckCodes = In1252<"Códigos que cambian o se crean al importar ({}):">;
// Its fields: kind, name, code kept, origin.
inline constexpr const char* kCheckCodeLine = In1252<"{} '{}': {} (en lugar de {})">;
// Its fields: kind, name, code kept.
inline constexpr const char* kCheckCodeLineNoOrigin = In1252<"{} '{}': {} (sin código propio)">;
inline constexpr const char* kCheckSubject = In1252<"Materia">;
inline constexpr const char* kCheckActivity = In1252<"Actividad">;
inline constexpr const char* kCheckTeacher = In1252<"Profesor">;
inline constexpr const char* kCheckRoom = In1252<"Aula">;
inline constexpr const char* kCheckGroup = In1252<"Grupo">;
// Its fields: how many.
inline constexpr const char* kCheckNoAssignment = In1252<"Materias que no llegarán a ningún grupo ({}):">;
// Its fields: row number, subject name, course key, reason.
inline constexpr const char* kCheckNoAssignmentLine = In1252<"fila {}, '{}' (curso '{}'): {}">;
inline constexpr const char* kCheckTooFewValues = In1252<"la fila tiene menos de dos datos">;
inline constexpr const char* kCheckBlankName = In1252<"el nombre está en blanco">;
inline constexpr const char* kCheckNoSubjectCode = In1252<"la materia no tiene código">;
inline constexpr const char* kCheckCourseKeyNotANumber = In1252<"la clave del curso no es un número">;
inline constexpr const char* kCheckCourseWithoutGroups = In1252<"el curso no tiene grupos">;
// Its fields: how many.
inline constexpr const char* kCheckLevels = In1252<
    "Cursos que no están en el catálogo de niveles y reciben el nivel 'Niv' ({}):">;
// Its fields: course key, course name.
inline constexpr const char* kCheckLevelLine = In1252<"{} '{}'">;
// Its fields: course key, course name.
inline constexpr const char* kCheckLevelLineEmpty = In1252<"{} '{}' (está en el catálogo, sin nivel)">;
// Its fields: template code, template name.
inline constexpr const char* kCheckTemplate = In1252<"Plantilla horaria que se aplica: {} ({})">;
// Its fields: template code.
inline constexpr const char* kCheckTemplateNotInDocument = In1252<
    "Plantilla horaria que se aplica: '{}', que ninguna fila de JORNADAS_ESCOLARES tiene">;
inline constexpr const char* kCheckNoTemplates = In1252<
    "Plantilla horaria que se aplica: ninguna (el documento no trae plantillas)">;
inline constexpr const char* kCheckOtherTemplates = In1252<"Otras plantillas del documento:">;
// Its fields: template code, template name.
inline constexpr const char* kCheckTemplateLine = In1252<"{} ({})">;
// Its fields: how many.
inline constexpr const char* kCheckShortRows = In1252<"Filas del documento a las que les faltan datos ({}):">;
// Its fields: section, row number, values it has.
inline constexpr const char* kCheckRowSkipped = In1252<
    "{}, fila {} (datos: {}): no se importa, porque una fila necesita al menos dos datos">;
// Its fields: section, row number, values it has, the missing positions
// (kCheckRowMissingOne when one is missing).
inline constexpr const char* kCheckRowMissing = In1252<
    "{}, fila {} (datos: {}): faltan los datos de las posiciones {} (la primera es la 0), que se toman vacíos">;
inline constexpr const char* kCheckRowMissingOne = In1252<
    "{}, fila {} (datos: {}): falta el dato de la posición {} (la primera es la 0), que se toma vacío">;
// Its fields: how many.
inline constexpr const char* kCheckLostCharacters = In1252<
    "Datos con caracteres que las tablas de Morvalen no pueden guardar y que quedan como '?' ({}):">;
// Its fields: section, row number, position, the value as it is read, the characters lost.
inline constexpr const char* kCheckLostLine = In1252<"{}, fila {}, posición {}: '{}' ({})">;
inline constexpr const char* kCheckNone = In1252<"ninguno">;
inline constexpr const char* kCheckNoneFeminine = In1252<"ninguna">;
// Its fields: the system's reason.
inline constexpr const char* kCheckNoTemporaryDirectory = In1252<
    "No se encuentra la carpeta temporal del sistema para la comprobación: {}">;
// Its fields: the temporary directory, the system's reason.
inline constexpr const char* kCheckNoScratch = In1252<
    "No se puede crear la carpeta temporal de la comprobación en {}: {}">;

// The window of the copies ("vindeleo copias"). Its fields: the copy's date
// and time, its document's file name (or "restauración de ...").
inline constexpr const char* kConfirmRestore = In1252<
    "¿Volver a poner las tablas de la copia del {} ({})? Las tablas de ahora se guardan en una copia nueva.">;
// Said first when restoring would remove tables (kConfirmRestoreRemovesNeeded
// when the timetable program needs them). Its fields: the tables, by the
// names staff use, separated by commas.
inline constexpr const char* kConfirmRestoreRemoves = In1252<
    "ATENCIÓN - Esta copia no tiene las tablas {}: restaurarla las quita de la carpeta de trabajo.">;
inline constexpr const char* kConfirmRestoreRemovesNeeded = In1252<
    "ATENCIÓN - Esta copia no tiene las tablas {}: restaurarla las quita de la carpeta de trabajo, y Morvalen "
    "las necesita para el horario.">;
// Its fields: what is wrong with the copy (its state in the list).
inline constexpr const char* kCopyUnusable = In1252<"no utilizable: {}">;

// A run or a window's action ended by something other than the system's own
// errors: the lack of memory, and a fault of the program of no known kind.
inline constexpr const char* kOutOfMemory = In1252<"No hay memoria suficiente para terminar el trabajo">;
inline constexpr const char* kUnexpectedError = In1252<
    "Se ha producido un error inesperado y el trabajo se ha detenido">;

}  // namespace vindeleo::msg

// The messages of the table layer.
namespace vindeleo::tables::msg {

// The table's file, the reason.
inline constexpr const char* kCannotOpen = In1252<"No se puede abrir la tabla {}: {}">;
inline constexpr const char* kCannotCreate = In1252<"No se puede crear la tabla {}: {}">;
inline constexpr const char* kCannotWrite = In1252<"No se puede escribir la tabla {}: {}">;

// Reasons.
inline constexpr const char* kNoSuchFile = In1252<"no existe el archivo">;
inline constexpr const char* kNoSuchDirectory = In1252<"no existe la carpeta">;
inline constexpr const char* kInUse = In1252<"otro programa la tiene abierta">;
inline constexpr const char* kIndexInUse = In1252<"otro programa lo tiene abierto">;  // an index
inline constexpr const char* kAccessDenied = In1252<"permiso denegado">;
inline constexpr const char* kNotPlainFile = In1252<"no es un archivo normal, sino un enlace o un archivo especial">;
inline constexpr const char* kDiskFull = In1252<"no queda espacio en el disco">;
inline constexpr const char* kDiskError = In1252<"error de lectura o escritura en el disco">;
inline constexpr const char* kUnknownFailure = In1252<"fallo sin causa conocida">;
inline constexpr const char* kReadOnlyDisk = In1252<"el disco es de solo lectura">;
inline constexpr const char* kNameTooLong = In1252<"la ruta es demasiado larga">;
// The system's error number, the system's own words for it.
inline constexpr const char* kSystemError = In1252<"error del sistema n.º {}: {}">;

// The file, what is wrong with it.
inline constexpr const char* kDamaged = In1252<"El archivo {} está dañado o incompleto ({})">;
// Details of a damaged file.
inline constexpr const char* kHeaderCut = In1252<"la cabecera está incompleta">;
inline constexpr const char* kNoFieldTerminator = In1252<"la lista de campos no termina donde indica la cabecera">;
// The field's name.
inline constexpr const char* kBadFieldWidth = In1252<"el campo '{}' tiene una anchura no válida">;
inline constexpr const char* kNamelessField = In1252<"hay un campo sin nombre">;
inline constexpr const char* kNoFields = In1252<"la tabla no tiene campos">;
// Record length in the header, sum of the field widths plus the deletion flag.
inline constexpr const char* kRecordLengthMismatch = In1252<
    "la longitud de registro de la cabecera ({}) no coincide con la de los campos ({})">;
// Records announced, records present.
inline constexpr const char* kMissingRecords = In1252<
    "la cabecera anuncia más registros ({}) de los que contiene el archivo ({})">;

// The file, the version byte in hexadecimal.
inline constexpr const char* kUnknownFormat = In1252<"El archivo {} no es una tabla dBase reconocida (versión {})">;

// The table's name.
inline constexpr const char* kNotOpen = In1252<"La tabla {} no está abierta">;
inline constexpr const char* kStillOpen = In1252<"La tabla {} está abierta; ciérrela antes">;
inline constexpr const char* kNoRecordBeingAdded = In1252<"La tabla {} no tiene ningún registro en curso de alta">;
// The field's number (from 1), the table's name: a field handle of another
// table, or of an earlier opening of this one.
inline constexpr const char* kFieldOfAnotherOpening = In1252<
    "El campo n.º {} no es de la tabla {} tal como está abierta">;

// The table's name, what is wrong with its definition.
inline constexpr const char* kBadLayout = In1252<"La definición de la tabla {} no es válida: {}">;
// The field's name.
inline constexpr const char* kBadFieldName = In1252<"el nombre de campo '{}' no es válido">;
inline constexpr const char* kDuplicateField = In1252<"el campo '{}' está repetido">;
inline constexpr const char* kBadCharacterWidth = In1252<"el campo '{}' debe tener de 1 a 254 caracteres">;
inline constexpr const char* kRecordTooLong = In1252<"los registros superan la longitud máxima">;
// The index's name, the field's name.
inline constexpr const char* kUnknownIndexField = In1252<"el índice '{}' usa el campo '{}', que la tabla no tiene">;

// The index's name.
inline constexpr const char* kBadIndexName = In1252<"el nombre de índice '{}' no es válido">;
inline constexpr const char* kDuplicateIndex = In1252<"el índice '{}' está repetido">;
// The index's name, the field's name.
inline constexpr const char* kIndexFieldNotNumeric = In1252<"el índice '{}' usa el campo '{}', que no es numérico">;
inline constexpr const char* kIndexesNeedDBase4 = In1252<"solo las tablas dBase IV llevan índices">;
inline constexpr const char* kTooManyIndexes = In1252<"tiene más de 47 índices">;

// The index file, the reason.
inline constexpr const char* kCannotReadIndex = In1252<"No se puede leer el índice {}: {}">;
// The index file, what is wrong with it.
inline constexpr const char* kIndexDamaged = In1252<"El índice {} está dañado o no corresponde a la tabla ({})">;
// Details of a damaged index.
inline constexpr const char* kIndexBadBlockSize = In1252<"el tamaño de bloque no es válido">;
// The tag's number, from 1.
inline constexpr const char* kIndexBadTag = In1252<"la etiqueta {} no es válida">;
// The tag's name.
inline constexpr const char* kIndexBadTree = In1252<"el árbol de la etiqueta {} está mal formado">;
inline constexpr const char* kIndexBadKey = In1252<"la etiqueta {} tiene una clave que no es un número">;
inline constexpr const char* kIndexOutOfOrder = In1252<"las claves de la etiqueta {} no están en orden">;
inline constexpr const char* kIndexRecordsMismatch = In1252<
    "la etiqueta {} no recoge cada registro de la tabla una vez">;
// The record's number, the tag's name.
inline constexpr const char* kIndexKeyMismatch = In1252<
    "la clave del registro {} en la etiqueta {} no es la de su campo">;

// The table's name, the reason.
inline constexpr const char* kIndexNotKept = In1252<
    "No se pueden añadir registros a la tabla {}, porque su índice no se podría mantener al día: {}">;
// Reasons. The tag's name, the index file.
inline constexpr const char* kTagNotKept = In1252<
    "la etiqueta {} del índice {} no es ascendente sobre un campo numérico">;
// The index file.
inline constexpr const char* kDBase7IndexNotKept = In1252<"el índice {} es de dBase 7">;
// The value.
inline constexpr const char* kKeyOutOfRange = In1252<"El valor {} no cabe en una clave de índice">;

// The value as text, the field's name.
inline constexpr const char* kValueTooWide = In1252<"El valor {} no cabe en el campo '{}'">;
// The text.
inline constexpr const char* kNotANumber = In1252<"'{}' no es un valor numérico válido">;
inline constexpr const char* kNotALogical = In1252<"'{}' no es un valor lógico válido">;
inline constexpr const char* kNotADate = In1252<"'{}' no es una fecha válida (AAAAMMDD)">;
// The field's name, its type letter.
inline constexpr const char* kCannotRead = In1252<"El campo '{}' (tipo {}) no se puede leer de esta forma">;
inline constexpr const char* kCannotWriteField = In1252<"El campo '{}' (tipo {}) no admite este valor">;

}  // namespace vindeleo::tables::msg

namespace vindeleo::msg {

// Texts of the desktop windows.
inline constexpr const char* kApplicationTitle = In1252<"Vindeleo">;
inline constexpr const char* kMainCaption = In1252<"Exportar e importar datos entre Morvalen y Siravel">;
inline constexpr const char* kToMorvalen = In1252<"Transformar datos desde Siravel hacia Morvalen ">;  // the trailing blank belongs to it
inline constexpr const char* kToSiravel = In1252<"Transformar datos desde Morvalen hacia Siravel">;
inline constexpr const char* kVersionLabel = In1252<"Vindeleo para VL09 V-1.0">;
inline constexpr const char* kAccept = In1252<"Aceptar">;
inline constexpr const char* kExit = In1252<"&Salir">;
inline constexpr const char* kHelpButton = In1252<"F1 Ayuda">;
inline constexpr const char* kFileDialogTitle = In1252<"Archivo XML">;
inline constexpr const char* kFileDialogFilter = In1252<"*.xml">;
inline constexpr const char* kFileDialogSuffix = In1252<"xml">;
inline constexpr const char* kChooserCaption = In1252<"Plantillas Horarias">;
inline constexpr const char* kChooserPrompt = In1252<
    "Seleccione la Plantilla Horaria que quiere aplicar a su Horario en Morvalen.">;
// The chooser opened by the check of a document, which applies nothing.
inline constexpr const char* kChooserPromptCheck = In1252<"Seleccione la Plantilla Horaria que quiere comprobar.">;
inline constexpr const char* kChooserHours = In1252<"HORAS">;
inline constexpr const char* kChooserNone = In1252<"-">;
inline constexpr const char* kContinue = In1252<"Continuar">;
inline constexpr const char* kCopiesCaption = In1252<"Copias de las tablas">;
inline constexpr const char* kCopiesHeading = In1252<"Copias de las tablas que guarda cada importación">;
inline constexpr const char* kCopiesColumnWhen = In1252<"Fecha y hora">;
inline constexpr const char* kCopiesColumnDocument = In1252<"Documento">;
inline constexpr const char* kCopiesColumnTables = In1252<"Tablas">;
inline constexpr const char* kCopiesColumnState = In1252<"Estado">;
inline constexpr const char* kRestoreButton = In1252<"&Restaurar">;
inline constexpr const char* kCheckButton = In1252<"Re&visar un documento...">;
inline constexpr const char* kCloseButton = In1252<"&Cerrar">;
inline constexpr const char* kReportCaption = In1252<"Comprobación de la importación">;
inline constexpr const char* kCopyButton = In1252<"C&opiar">;
inline constexpr const char* kSaveButton = In1252<"&Guardar...">;
inline constexpr const char* kSaveDialogTitle = In1252<"Guardar el informe">;
inline constexpr const char* kSaveDialogFilter = In1252<"*.txt">;
inline constexpr const char* kSaveDialogSuffix = In1252<"txt">;
inline constexpr const char* kYes = In1252<"&Sí">;
inline constexpr const char* kNo = In1252<"&No">;

// Faults of the program's own use of the exchange document (an operation on
// a node that is not there, a path the program wrote wrong): no document
// causes them, so the guide does not list them.
inline constexpr const char* kXmlNoNode = In1252<"Operación sobre un nodo inexistente del documento XML">;
// Its fields: the path.
inline constexpr const char* kXmlBadPath = In1252<"Expresión XPath no válida: {}">;
inline constexpr const char* kXmlNotANodeList = In1252<"La expresión XPath no devuelve una lista de nodos: {}">;
// Its fields: the name.
inline constexpr const char* kXmlBadName = In1252<"Nombre de elemento o atributo no válido: '{}'">;
inline constexpr const char* kXmlNotAChild = In1252<"El nodo que se quiere quitar no es hijo de este nodo">;
inline constexpr const char* kXmlCannotAppend = In1252<"No se puede insertar el nodo en esta posición del documento XML">;
inline constexpr const char* kXmlSecondRoot = In1252<"El documento XML solo admite un elemento raíz">;
inline constexpr const char* kXmlCannotSetText = In1252<"No se puede cambiar el texto de este nodo del documento XML">;

// The tables by the names staff use, in the order in which an import writes
// them, then the old grid that imports take away.
struct TableTitle {
    const char* table;
    const char* title;
};
inline constexpr TableTitle kTableTitles[] = {
    {"ASIGNOMT", In1252<"Materias y actividades">},
    {"PROFT", In1252<"Profesores">},
    {"AULAT", In1252<"Aulas">},
    {"CURSOST", In1252<"Cursos">},
    {"GRUPOST", In1252<"Grupos">},
    {"ASIGT", In1252<"Asignaciones">},
    {"DIASHORAST", In1252<"Horas">},
    {"DIASHORAST2", In1252<"Tramos horarios">},
    {"PERIODOS", In1252<"Periodos">},
    {"JORNADAS", In1252<"Jornadas (tabla antigua)">},
};

}  // namespace vindeleo::msg
