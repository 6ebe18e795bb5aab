/*
 * Holds the reference bytes of each user-facing message, as constant strings grouped into a
 * general set, a set for XML document operations and a set for table and index files. Accented
 * letters are written as single-byte escapes, so each literal gives the exact byte sequence of the
 * older text whatever encoding the compiler uses for source files. Placeholders follow printf
 * conventions (%s for text, %d for integers). Their order and count must match whatever arguments
 * a converted text is formatted with. The constants are inline constexpr, so any number of test
 * sources can include the header without duplicate definitions.
 */
#pragma once
// Every message as the program showed it before the messages were written as
// UTF-8 text: the Windows-1252 bytes, to compare the converted texts with.

namespace vindeleo::before {

// Pure ASCII texts like this one are the same bytes in Windows-1252 and UTF-8, so only the escaped
// bytes above 0x7F can differ from a converted text.
inline constexpr const char* kNoFile = "No existe archivo";
// The escape can sit directly before "N" because N is not a hexadecimal digit; the escape ends at
// the first non-hex character.
inline constexpr const char* kNoCatalogue =
    "ATENCI\xD3N - NIVELEX.DBF No encontrado - Reinstale VINDELEO";
inline constexpr const char* kFinished = "Proceso finalizado";
inline constexpr const char* kNoPeriods =
    "ATENCI\xD3N - PERIODOS.DBF No encontrado - Importe de nuevo XML de SIRAVEL.";
// The two %d take the line first and the column second; swapping the arguments would still format
// but would report the position reversed.
inline constexpr const char* kXmlNotValid =
    "ATENCI\xD3N - El archivo XML no es v\xE1lido (l\xEDnea %d, columna %d)";
inline constexpr const char* kXmlEntitiesTooLarge =
    "ATENCI\xD3N - Las entidades del archivo XML se expanden a un texto demasiado grande (l\xEDnea %d, columna %d)";
// Adjacent literals are joined by the compiler into one string, so the split across lines adds no
// characters.
inline constexpr const char* kXmlUnreadEntity =
    "ATENCI\xD3N - El archivo XML remite a otro archivo o a un texto que no define (una entidad externa, de "
    "par\xE1metro o sin declarar), y Vindeleo no lo lee (l\xEDnea %d, columna %d)";
inline constexpr const char* kXmlTooManyAttributes =
    "ATENCI\xD3N - Un elemento del archivo XML tiene m\xE1s de mil atributos: no es un documento de intercambio "
    "(l\xEDnea %d, columna %d)";
// The %s sits inside quotes and takes the encoding name as the document declared it.
inline constexpr const char* kXmlUnsupportedEncoding =
    "ATENCI\xD3N - El archivo XML est\xE1 codificado en '%s', una codificaci\xF3n que Vindeleo no puede leer";
inline constexpr const char* kNotExchangeDocument =
    "ATENCI\xD3N - El archivo no es un documento de intercambio de Siravel. Elija el documento que Siravel "
    "exporta para el programa de horarios";
inline constexpr const char* kNotAnInteger = "'%s' no es un valor entero v\xE1lido";
inline constexpr const char* kFieldNotFound = "No se encuentra el campo '%s'";
inline constexpr const char* kCannotWrite = "Unable to write to %s";
inline constexpr const char* kCannotReadDocument = "No se puede leer el archivo %s";
// The single %s takes the folder path; the folder-lock test expects a converted refusal for a
// missing folder to begin with the words before it.
inline constexpr const char* kNoWorkingDirectory =
    "No existe la carpeta de trabajo %s: abra Morvalen una vez para que la cree y vuelva a intentarlo";
// Three %s: the folder, a short reason that reads inside the parentheses, and a closing sentence
// such as the kAdvise texts below.
inline constexpr const char* kCannotReplaceTables =
    "No se han podido sustituir las tablas de %s (%s); las tablas anteriores se conservan. %s";
// Four %s in a row; the kDoing phrases below are infinitives that read in the first slot after "No
// se ha podido".
inline constexpr const char* kSystemFailure = "No se ha podido %s %s (%s). %s";
// Up to and including "carpeta " this is the same prefix the folder-lock test expects each refused
// run's message to start with, followed there by the folder path.
inline constexpr const char* kFolderBusy =
    "Otra ejecuci\xF3n de Vindeleo est\xE1 trabajando en la carpeta %s (una importaci\xF3n, una restauraci\xF3n, "
    "una exportaci\xF3n o una comprobaci\xF3n, en este ordenador o en otro). Espere a que termine y vuelva a "
    "intentarlo; las tablas no se han tocado";
// Three %s: the folder, the lock file's name, and the reason it could not be reserved.
inline constexpr const char* kCannotLockFolder =
    "No se puede reservar la carpeta de trabajo %s para esta ejecuci\xF3n (archivo %s: %s); las tablas no se han "
    "tocado";
// The advice texts are whole sentences without a final period, so they can close a message that
// ends in %s.
inline constexpr const char* kAdviseCloseMorvalen = "Cierre Morvalen y vuelva a intentarlo";
inline constexpr const char* kAdviseFreeSpace = "Libere espacio en el disco y vuelva a intentarlo";
inline constexpr const char* kAdviseWritePermission =
    "Pida permiso de escritura en la carpeta a quien administre el equipo y vuelva a intentarlo";
inline constexpr const char* kAdviseShorterPath =
    "Use una carpeta de ruta m\xE1s corta (o acorte los nombres de las carpetas) y vuelva a intentarlo";
inline constexpr const char* kAdviseRemoveLink =
    "Quite el enlace o el archivo especial que ocupa ese nombre y vuelva a intentarlo";
inline constexpr const char* kAdviseRetry =
    "Vuelva a intentarlo; si se repite, anote el mensaje y avise a quien mantiene el equipo";
// Each kDoing phrase is a verb or verb phrase in the infinitive; "ver el contenido de" and
// "completar una operación con" end in a preposition so the path that follows completes them.
inline constexpr const char* kDoingRead = "leer";
inline constexpr const char* kDoingLookAt = "consultar";
inline constexpr const char* kDoingList = "ver el contenido de";
inline constexpr const char* kDoingWrite = "escribir";
inline constexpr const char* kDoingCopy = "guardar la copia de las tablas en";
inline constexpr const char* kDoingFlush = "guardar en el disco";
inline constexpr const char* kDoingOther = "completar una operaci\xF3n con";
// The literal is split after "\xED" because "a" is a hexadecimal digit: written together, the
// escape would swallow it and give a different byte.
inline constexpr const char* kTablesNotPutBack =
    "No se han podido sustituir las tablas de %s (%s), y todav\xED" "a no se han podido volver a poner como estaban "
    "estas tablas: %s. Vindeleo las volver\xE1 a poner la pr\xF3xima vez que importe, exporte o restaure; hasta "
    "entonces, no use esas tablas en Morvalen";
// Same three %s as the text above; it differs in saying the new tables will be finished, not that
// the old ones will be put back.
inline constexpr const char* kTablesNotPutBackNewFollow =
    "No se han podido sustituir las tablas de %s (%s), ni volver a poner como estaban estas tablas: %s. Vindeleo "
    "terminar\xE1 de poner las tablas nuevas la pr\xF3xima vez que importe, exporte o restaure; hasta entonces, "
    "no use esas tablas en Morvalen";
// Split for the same reason as before: "\xED" followed directly by "a" would be read as one longer
// escape.
inline constexpr const char* kTablesStillNotPutBack =
    "Todav\xED" "a no se han podido volver a poner como estaban las tablas de %s: %s (%s). Vindeleo lo intentar\xE1 "
    "de nuevo la pr\xF3xima vez que importe, exporte o restaure; hasta entonces, no use esas tablas en Morvalen";
// Three %s: the folder, the reason the flush was not confirmed, and the label of the copy that
// keeps the previous tables.
inline constexpr const char* kTablesInPlaceUnflushed =
    "Las tablas nuevas ya est\xE1n en %s, pero el sistema no ha confirmado que se hayan guardado en el disco (%s). "
    "Compruebe el disco; las tablas anteriores est\xE1n en la copia %s";

inline constexpr const char* kOutputLost =
    "No se ha podido escribir en la salida est\xE1ndar todo lo que dice esta ejecuci\xF3n";

// "\xF3" is closed before "digo" because "d" is a hexadecimal digit.
inline constexpr const char* kNoFreeCode =
    "No quedan c\xF3" "digos libres de diez caracteres para '%s'. Cambie en Siravel algunos de los nombres que "
    "empiezan igual y vuelva a importar";

inline constexpr const char* kNoHelpFile = "No se encuentra el archivo de ayuda %s";

// The single %s takes the folder where copies are looked for.
inline constexpr const char* kNoCopies = "No hay copias de las tablas en %s";
// Four %s separated by two blanks each; the last is the table count as text.
inline constexpr const char* kCopyLine = "%s  %s  %s  %s tablas";
// Differs from kCopyLine only in the singular noun, for a count of one; "1 tablas" would otherwise
// result.
inline constexpr const char* kCopyLineOneTable = "%s  %s  %s  %s tabla";
inline constexpr const char* kCopyOfRestore = "restauraci\xF3n de %s";
// Matches the case exercised by the staging tests where COPIAS is a plain file, which makes the
// commit fail and leave every table as it was.
inline constexpr const char* kCopiesNotAFolder =
    "No se pueden guardar ni leer las copias de las tablas en %s: no es una carpeta, sino un archivo, un enlace u "
    "otra cosa. Qu\xEDtelo o c\xE1mbielo de nombre y repita; las tablas no se han tocado";
inline constexpr const char* kCannotReadCopies =
    "No se pueden leer las copias de las tablas en %s: %s. Las tablas no se han tocado";
// Starts in lower case, so it reads as a clause inside a longer line rather than as a sentence of
// its own.
inline constexpr const char* kUnfinishedImport =
    "importaci\xF3n interrumpida: se completar\xE1 al empezar la pr\xF3xima importaci\xF3n, exportaci\xF3n o "
    "restauraci\xF3n";
inline constexpr const char* kFailedImportToPutBack =
    "importaci\xF3n fallida: sus tablas anteriores se volver\xE1n a poner al empezar la pr\xF3xima "
    "importaci\xF3n, exportaci\xF3n o restauraci\xF3n";
// The first %s takes the copy's label, the second the reason it cannot be used.
inline constexpr const char* kCopyLineDamaged = "%s  COPIA NO UTILIZABLE: %s";
// Two %s: the label asked for, then the folder searched.
inline constexpr const char* kUnknownCopy =
    "ATENCI\xD3N - No existe la copia '%s' en %s. Las tablas no se han tocado; elija una copia de la lista de copias";
// The second %s takes one of the reasons defined just below.
inline constexpr const char* kCopyNotWhole =
    "ATENCI\xD3N - La copia %s no se puede restaurar: %s. Las tablas no se han tocado; elija otra copia de la lista";
// The staging tests search a copy's fault for short fragments that occur in these reasons: "dos
// veces", "control", "una sola vez", "no nombra", "ninguno de los datos", "cifras",
// "hexadecimales" and "dd/mm/aaaa"; rewording one of them changes what those searches can find.
inline constexpr const char* kCopyNoDescription = "falta su descripci\xF3n COPIA.TXT o no se puede leer";
// "\xF1" is ended before "ada" because "a" is a hexadecimal digit.
inline constexpr const char* kCopyBadDescription = "su descripci\xF3n COPIA.TXT est\xE1 da\xF1" "ada";
inline constexpr const char* kCopyMissingFile = "falta el archivo %s";
inline constexpr const char* kCopyFileChanged = "el archivo %s est\xE1 da\xF1" "ado o incompleto";
inline constexpr const char* kCopyDescriptionCut = "su descripci\xF3n COPIA.TXT est\xE1 incompleta";
inline constexpr const char* kCopyFileTwice = "su descripci\xF3n COPIA.TXT nombra dos veces el archivo %s";
// %d is the description line's number and %s one of the line-level reasons that follow.
inline constexpr const char* kCopyBadLine = "la l\xEDnea %d de su descripci\xF3n COPIA.TXT no es v\xE1lida: %s";
inline constexpr const char* kCopyLineUnknown = "no es ninguno de los datos de una copia";
inline constexpr const char* kCopyLineControl = "tiene caracteres de control";
inline constexpr const char* kCopyLineRepeated = "repite un dato que va una sola vez";
inline constexpr const char* kCopyLineAfterCount = "va detr\xE1s del n\xFAmero de archivos, que es la \xFAltima";
inline constexpr const char* kCopyLineBadFile =
    "un archivo no est\xE1 descrito por su nombre, sus registros, su tama\xF1o y su suma de comprobaci\xF3n";
// The %s receives the file name from the description line; for the line "archivo=NOTAS.TXT;" the
// fault then contains NOTAS.TXT.
inline constexpr const char* kCopyLineNotATable = "'%s' no es un archivo de las tablas que guarda una copia";
// Covers each malformed number in a description line, such as a sign, a leading blank or a value
// too large.
inline constexpr const char* kCopyLineBadNumber = "un n\xFAmero no est\xE1 escrito solo con cifras o no es v\xE1lido";
inline constexpr const char* kCopyLineBadCrc = "la suma de comprobaci\xF3n no tiene ocho cifras hexadecimales";
// The form shown, with two-digit day, month and time parts and a four-digit year, is the one a
// copy's "fecha=" line is checked against.
inline constexpr const char* kCopyLineBadDate = "la fecha no tiene la forma dd/mm/aaaa hh:mm:ss";
inline constexpr const char* kCopyLineBadLabel = "no nombra una copia";

// The %s takes the document being checked.
inline constexpr const char* kCheckHeading =
    "Comprobaci\xF3n de la importaci\xF3n de %s (no se ha cambiado ninguna tabla)";
// Two %s: the working folder and the reason it cannot be written; the splits keep "\xED" apart
// from the following "a".
inline constexpr const char* kCheckCannotWrite =
    "ATENCI\xD3N - La importaci\xF3n no podr\xED" "a escribir en la carpeta de trabajo %s (%s): se parar\xED" "a sin "
    "cambiar ninguna tabla";
inline constexpr const char* kCheckTables =
    "Registros que tiene ahora cada tabla de %s, y los que tendr\xE1 despu\xE9s de importar:";
// Three %s: the table name, then its record count now and after import; the words "no existe",
// "ilegible" and "se elimina" read in either count slot.
inline constexpr const char* kCheckTableLine = "%s %s -> %s";
inline constexpr const char* kCheckNoTable = "no existe";
inline constexpr const char* kCheckUnreadable = "ilegible";
inline constexpr const char* kCheckRemoved = "se elimina";
inline constexpr const char* kCheckTableFault = "%s: %s";
inline constexpr const char* kCheckCannotReadTable = "No se puede leer la tabla %s";
// Also split after "\xED" so the following "a" stays a letter.
inline constexpr const char* kCheckTableHeld =
    "%s: otro programa la tiene abierta, y la importaci\xF3n se parar\xED" "a sin cambiar nada. Cierre Morvalen "
    "antes de importar";
inline constexpr const char* kCheckChanges =
    "Qui\xE9n llega y qui\xE9n se va con la importaci\xF3n (comparado con las tablas de ahora):";
// %s names the kind of entry, such as "Profesor"; %d is how many follow.
inline constexpr const char* kCheckArriving = "%s que llegan (%d):";
inline constexpr const char* kCheckLeaving = "%s que ya no estar\xE1n (%d):";
// The %d counts names not listed.
inline constexpr const char* kCheckMoreNames = "y %d m\xE1s";
inline constexpr const char* kCheckNoNamedChanges = "ning\xFAn cambio";
inline constexpr const char* kCheckNotCompared = "%s: no se pueden comparar (%s)";
// "\xF3" is separated from "digos" because "d" is a hexadecimal digit.
inline constexpr const char* kCheckCodes = "C\xF3" "digos que cambian o se crean al importar (%d):";
// Four %s: kind, name, new code, and the code it replaces.
inline constexpr const char* kCheckCodeLine = "%s '%s': %s (en lugar de %s)";
inline constexpr const char* kCheckCodeLineNoOrigin = "%s '%s': %s (sin c\xF3" "digo propio)";
inline constexpr const char* kCheckSubject = "Materia";
inline constexpr const char* kCheckActivity = "Actividad";
inline constexpr const char* kCheckTeacher = "Profesor";
inline constexpr const char* kCheckRoom = "Aula";
inline constexpr const char* kCheckGroup = "Grupo";
// %d counts the rows listed after it.
inline constexpr const char* kCheckNoAssignment = "Materias que no llegar\xE1n a ning\xFAn grupo (%d):";
// %d is the row number, then the name, the course, and a reason from the five texts below.
inline constexpr const char* kCheckNoAssignmentLine = "fila %d, '%s' (curso '%s'): %s";
inline constexpr const char* kCheckTooFewValues = "la fila tiene menos de dos datos";
inline constexpr const char* kCheckBlankName = "el nombre est\xE1 en blanco";
inline constexpr const char* kCheckNoSubjectCode = "la materia no tiene c\xF3" "digo";
inline constexpr const char* kCheckCourseKeyNotANumber = "la clave del curso no es un n\xFAmero";
inline constexpr const char* kCheckCourseWithoutGroups = "el curso no tiene grupos";
// The quoted 'Niv' is literal text in the message, not a placeholder.
inline constexpr const char* kCheckLevels =
    "Cursos que no est\xE1n en el cat\xE1logo de niveles y reciben el nivel 'Niv' (%d):";
inline constexpr const char* kCheckLevelLine = "%s '%s'";
inline constexpr const char* kCheckLevelLineEmpty = "%s '%s' (est\xE1 en el cat\xE1logo, sin nivel)";
inline constexpr const char* kCheckTemplate = "Plantilla horaria que se aplica: %s (%s)";
inline constexpr const char* kCheckTemplateNotInDocument =
    "Plantilla horaria que se aplica: '%s', que ninguna fila de JORNADAS_ESCOLARES tiene";
inline constexpr const char* kCheckNoTemplates = "Plantilla horaria que se aplica: ninguna (el documento no trae plantillas)";
inline constexpr const char* kCheckOtherTemplates = "Otras plantillas del documento:";
inline constexpr const char* kCheckTemplateLine = "%s (%s)";
inline constexpr const char* kCheckShortRows = "Filas del documento a las que les faltan datos (%d):";
// %s names the document part, the first %d the row and the second how many values it has.
inline constexpr const char* kCheckRowSkipped =
    "%s, fila %d (datos: %d): no se importa, porque una fila necesita al menos dos datos";
// Plural form, for several missing positions given as one %s list; the singular text below takes
// one position.
inline constexpr const char* kCheckRowMissing =
    "%s, fila %d (datos: %d): faltan los datos de las posiciones %s (la primera es la 0), que se toman vac\xED" "os";
// The literal is closed after "\xED" because "o" follows; "o" is not hex, so the split is harmless
// here too.
inline constexpr const char* kCheckRowMissingOne =
    "%s, fila %d (datos: %d): falta el dato de la posici\xF3n %s (la primera es la 0), que se toma vac\xED" "o";
inline constexpr const char* kCheckLostCharacters =
    "Datos con caracteres que las tablas de Morvalen no pueden guardar y que quedan como '?' (%d):";
inline constexpr const char* kCheckLostLine = "%s, fila %d, posici\xF3n %d: '%s' (%s)";
// Masculine and feminine words for "none", so each fits the noun it replaces.
inline constexpr const char* kCheckNone = "ninguno";
inline constexpr const char* kCheckNoneFeminine = "ninguna";
inline constexpr const char* kCheckNoTemporaryDirectory =
    "No se encuentra la carpeta temporal del sistema para la comprobaci\xF3n: %s";
inline constexpr const char* kCheckNoScratch =
    "No se puede crear la carpeta temporal de la comprobaci\xF3n en %s: %s";

// Opens with the escaped inverted question mark that Spanish questions start with; two %s take the
// copy's date and its second detail.
inline constexpr const char* kConfirmRestore =
    "\xBFVolver a poner las tablas de la copia del %s (%s)? Las tablas de ahora se guardan en una copia nueva.";
// The %s takes one of the copy reasons above.
inline constexpr const char* kCopyUnusable = "no utilizable: %s";

inline constexpr const char* kOutOfMemory = "No hay memoria suficiente para terminar el trabajo";
inline constexpr const char* kUnexpectedError = "Se ha producido un error inesperado y el trabajo se ha detenido";

inline constexpr const char* kApplicationTitle = "Vindeleo";
inline constexpr const char* kMainCaption = "Exportar e importar datos entre Morvalen y Siravel";
inline constexpr const char* kToMorvalen = "Transformar datos desde Siravel hacia Morvalen ";  // the trailing blank belongs to it
inline constexpr const char* kToSiravel = "Transformar datos desde Morvalen hacia Siravel";
inline constexpr const char* kVersionLabel = "Vindeleo para VL09 V-1.0";
inline constexpr const char* kAccept = "Aceptar";
// The "&" marks the letter that serves as the keyboard accelerator of a button or menu entry in
// Windows dialogs; it is not shown.
inline constexpr const char* kExit = "&Salir";
inline constexpr const char* kHelpButton = "F1 Ayuda";
inline constexpr const char* kFileDialogTitle = "Archivo XML";
// The filter and the suffix after it are kept apart: one restricts which files are listed, the
// other is a bare extension without dot.
inline constexpr const char* kFileDialogFilter = "*.xml";
inline constexpr const char* kFileDialogSuffix = "xml";
inline constexpr const char* kChooserCaption = "Plantillas Horarias";
inline constexpr const char* kChooserPrompt =
    "Seleccione la Plantilla Horaria que quiere aplicar a su Horario en Morvalen.";
inline constexpr const char* kChooserHours = "HORAS";
inline constexpr const char* kChooserNone = "-";
inline constexpr const char* kContinue = "Continuar";
inline constexpr const char* kCopiesCaption = "Copias de las tablas";
inline constexpr const char* kCopiesHeading = "Copias de las tablas que guarda cada importaci\xF3n";
inline constexpr const char* kCopiesColumnWhen = "Fecha y hora";
inline constexpr const char* kCopiesColumnDocument = "Documento";
inline constexpr const char* kCopiesColumnTables = "Tablas";
inline constexpr const char* kCopiesColumnState = "Estado";
inline constexpr const char* kRestoreButton = "&Restaurar";
inline constexpr const char* kCheckButton = "Re&visar un documento...";
inline constexpr const char* kCloseButton = "&Cerrar";
inline constexpr const char* kReportCaption = "Comprobaci\xF3n de la importaci\xF3n";
inline constexpr const char* kCopyButton = "C&opiar";
inline constexpr const char* kSaveButton = "&Guardar...";
inline constexpr const char* kSaveDialogTitle = "Guardar el informe";
inline constexpr const char* kSaveDialogFilter = "*.txt";
inline constexpr const char* kSaveDialogSuffix = "txt";
// "\xED" ends the string here, so no split is needed.
inline constexpr const char* kYes = "&S\xED";
inline constexpr const char* kNo = "&No";


namespace document {
// Messages raised while working on an XML document; kBadPath and kNotANodeList take the XPath
// expression as %s.
inline constexpr const char* kNoNode = "Operaci\xF3n sobre un nodo inexistente del documento XML";
inline constexpr const char* kBadPath = "Expresi\xF3n XPath no v\xE1lida: %s";
inline constexpr const char* kNotANodeList = "La expresi\xF3n XPath no devuelve una lista de nodos: %s";
inline constexpr const char* kBadName = "Nombre de elemento o atributo no v\xE1lido: '%s'";
inline constexpr const char* kNotAChild = "El nodo que se quiere quitar no es hijo de este nodo";
inline constexpr const char* kCannotAppend = "No se puede insertar el nodo en esta posici\xF3n del documento XML";
inline constexpr const char* kSecondRoot = "El documento XML solo admite un elemento ra\xEDz";
inline constexpr const char* kCannotSetText = "No se puede cambiar el texto de este nodo del documento XML";

}  // namespace document

namespace tables {

// Messages about table and index files; these three take the table's name and then one of the
// reasons below.
inline constexpr const char* kCannotOpen = "No se puede abrir la tabla %s: %s";
inline constexpr const char* kCannotCreate = "No se puede crear la tabla %s: %s";
inline constexpr const char* kCannotWrite = "No se puede escribir la tabla %s: %s";

// The reasons start in lower case and end without a period, so they fill the trailing %s of a
// longer message.
inline constexpr const char* kNoSuchFile = "no existe el archivo";
inline constexpr const char* kNoSuchDirectory = "no existe la carpeta";
inline constexpr const char* kInUse = "otro programa la tiene abierta";
// Uses the masculine form, matching the index it refers to, where kInUse uses the feminine for a
// table.
inline constexpr const char* kIndexInUse = "otro programa lo tiene abierto";  // an index
inline constexpr const char* kAccessDenied = "permiso denegado";
inline constexpr const char* kNotPlainFile = "no es un archivo normal, sino un enlace o un archivo especial";
inline constexpr const char* kDiskFull = "no queda espacio en el disco";
inline constexpr const char* kDiskError = "error de lectura o escritura en el disco";
inline constexpr const char* kUnknownFailure = "fallo sin causa conocida";
inline constexpr const char* kReadOnlyDisk = "el disco es de solo lectura";
inline constexpr const char* kNameTooLong = "la ruta es demasiado larga";
// Two %s: the system error number after the ordinal sign, then the system's text for it.
inline constexpr const char* kSystemError = "error del sistema n.\xBA %s: %s";

// "\xF1""ado" is split without a space; adjacent literals join the same way with or without one.
inline constexpr const char* kDamaged = "El archivo %s est\xE1 da\xF1""ado o incompleto (%s)";
inline constexpr const char* kHeaderCut = "la cabecera est\xE1 incompleta";
inline constexpr const char* kNoFieldTerminator = "la lista de campos no termina donde indica la cabecera";
inline constexpr const char* kBadFieldWidth = "el campo '%s' tiene una anchura no v\xE1lida";
inline constexpr const char* kNamelessField = "hay un campo sin nombre";
inline constexpr const char* kNoFields = "la tabla no tiene campos";
// Both %s take lengths as text: the header's first, the fields' total second.
inline constexpr const char* kRecordLengthMismatch =
    "la longitud de registro de la cabecera (%s) no coincide con la de los campos (%s)";
// First %s the record count the header claims, second the count the file holds.
inline constexpr const char* kMissingRecords =
    "la cabecera anuncia m\xE1s registros (%s) de los que contiene el archivo (%s)";

// The second %s takes the version found in the file.
inline constexpr const char* kUnknownFormat = "El archivo %s no es una tabla dBase reconocida (versi\xF3n %s)";

inline constexpr const char* kNotOpen = "La tabla %s no est\xE1 abierta";
inline constexpr const char* kStillOpen = "La tabla %s est\xE1 abierta; ci\xE9rrela antes";
inline constexpr const char* kNoRecordBeingAdded = "La tabla %s no tiene ning\xFAn registro en curso de alta";
// The first %s is a field number, the second the table name.
inline constexpr const char* kFieldOfAnotherOpening = "El campo n.\xBA %s no es de la tabla %s tal como est\xE1 abierta";

// The second %s takes one of the definition reasons listed after it.
inline constexpr const char* kBadLayout = "La definici\xF3n de la tabla %s no es v\xE1lida: %s";
inline constexpr const char* kBadFieldName = "el nombre de campo '%s' no es v\xE1lido";
inline constexpr const char* kDuplicateField = "el campo '%s' est\xE1 repetido";
// The range 1 to 254 is part of the message text, not a placeholder.
inline constexpr const char* kBadCharacterWidth = "el campo '%s' debe tener de 1 a 254 caracteres";
inline constexpr const char* kRecordTooLong = "los registros superan la longitud m\xE1xima";
inline constexpr const char* kUnknownIndexField = "el \xEDndice '%s' usa el campo '%s', que la tabla no tiene";

inline constexpr const char* kBadIndexName = "el nombre de \xEDndice '%s' no es v\xE1lido";
inline constexpr const char* kDuplicateIndex = "el \xEDndice '%s' est\xE1 repetido";
inline constexpr const char* kIndexFieldNotNumeric = "el \xEDndice '%s' usa el campo '%s', que no es num\xE9rico";
inline constexpr const char* kIndexesNeedDBase4 = "solo las tablas dBase IV llevan \xEDndices";
inline constexpr const char* kTooManyIndexes = "tiene m\xE1s de 47 \xEDndices";

// Same shape as the table messages: the index name, then a reason.
inline constexpr const char* kCannotReadIndex = "No se puede leer el \xEDndice %s: %s";
// Split like the others so "\xF1" does not absorb the following "a".
inline constexpr const char* kIndexDamaged = "El \xEDndice %s est\xE1 da\xF1""ado o no corresponde a la tabla (%s)";
inline constexpr const char* kIndexBadBlockSize = "el tama\xF1o de bloque no es v\xE1lido";
inline constexpr const char* kIndexBadTag = "la etiqueta %s no es v\xE1lida";
inline constexpr const char* kIndexBadTree = "el \xE1rbol de la etiqueta %s est\xE1 mal formado";
inline constexpr const char* kIndexBadKey = "la etiqueta %s tiene una clave que no es un n\xFAmero";
inline constexpr const char* kIndexOutOfOrder = "las claves de la etiqueta %s no est\xE1n en orden";
inline constexpr const char* kIndexRecordsMismatch = "la etiqueta %s no recoge cada registro de la tabla una vez";
inline constexpr const char* kIndexKeyMismatch = "la clave del registro %s en la etiqueta %s no es la de su campo";

// Each split keeps an escape from joining the hexadecimal letter "a" that follows it.
inline constexpr const char* kIndexNotKept =
    "No se pueden a\xF1""adir registros a la tabla %s, porque su \xEDndice no se podr\xED""a mantener al d\xED""a: %s";
// Two %s: the tag first, then the index it belongs to.
inline constexpr const char* kTagNotKept = "la etiqueta %s del \xEDndice %s no es ascendente sobre un campo num\xE9rico";
inline constexpr const char* kDBase7IndexNotKept = "el \xEDndice %s es de dBase 7";
inline constexpr const char* kKeyOutOfRange = "El valor %s no cabe en una clave de \xEDndice";

// The value comes first and the field name second.
inline constexpr const char* kValueTooWide = "El valor %s no cabe en el campo '%s'";
inline constexpr const char* kNotANumber = "'%s' no es un valor num\xE9rico v\xE1lido";
inline constexpr const char* kNotALogical = "'%s' no es un valor l\xF3gico v\xE1lido";
// AAAAMMDD in the text is the expected digit layout of a date field value.
inline constexpr const char* kNotADate = "'%s' no es una fecha v\xE1lida (AAAAMMDD)";
inline constexpr const char* kCannotRead = "El campo '%s' (tipo %s) no se puede leer de esta forma";
inline constexpr const char* kCannotWriteField = "El campo '%s' (tipo %s) no admite este valor";

}  // namespace tables

}  // namespace vindeleo::before
