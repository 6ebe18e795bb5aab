/*
 * Builds the Qt copies window and the check's report window, leaving every decision to
 * CopiesSession, which is handed this window as its CopiesWindow and reaches it through ShowRows,
 * Confirm and ShowReport. The constructor makes the controls first, then the QtRunUi, then the
 * session, and only then calls Refresh, because ShowRows uses the tree, the Restore button and
 * session_ without checking them. The buttons pass the selected row index to the session, or -1
 * when nothing is selected. The report window keeps its own copy of the lines for copying and
 * saving, and closing the copies window emits Closed.
 */
#include "app/qt/CopiesForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

#include "app/qt/DialogRunner.h"
#include "app/qt/HelpViewer.h"
#include "app/qt/Look.h"
#include "app/qt/QtRunUi.h"
#include "desk/Guide.h"
#include "session/ModuleState.h"
#include "session/RunSupport.h"
#include "text/Messages.h"

namespace vindeleo {

namespace {
namespace layout = design::copies_window;
namespace report = design::report_window;

// Each line is converted with FromText and the lines are joined with '\n' and no trailing newline,
// so an empty list gives an empty string; the memo and the clipboard both get this same text.
QString JoinedLines(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines) texts << FromText(line);
    return texts.join(QLatin1Char('\n'));
}
}  // namespace

// The lines are moved into lines_ and kept there, so Copiar and Guardar use the report's own lines
// rather than reading them back from the memo.
TInformeForm::TInformeForm(std::vector<std::string> lines, QWidget* owner, DialogRunner& dialogs, RunUi& ui)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      lines_(std::move(lines)),
      dialogs_(dialogs),
      ui_(ui) {
    setObjectName(QStringLiteral("Informe"));
    setWindowTitle(FromText(msg::kReportCaption));
    setFont(DesignFont(design::kWindowFont));
    // The fixed size and the fixed-size hint keep the client area at the design's size, which the
    // absolute placements below depend on.
    setFixedSize(report::kClientWidth, report::kClientHeight);

    // The warm gradient behind the whole window.
    auto* panel = new GradientPanel(design::kWarmGradient, this);
    panel->setGeometry(0, 0, report::kClientWidth, report::kClientHeight);
    MemoInforme = new QPlainTextEdit(panel);
    MemoInforme->setObjectName(QStringLiteral("MemoInforme"));
    MemoInforme->setGeometry(PlaceOf(report::kMemoInforme));
    MemoInforme->setReadOnly(true);
    // Each report line stays on one row, and long lines scroll sideways instead of wrapping.
    MemoInforme->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Together with setReadOnly, the text can be selected and copied by mouse or keyboard but not
    // edited.
    MemoInforme->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    MemoInforme->setPlainText(JoinedLines(lines_));

    // The buttons in the design's button panel.
    const auto inButtonPanel = [](design::Box place) {
        return design::Box{report::kButtonPanel.x + place.x, report::kButtonPanel.y + place.y, place.width, place.height};
    };
    QPushButton* copy = PlacedButton(QIcon(), msg::kCopyButton, inButtonPanel(report::kBCopiar), panel, "BCopiar");
    QPushButton* save = PlacedButton(QIcon(), msg::kSaveButton, inButtonPanel(report::kBGuardar), panel, "BGuardar");
    QPushButton* close =
        PlacedButton(CloseGlyph(), msg::kCloseButton, inButtonPanel(report::kBCerrar), panel, "BCerrar");
    // Close is the default button, so Enter closes the report.
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, this, &TInformeForm::BCopiarClick);
    connect(save, &QPushButton::clicked, this, &TInformeForm::BGuardarClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The save dialog is made once as a child of the report, and each press of Guardar shows this
    // same dialog again.
    SaveDialogTXT = new QFileDialog(this, FromText(msg::kSaveDialogTitle), QString(), FromText(msg::kSaveDialogFilter));
    SaveDialogTXT->setObjectName(QStringLiteral("SaveDialogTXT"));
    SaveDialogTXT->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialogTXT->setFileMode(QFileDialog::AnyFile);
    SaveDialogTXT->setDefaultSuffix(FromText(msg::kSaveDialogSuffix));
}

