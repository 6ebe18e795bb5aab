/*
 * Template chooser window in Qt: a TemplateChooser holds the choice and its texts, and this dialog
 * shows them and passes the user's typing back. Each time the program shows it, FormActivate fills
 * the editable combo box from the chooser. Every edit of the combo's text goes to the chooser, and
 * then the labels and the hour list are redrawn from it. Each handler runs under Guarded, so an
 * exception closes the dialog and waits in failure_ until the caller, once the dialog has
 * returned, calls RethrowFailure.
 */
#include "app/qt/Plantillas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <algorithm>

#include "app/qt/Look.h"
#include "app/qt/QtRunUi.h"
#include "import/Plantihoras.h"
#include "text/Messages.h"

namespace vindeleo {

namespace {
namespace layout = design::chooser;

QLabel* MaroonLabel(const QString& text, design::Box place, QWidget* parent, const char* name) {
    QLabel* label = PlacedLabel(text, DesignFont(design::kMaroonFont), place, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColourOf(design::kMaroon));
    label->setPalette(palette);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Like a label that sizes itself to its text: at least its design width.
void SetAutoSizedText(QLabel* label, const QString& text, int designWidth) {
    label->setText(text);
    // For example, a design width of 120 and a text whose size hint is 150 wide gives 150, while a
    // hint of 80 keeps 120; the height stays the designed one.
    label->resize(std::max(designWidth, label->sizeHint().width()), label->height());
}
}  // namespace

TPlantillas::TPlantillas(TemplateChooser& chooser, QWidget* owner, std::function<void()> help)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      chooser_(chooser) {
    setObjectName(QStringLiteral("Plantillas"));
    setWindowTitle(FromText(msg::kChooserCaption));
    setFont(DesignFont(design::kWindowFont));
    setFixedSize(layout::kClientWidth, layout::kClientHeight);

    auto* panel = new GradientPanel(design::kWarmGradient, this);
    panel->setGeometry(PlaceOf(layout::kPanel));

    QLabel* prompt =
        PlacedLabel(FromText(msg::kChooserPrompt), DesignFont(design::kPromptFont), layout::kLabelPlantillas, panel);
    prompt->setObjectName(QStringLiteral("LabelPlantillas"));
    prompt->setWordWrap(true);

    ComboBoxPlantilla = new QComboBox(panel);
    ComboBoxPlantilla->setObjectName(QStringLiteral("ComboBoxPlantilla"));
    // Editable so that a code not in the list may be typed; the edit text, not the chosen item, is
    // what reaches the chooser through editTextChanged.
    ComboBoxPlantilla->setEditable(true);
    ComboBoxPlantilla->setCompleter(nullptr);                 // no auto-complete
    ComboBoxPlantilla->setInsertPolicy(QComboBox::NoInsert);  // Enter adds no item
    ComboBoxPlantilla->setFont(DesignFont(design::kBoldFont));
    QPalette yellow = ComboBoxPlantilla->palette();
    yellow.setColor(QPalette::Base, ColourOf(design::kComboYellow));
    ComboBoxPlantilla->setPalette(yellow);
    ComboBoxPlantilla->setGeometry(PlaceOf(layout::kComboBoxPlantilla));

    const QString none = FromText(msg::kChooserNone);
    LabelNombre = MaroonLabel(none, layout::kLabelNombre, panel, "LabelNombre");
    LabelPlanFec1 = MaroonLabel(none, layout::kLabelPlanFec1, panel, "LabelPlanFec1");
    LabelPlanFec2 = MaroonLabel(none, layout::kLabelPlanFec2, panel, "LabelPlanFec2");
    MaroonLabel(FromText(msg::kChooserHours), layout::kLabel1, panel, "Label1");

    ListBox1 = new QListWidget(panel);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(PlaceOf(layout::kListBox1));

    BitBtnContinuar = PlacedButton(CheckMarkGlyph(), msg::kContinue, layout::kBitBtnContinuar, panel, "BitBtnContinuar");
    BitBtnContinuar->setFont(DesignFont(design::kBoldFont));
    BitBtnContinuar->setDefault(true);  // Enter continues, as with an OK-kind button

    setTabOrder(ComboBoxPlantilla, ListBox1);
    setTabOrder(ListBox1, BitBtnContinuar);

    connect(ComboBoxPlantilla, &QComboBox::editTextChanged, this, &TPlantillas::ComboBoxPlantillaChange);
    connect(BitBtnContinuar, &QPushButton::clicked, this, &TPlantillas::BitBtnContinuarClick);
    // F1 is bound only when a help action was given; an empty function gets no shortcut.
    if (help) connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);
}

// Runs a handler of the window: an exception that it throws does not unwind
// through Qt's event loop; it closes the window and is kept for RethrowFailure.
template <typename Handler>
void TPlantillas::Guarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (...) {
        // Only the first exception is kept. QDialog::done is called directly rather than this
        // class's done, so a failure does not lead back into FormClose and Guarded.
        if (!failure_) failure_ = std::current_exception();
        QDialog::done(QDialog::Rejected);
    }
}

