/*
 * Qt side of a run's dialogs: each RunUi method builds or reuses a Qt dialog and hands it to
 * DialogRunner to show. Texts cross between the library's Windows-1252 strings and QString through
 * FromText and ToText. The file dialog is made once, in the constructor, and reused by every
 * ChooseFile; message boxes and the chooser window live on the stack for one call.
 */
#include "app/qt/QtRunUi.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "app/qt/DialogRunner.h"
#include "app/qt/Plantillas.h"
#include "import/Plantihoras.h"
#include "text/Codepage.h"
#include "text/Messages.h"

namespace vindeleo {

QString FromText(const std::string& text1252) { return QString::fromStdString(Cp1252ToUtf8(text1252)); }

std::string ToText(const QString& text) { return Utf8To1252(text.toStdString()); }

namespace {
// The normal cursor while the user answers a window shown in the middle of a
// run that holds the busy cursor.
class NormalCursor {
public:
    // The override cursor is a stack: this pushes the arrow over the run's wait cursor, and the
    // destructor pops it, so the wait cursor returns when the chooser closes.
    NormalCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~NormalCursor() { QApplication::restoreOverrideCursor(); }
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;
};
}  // namespace

namespace {
// The exchange document's dialog: a file that does not exist may be typed
// (the run then says so).
QFileDialog& XmlFileDialog(QWidget& window) {
    // Made with new and parented to the window, so Qt deletes it with the window; openDialog_
    // refers to it for the window's whole life.
    auto* dialog = new QFileDialog(&window, FromText(msg::kFileDialogTitle), QString(), FromText(msg::kFileDialogFilter));
    dialog->setObjectName(QStringLiteral("OpenDialogXML"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(FromText(msg::kFileDialogSuffix));
    return *dialog;
}
}  // namespace

QtRunUi::QtRunUi(QWidget& window, DialogRunner& dialogs, std::function<void()> help)
    : window_(window), openDialog_(XmlFileDialog(window)), dialogs_(dialogs), help_(std::move(help)) {}

std::optional<std::filesystem::path> QtRunUi::ChooseFile() {
    const std::optional<QString> chosen = dialogs_.ChooseFile(openDialog_);
    if (!chosen) return std::nullopt;
    return std::filesystem::path(QFile::encodeName(*chosen).toStdString());  // the system's own bytes
}

void QtRunUi::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, FromText(msg::kApplicationTitle), FromText(text), QMessageBox::NoButton,
                    &window_);
    // PlainText keeps a message that contains '<' or '&' from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(box.addButton(FromText(msg::kAccept), QMessageBox::AcceptRole));
    dialogs_.ShowMessageBox(box);
}

void QtRunUi::ShowError(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, FromText(msg::kApplicationTitle), FromText(text), QMessageBox::Ok,
                    &window_);
    box.setTextFormat(Qt::PlainText);
    dialogs_.ShowMessageBox(box);
}

std::string QtRunUi::ChooseTemplate(TemplateChooser& chooser) {
    TPlantillas dialog(chooser, &window_, help_);
    // Declared after the dialog, so it is undone first; if RethrowFailure throws, unwinding still
    // restores the cursor.
    NormalCursor normal;
    dialogs_.ShowChooser(dialog);
    dialog.RethrowFailure();
    return chooser.ChosenTemplate();
}

// Each SetBusy(true) pushes a wait cursor and each SetBusy(false) pops one, so the calls must come
// in pairs.
void QtRunUi::SetBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtRunUi::Close() { window_.close(); }

}  // namespace vindeleo