void TInformeForm::BCopiarClick() { QGuiApplication::clipboard()->setText(JoinedLines(lines_)); }

void TInformeForm::BGuardarClick() {
    // The save runs through ShowingErrors with the window's RunUi; if the dialog is cancelled,
    // nothing is written.
    ShowingErrors(ui_, [this] {
        const std::optional<QString> chosen = dialogs_.ChooseFile(*SaveDialogTXT);
        if (!chosen) return;
        // QFile::encodeName gives the chosen name in the local file-system encoding, and that
        // becomes the std::filesystem::path that SaveReport writes to.
        CopiesSession::SaveReport(std::filesystem::path(QFile::encodeName(*chosen).toStdString()), lines_);
    });
}

TCopiasForm::TCopiasForm(ModuleState& state, DialogRunner& dialogs, HelpViewer& help)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state),
      dialogs_(dialogs),
      help_(help) {
    BuildControls();
    // The RunUi's help callback is HelpContext, so help asked for during a run opens the same
    // topic as F1.
    ui_ = std::make_unique<QtRunUi>(*this, dialogs_, [this] { HelpContext(); });
    // The cast names the private CopiesWindow base, which only this class can do, so the session
    // sees the window only through that interface.
    session_ = std::make_unique<CopiesSession>(state_, *ui_, static_cast<CopiesWindow&>(*this));
    CentreOnScreen(*this, layout::kClientWidth, layout::kClientHeight);
    session_->Refresh();
}

TCopiasForm::~TCopiasForm() = default;

void TCopiasForm::BuildControls() {
    setObjectName(QStringLiteral("CopiasForm"));
    setWindowTitle(FromText(msg::kCopiesCaption));
    setFont(DesignFont(design::kWindowFont));
    setFixedSize(layout::kClientWidth, layout::kClientHeight);

    auto* upper = new GradientPanel(design::kWarmGradient, this);
    upper->setObjectName(QStringLiteral("Draw3D2"));
    upper->setGeometry(PlaceOf(layout::kUpperPanel));
    QLabel* heading =
        PlacedLabel(FromText(msg::kCopiesHeading), DesignFont(design::kHeadingFont), layout::kLabelCopias, upper);
    heading->setObjectName(QStringLiteral("LabelCopias"));

    ListaCopias = new QTreeWidget(upper);
    ListaCopias->setObjectName(QStringLiteral("ListaCopias"));
    ListaCopias->setGeometry(PlaceOf(layout::kListaCopias));
    ListaCopias->setRootIsDecorated(false);
    ListaCopias->setItemsExpandable(false);
    ListaCopias->setSelectionMode(QAbstractItemView::SingleSelection);
    ListaCopias->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListaCopias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList titles;
    for (const std::string& title : CopyColumnTitles()) titles << FromText(title);
    ListaCopias->setHeaderLabels(titles);
    ListaCopias->header()->setStretchLastSection(true);
    ListaCopias->header()->setSectionsMovable(false);
    // The last column takes the rest.
    for (std::size_t column = 0; column + 1 < kCopyColumns; ++column)
        ListaCopias->setColumnWidth(static_cast<int>(column), layout::kColumnWidths[column]);

    auto* lower = new GradientPanel(design::kCoolGradient, this);
    lower->setObjectName(QStringLiteral("Draw3D1"));
    lower->setGeometry(PlaceOf(layout::kLowerPanel));
    BRestaurar = PlacedButton(CheckMarkGlyph(), msg::kRestoreButton, layout::kBRestaurar, lower, "BRestaurar");
    BRevisar = PlacedButton(QIcon(), msg::kCheckButton, layout::kBRevisar, lower, "BRevisar");
    BCerrar = PlacedButton(CloseGlyph(), msg::kCloseButton, layout::kBCerrar, lower, "BCerrar");

    setTabOrder(ListaCopias, BRestaurar);
    setTabOrder(BRestaurar, BRevisar);
    setTabOrder(BRevisar, BCerrar);
    ListaCopias->setFocus();

    connect(ListaCopias, &QTreeWidget::itemSelectionChanged, this, &TCopiasForm::SelectionChanged);
    connect(BRestaurar, &QPushButton::clicked, this, &TCopiasForm::BRestaurarClick);
    connect(BRevisar, &QPushButton::clicked, this, &TCopiasForm::BRevisarClick);
    connect(BCerrar, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &TCopiasForm::HelpContext);
}

