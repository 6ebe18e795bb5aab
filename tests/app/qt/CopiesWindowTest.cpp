// The copies window ("vindeleo copias") on Qt's offscreen platform: its list,
// "Restaurar" answered yes and no, a damaged copy, and "Revisar un
// documento..." against vindeleo-cli's check.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "app/qt/CopiesForm.h"
#include "app/qt/DesktopSupport.h"
#include "app/qt/HelpViewer.h"
#include "desk/CopiesFixture.h"
#include "desk/CopiesSession.h"
#include "session/ModuleState.h"
#include "support/TestSupport.h"

namespace vindeleo {
namespace {

namespace fs = std::filesystem;
using test::ScriptedDialogs;
using test::Settle;

using test::Tables;

// The copies window's fixture in the working folder of a Wine-style prefix;
// the window over it, its dialogs answered by a script.
class CopiesWindowTest : public ::testing::Test {
protected:
    // Copies the program's NIVELEX.DBF from the build folder and imports the demo school twice,
    // which leaves the two copies the tests list as a.xml and b.xml; the state then points the
    // window at the working and program folders.
    CopiesWindowTest() {
        fs::create_directories(Program());
        fs::copy_file(test::BinaryDir() / "NIVELEX.DBF", Program() / "NIVELEX.DBF");
        test::ImportTheDemoSchoolTwice(test::SourceDir() / "samples" / "demo-school.xml", dir.Path(), Working(),
                                       Program());
        state.WorkingDirectory = Working();
        state.ProgramDirectory = Program();
    }

    // The COPIAS folder that the tests read and damage lies under this working folder.
    fs::path Working() const { return dir / "drive_c" / "MTEMP"; }
    fs::path Program() const { return dir / "program"; }
    // Gives a path inside the temporary folder as a QString, the form in which the scripted file
    // dialogs return their answers.
    QString Document(const char* name) const { return QString::fromStdString((dir / name).string()); }

    // Settle runs after show, so the returned window is already showing when the tests read its
    // sizes, geometry and list.
    std::unique_ptr<TCopiasForm> Open() {
        auto form = std::make_unique<TCopiasForm>(state, dialogs, help);
        form->show();
        Settle();
        return form;
    }
    template <typename T>
    static T* Child(QWidget& form, const char* name) {
        T* child = form.findChild<T*>(QString::fromLatin1(name));
        if (!child) ADD_FAILURE() << "no component " << name;
        return child;
    }
    static QTreeWidget* List(QWidget& form) { return Child<QTreeWidget>(form, "ListaCopias"); }
    // The texts of the list's rows, the columns separated by '|'.
    static QStringList Rows(QWidget& form) {
        QStringList rows;
        QTreeWidget* list = List(form);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList columns;
            for (int c = 0; c < list->columnCount(); ++c) columns << list->topLevelItem(i)->text(c);
            rows << columns.join('|');
        }
        return rows;
    }
    // Changing the current row is what turns the Restaurar button on or off in the tests below.
    static void Select(QWidget& form, int row) { List(form)->setCurrentItem(List(form)->topLevelItem(row)); }

    // Clicks the question box's button of that caption when it comes up.
    void Answer(const QString& caption) {
        dialogs.onBox = [caption](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons())
                if (button->text() == caption && box.icon() == QMessageBox::Question) button->click();
        };
    }

    // Declared before help, whose initializer calls Program() and so needs dir to exist already,
    // since members are built in declaration order.
    test::TempDir dir;
    ModuleState state;
    ScriptedDialogs dialogs;
    // Records each file the help viewer hands over to be opened; the lambda returns true, as if
    // opening had worked.
    std::vector<QUrl> opened;
    HelpViewer help{Program(), [this](const QUrl& file) {
                        opened.push_back(file);
                        return true;
                    }};
};

