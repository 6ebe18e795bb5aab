/*
 * Gives the desktop windows their shared look: design colours, boxes and fonts turned into Qt
 * values, panels painted with a vertical gradient, plain-text labels and named buttons placed in
 * absolute pixels, and two small glyphs painted at run time on 16-pixel transparent pixmaps.
 */
#include "app/qt/Look.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

#include "app/qt/QtRunUi.h"

namespace vindeleo {

GradientPanel::GradientPanel(const design::Gradient& gradient, QWidget* parent)
    : QWidget(parent), gradient_(gradient) {}

void GradientPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The gradient runs from the top of the panel to its current height and is rebuilt on every
    // paint, so a taller panel stretches it; the middle colour sits at half the height.
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0.0, ColourOf(gradient_.start));
    fill.setColorAt(0.5, ColourOf(gradient_.middle));
    fill.setColorAt(1.0, ColourOf(gradient_.end));
    painter.fillRect(rect(), fill);
}

QFont DesignFont(const design::Font& font) {
    QFont qtFont{QString::fromLatin1(font.face)};
    qtFont.setStyleHint(QFont::SansSerif);
    // Adding 36 before dividing by 72 rounds to the nearest pixel: 8 points gives (768 + 36) / 72
    // = 11 pixels, and 9 points gives 900 / 72 = 12.
    qtFont.setPixelSize((font.points * 96 + 36) / 72);  // points at 96 dots per inch, rounded
    qtFont.setBold(font.bold);
    return qtFont;
}

void CentreOnScreen(QWidget& window, int clientWidth, int clientHeight) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // This uses the primary screen's full geometry. With no screen the window stays where it is.
    // For example, a 1920×1080 screen and a 400×300 client give (760, 390).
    const QSize size = screen->geometry().size();
    window.move((size.width() - clientWidth) / 2, (size.height() - clientHeight) / 2);
}

QLabel* PlacedLabel(const QString& text, const QFont& font, design::Box place, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(PlaceOf(place));
    return label;
}

QPushButton* PlacedButton(const QIcon& glyph, const std::string& caption1252, design::Box place, QWidget* parent,
                          const char* name) {
    auto* button = new QPushButton(glyph, FromText(caption1252), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(PlaceOf(place));
    return button;
}

namespace {
constexpr int kGlyphSize = 16;

QPixmap EmptyGlyph() {
    QPixmap pixmap(kGlyphSize, kGlyphSize);
    // The transparent fill lets the button face show around each glyph.
    pixmap.fill(Qt::transparent);
    return pixmap;
}
}  // namespace

QIcon CheckMarkGlyph() {
    QPixmap pixmap = EmptyGlyph();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tick;
    // The tick is two strokes, down to (6.5, 12.5) and then up to (13.5, 3.5), drawn with round
    // caps and joins.
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.5, 12.5);
    tick.lineTo(13.5, 3.5);
    painter.setPen(QPen(ColourOf(design::kCheckMarkGreen), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    return QIcon(pixmap);
}

QIcon CloseGlyph() {
    // An open door with an arrow leading out.
    QPixmap pixmap = EmptyGlyph();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ColourOf(design::kDoorOutline), 1));
    painter.setBrush(ColourOf(design::kDoorWood));
    // The door is 7×13 pixels. The arrow's shaft spans x 8 to 12 at y 7 to 9, and its head widens
    // to y 4.5–11.5 with the tip at x 15.5.
    painter.drawRect(QRectF(2.5, 1.5, 7, 13));
    painter.setBrush(ColourOf(design::kDoorArrow));
    painter.setPen(Qt::NoPen);
    QPainterPath arrow;
    arrow.moveTo(8, 7);
    arrow.lineTo(12, 7);
    arrow.lineTo(12, 4.5);
    arrow.lineTo(15.5, 8);
    arrow.lineTo(12, 11.5);
    arrow.lineTo(12, 9);
    arrow.lineTo(8, 9);
    arrow.closeSubpath();
    painter.drawPath(arrow);
    return QIcon(pixmap);
}

}  // namespace vindeleo