// Returns the top-level index of the first selected item, or -1 when nothing is selected; with
// single selection there is at most one.
int TCopiasForm::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = ListaCopias->selectedItems();
    return selected.isEmpty() ? -1 : ListaCopias->indexOfTopLevelItem(selected.first());
}

// The null check is needed because this slot is connected in BuildControls, before session_
// exists.
void TCopiasForm::SelectionChanged() { BRestaurar->setEnabled(session_ && session_->CanRestore(SelectedRow())); }

void TCopiasForm::ShowRows(const std::vector<CopyRow>& rows, int selected) {
    // The list is rebuilt from scratch on every call, so any earlier selection is lost and is
    // restored only from the selected argument.
    ListaCopias->clear();
    for (const CopyRow& row : rows) {
        auto* item = new QTreeWidgetItem(ListaCopias);
        const auto texts = CopyRowTexts(row);
        for (std::size_t column = 0; column < texts.size(); ++column)
            item->setText(static_cast<int>(column), FromText(texts[column]));
        // The third column is right-aligned.
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // A row that is not a copy shows only its note, across the whole row, and cannot be
        // selected.
        if (!row.IsCopy()) {
            // A stopped run is told across the whole row.
            item->setFirstColumnSpanned(true);
            item->setText(0, FromText(row.note));
            item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
        }
    }
    // topLevelItem returns null for an out-of-range index such as -1, and then nothing is
    // selected.
    if (QTreeWidgetItem* item = ListaCopias->topLevelItem(selected)) item->setSelected(true);
    BRestaurar->setEnabled(session_->CanRestore(SelectedRow()));
}

// The question is shown as plain text, with the window's own Yes and No buttons. No is both the
// default and the escape button, so Enter, Esc or closing the box all answer no; only a click on
// Yes returns true.
bool TCopiasForm::Confirm(const std::string& question) {
    QMessageBox box(QMessageBox::Question, FromText(msg::kApplicationTitle), FromText(question), QMessageBox::NoButton,
                    this);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(FromText(msg::kYes), QMessageBox::YesRole);
    QPushButton* no = box.addButton(FromText(msg::kNo), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    dialogs_.ShowMessageBox(box);
    return box.clickedButton() == yes;
}

void TCopiasForm::ShowReport(const std::vector<std::string>& lines) {
    // The report lives on the stack for as long as ShowWindow shows it, and it gets its own copy
    // of the lines.
    TInformeForm report(lines, this, dialogs_, *ui_);
    dialogs_.ShowWindow(report);
}

void TCopiasForm::BRestaurarClick() { session_->Restore(SelectedRow()); }

void TCopiasForm::BRevisarClick() { session_->Check(); }

void TCopiasForm::HelpContext() {
    // ShowContext is tried first. Only when the viewer reports that the help file is missing does
    // the lambda return the file's path for OpenGuide; otherwise it returns nullopt.
    OpenGuide(*ui_, [&]() -> std::optional<std::filesystem::path> {
        if (help_.ShowContext(design::kCopiesHelpContext) == HelpViewer::Result::MissingFile)
            return help_.HelpFilePath();
        return std::nullopt;
    });
}

void TCopiasForm::closeEvent(QCloseEvent* event) {
    // The close is always accepted, and Closed is emitted after it.
    event->accept();
    emit Closed();
}

}  // namespace vindeleo