TEST_F(CopiesWindowTest, TheWindowListsTheCopiesNewestFirst) {
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Copias de las tablas");
    EXPECT_EQ(form->size(), QSize(632, 400));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(Child<QLabel>(*form, "LabelCopias")->text(),
              "Copias de las tablas que guarda cada importaci\u00f3n");
    // The top panel is 321 high and the bottom one starts at 320, so the two overlap by one pixel.
    EXPECT_EQ(Child<QWidget>(*form, "Draw3D2")->geometry(), QRect(0, 0, 632, 321));
    EXPECT_EQ(Child<QWidget>(*form, "Draw3D1")->geometry(), QRect(0, 320, 632, 80));
    EXPECT_EQ(Child<QPushButton>(*form, "BRestaurar")->text(), "&Restaurar");
    EXPECT_EQ(Child<QPushButton>(*form, "BRevisar")->text(), "Re&visar un documento...");
    EXPECT_EQ(Child<QPushButton>(*form, "BCerrar")->text(), "&Cerrar");
    const auto* openDialog = Child<QFileDialog>(*form, "OpenDialogXML");
    EXPECT_EQ(openDialog->windowTitle(), "Archivo XML");
    EXPECT_EQ(openDialog->nameFilters(), QStringList{"*.xml"});
    EXPECT_EQ(openDialog->defaultSuffix(), "xml");

    QTreeWidget* list = List(*form);
    EXPECT_EQ(list->headerItem()->text(0), "Fecha y hora");
    EXPECT_EQ(list->headerItem()->text(1), "Documento");
    EXPECT_EQ(list->headerItem()->text(2), "Tablas");
    EXPECT_EQ(list->headerItem()->text(3), "Estado");
    const QStringList rows = Rows(*form);
    ASSERT_EQ(rows.size(), 2);
    // Requires a date of two, two and four digits and a time to the second in the first column,
    // followed by the other columns.
    const QRegularExpression row("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\|(.*)$");
    EXPECT_TRUE(row.match(rows[0]).hasMatch()) << rows[0].toStdString();
    // The newest import, b.xml, kept 9 tables and the older a.xml kept 1; the state column stays
    // empty for a usable copy.
    EXPECT_TRUE(rows[0].endsWith("|b.xml|9|")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].endsWith("|a.xml|1|")) << rows[1].toStdString();
    // The newest stands selected, and can be put back.
    EXPECT_EQ(list->indexOfTopLevelItem(list->selectedItems().value(0)), 0);
    EXPECT_TRUE(Child<QPushButton>(*form, "BRestaurar")->isEnabled());

    // F1: the help file (the desktop's handler cannot be given a topic);
    // without it, a message names it.
    help.SetHelpFile("SIRAVEL.chm");
    // Gives the window focus so that the simulated F1 press reaches it.
    form->activateWindow();
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromStdString("No se encuentra el archivo de ayuda " +
                                                                  (Program() / "SIRAVEL.chm").string())});
    // Any content will do; once the file exists, F1 passes its local-file URL to the opener.
    test::WriteFile(Program() / "SIRAVEL.chm", "ITSF");
    QTest::keyClick(form.get(), Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString((Program() / "SIRAVEL.chm").string())));

    // The spy must exist before the click to count the Closed signal it sends.
    QSignalSpy closed(form.get(), &TCopiasForm::Closed);
    Child<QPushButton>(*form, "BCerrar")->click();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(CopiesWindowTest, RestaurarAnsweredYesPutsBackTheOlderCopyAndNoTouchesNothing) {
    auto form = Open();
    // Newest first, so index 1 is the older a.xml copy; its label names its folder under COPIAS.
    const std::string older = form->Session().Rows()[1].label;
    const std::string olderWhen = form->Session().Rows()[1].when;
    // The older copy's tables as they are before the restore, to compare with the working folder
    // afterwards.
    const auto copied = Tables(Working() / "COPIAS" / older);
    // The date as the list shows it, which the question quotes, whereas the closing message uses
    // the session's own form, olderWhen.
    const QString when = Rows(*form)[1].section('|', 0, 0);

    // No: nothing touched, nothing else shown.
    Select(*form, 1);
    Answer("&No");
    // The snapshot includes file times, so even rewriting identical bytes would count as touching
    // the folder.
    const auto before = test::SnapshotWithTimes(Working());
    Child<QPushButton>(*form, "BRestaurar")->click();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The warning lists every table the older copy lacks; it holds JORNADAS.DBF alone.
    EXPECT_EQ(dialogs.boxes[0].text, "ATENCI\u00d3N - Esta copia no tiene las tablas Materias y actividades, Profesores, "
                                     "Aulas, Cursos, Grupos, Asignaciones, Horas, Tramos horarios, Periodos: "
                                     "restaurarla las quita de la carpeta de trabajo, y Morvalen las necesita para el "
                                     "horario. \u00bfVolver a poner las tablas de la copia del " +
                                         when + " (a.xml)? Las tablas de ahora se guardan en una copia nueva.");
    EXPECT_EQ(dialogs.boxes[0].buttons, (QStringList{"&S\u00ed", "&No"}));
    EXPECT_EQ(dialogs.boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(test::SnapshotWithTimes(Working()), before);
    EXPECT_EQ(Rows(*form).size(), 2);

    // Yes: the tables are the copy's byte for byte, the restore tells its
    // message with the normal cursor, and the list shows the new copy.
    Answer("&S\u00ed");
    Child<QPushButton>(*form, "BRestaurar")->click();
    // Box 0 is from the "No" round, box 1 is the question answered yes, and box 2 is the message
    // that tells the restore is done.
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(Tables(Working()), copied);
    EXPECT_EQ(copied, (std::map<std::string, std::string>{{"JORNADAS.DBF", test::kOldGrid}}));
    const QStringList rows = Rows(*form);
    ASSERT_EQ(rows.size(), 3);
    // The restore saved the tables it replaced as a new copy, which is now row 0 of the session.
    const std::string newest = form->Session().Rows()[0].when;
    EXPECT_TRUE(dialogs.boxes[2].text.startsWith(QString::fromStdString("Restaurada la copia del " + olderWhen + ".")))
        << dialogs.boxes[2].text.toStdString();
    EXPECT_TRUE(dialogs.boxes[2].text.endsWith(QString::fromStdString(" se guardan en la copia del " + newest + ".")))
        << dialogs.boxes[2].text.toStdString();
    // No cursor was recorded for the message, so it came up with the normal cursor.
    EXPECT_FALSE(dialogs.boxes[2].cursor.has_value());
    // The new copy is labelled as a restoration of the older one and holds the 9 tables that were
    // replaced.
    EXPECT_TRUE(rows[0].endsWith(QString::fromStdString("|restauraci\u00f3n de " + older + "|9|"))) << rows[0].toStdString();
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(CopiesWindowTest, ADamagedCopyIsListedUnusableAndCannotBeRestored) {
    // The first window lives only inside the lambda, so it is gone before the copy is damaged and
    // the next Open reads the list afresh.
    const std::string label = [&] {
        auto form = Open();
        return form->Session().Rows()[0].label;
    }();
    const fs::path kept = Working() / "COPIAS" / label / "PROFT.DBF";
    const std::string bytes = test::ReadFile(kept);
    // Cuts the last byte of PROFT.DBF in the newest copy, leaving it incomplete.
    test::WriteFile(kept, bytes.substr(0, bytes.size() - 1));

    auto form = Open();
    const QStringList rows = Rows(*form);
    ASSERT_EQ(rows.size(), 2);
    // The table count is empty and the state column gives the reason the copy cannot be used.
    EXPECT_TRUE(rows[0].endsWith("||no utilizable: el archivo PROFT.DBF est\u00e1 da\u00f1ado o incompleto"))
        << rows[0].toStdString();
    Select(*form, 0);
    EXPECT_FALSE(Child<QPushButton>(*form, "BRestaurar")->isEnabled());
    const auto before = test::SnapshotWithTimes(Working());
    // Calling the handler directly shows that it refuses by itself, not only through the disabled
    // button.
    form->BRestaurarClick();  // as if the button could be pressed
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(test::SnapshotWithTimes(Working()), before);
    // The damage makes only that copy unusable; the other can still be restored.
    Select(*form, 1);
    EXPECT_TRUE(Child<QPushButton>(*form, "BRestaurar")->isEnabled());
}

TEST_F(CopiesWindowTest, RevisarShowsTheChecksReportAsTheCommandLineDoes) {
    auto form = Open();
    const auto before = test::SnapshotWithTimes(Working());
    // Answers are used in order: the open dialog gets a.xml and the save dialog gets informe.txt.
    dialogs.fileAnswers = {Document("a.xml"), Document("informe.txt")};
    QString shown;
    bool readOnly = false;
    // Runs while the report is showing: reads the text, then copies it to the clipboard and saves
    // it.
    dialogs.windowScript = [&](QDialog& report) {
        EXPECT_EQ(report.windowTitle(), "Comprobaci\u00f3n de la importaci\u00f3n");
        auto* memo = report.findChild<QPlainTextEdit*>(QStringLiteral("MemoInforme"));
        ASSERT_TRUE(memo);
        shown = memo->toPlainText();
        readOnly = memo->isReadOnly();
        report.findChild<QPushButton*>(QStringLiteral("BCopiar"))->click();
        report.findChild<QPushButton*>(QStringLiteral("BGuardar"))->click();
    };
    Child<QPushButton>(*form, "BRevisar")->click();
    EXPECT_EQ(dialogs.windows, 1);
    EXPECT_EQ(dialogs.choosers, 1);  // the template chooser, as in the import
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ(dialogs.fileDialogs[0].title, "Archivo XML");
    EXPECT_EQ(dialogs.fileDialogs[1].title, "Guardar el informe");
    EXPECT_EQ(dialogs.fileDialogs[1].acceptMode, QFileDialog::AcceptSave);
    EXPECT_TRUE(readOnly);
    // Checking a document leaves the working folder exactly as it was.
    EXPECT_EQ(test::SnapshotWithTimes(Working()), before);
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.Texts().join('\n').toStdString();

    // The report is the command line's, line for line (the chooser's first
    // template there too).
    const auto cli = test::RunCli(dir.Path(), "check " + test::Quoted(dir / "a.xml"));
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    // The command line ends its output with a newline that the report's text lacks.
    EXPECT_EQ(shown.toStdString() + "\n", cli.out);
    EXPECT_NE(cli.out.find("PROFT"), std::string::npos);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
    std::string saved = cli.out;
    // Turns each "\n" into "\r\n", since the saved file is expected to have those line ends;
    // stepping 2 skips the inserted pair, so in "a\r\nb\n" the next search starts at 'b' and finds
    // the last "\n" at index 4.
    for (std::size_t at = 0; (at = saved.find('\n', at)) != std::string::npos; at += 2) saved.replace(at, 1, "\r\n");
    EXPECT_EQ(test::ReadFile(dir / "informe.txt"), saved);

    // A document that the import refuses: its message, no report.
    test::WriteFile(dir / "roto.xml", "<DATOS><FILA></DATOS>");
    dialogs.fileAnswers = {Document("roto.xml")};
    Child<QPushButton>(*form, "BRevisar")->click();
    // Still one report window, counting the earlier one, so no report opened for the rejected
    // document.
    EXPECT_EQ(dialogs.windows, 1);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith("ATENCI\u00d3N - El archivo XML no es v\u00e1lido"))
        << dialogs.boxes[0].text.toStdString();
    EXPECT_EQ(test::SnapshotWithTimes(Working()), before);
}

}  // namespace
}  // namespace vindeleo