// Called once the dialog has returned, so the exception goes on in the caller's run rather than
// inside Qt's event loop; with no failure it does nothing.
void TPlantillas::RethrowFailure() const {
    if (failure_) std::rethrow_exception(failure_);
}

void TPlantillas::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the non-spontaneous show event, which Qt sends as the program shows the dialog, runs
    // FormActivate; the window system's spontaneous ones, such as on restoring, do not refill the
    // combo box.
    if (!event->spontaneous()) Guarded([this] { FormActivate(); });
}

void TPlantillas::FormActivate() {
    chooser_.FormActivate();
    {
        // The blocker keeps clear, addItem and setEditText from each sending editTextChanged into
        // ComboBoxPlantillaChange; the labels are drawn once, by ShowChooser, after the block
        // ends.
        const QSignalBlocker quiet(ComboBoxPlantilla);
        ComboBoxPlantilla->clear();
        for (const std::string& code : chooser_.ComboItems()) ComboBoxPlantilla->addItem(FromText(code));
        ComboBoxPlantilla->setEditText(FromText(chooser_.ComboText()));
    }
    ShowChooser();
}

void TPlantillas::ComboBoxPlantillaChange(const QString& text) {
    Guarded([&] {
        chooser_.ComboBoxPlantillaChange(ToText(text));
        ShowChooser();
    });
}

void TPlantillas::BitBtnContinuarClick() {
    Guarded([this] { chooser_.Close(); });
    // accept runs only when Close did not throw; after a failure Guarded has already closed the
    // dialog as rejected.
    if (!failure_) accept();
}

void TPlantillas::done(int result) {
    // Every way of closing, whether Continue, Escape or the close box, passes here, so the chooser
    // is closed before QDialog ends the dialog's exec.
    Guarded([this] { FormClose(); });
    QDialog::done(result);
}

void TPlantillas::FormClose() { chooser_.Close(); }

const std::string& TPlantillas::ChosenTemplate() const { return chooser_.ChosenTemplate(); }

// Shows what the chooser holds for the current code: the template's name and
// dates, and the labels of its time slots.
void TPlantillas::ShowChooser() {
    SetAutoSizedText(LabelNombre, FromText(chooser_.LabelNombre()), layout::kLabelNombre.width);
    SetAutoSizedText(LabelPlanFec1, FromText(chooser_.LabelPlanFec1()), layout::kLabelPlanFec1.width);
    SetAutoSizedText(LabelPlanFec2, FromText(chooser_.LabelPlanFec2()), layout::kLabelPlanFec2.width);
    ListBox1->clear();
    for (const std::string& line : chooser_.ListBoxLines()) ListBox1->addItem(FromText(line));
}

}  // namespace vindeleo
