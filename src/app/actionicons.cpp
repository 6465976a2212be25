/*
 * Draws the images of the main window's actions in code. ActionIcon sends the open and save names
 * to the current style's standard icons and looks every other name up in a static table of
 * painting routines. Painted runs the chosen routine on a transparent 32 px pixmap, with
 * antialiasing and a dark 2 px pen already set, and wraps the pixmap in a QIcon. The small helpers
 * (page, text lines, drum, window frame, question mark) are building blocks that the routines
 * combine. The helpers that fill a shape leave their brush set, so later shapes in the same
 * routine inherit it.
 */
#include "app/actionicons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <functional>
#include <map>

namespace skm {

namespace {

// Every coordinate in the drawing table below lies in this 32-unit square.
constexpr int Size = 32; // drawn at 32 px and scaled down by the toolbar

using Drawing = std::function<void(QPainter&)>;

// Each icon gets a fresh pixmap and painter, so pen, brush or font changes made by one routine
// never reach another icon.
QIcon Painted(const Drawing& draw) {
    QPixmap pixmap(Size, Size);
    // A new QPixmap has undefined content; filling it with transparent keeps the area around the
    // shapes see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    draw(painter);
    return QIcon(pixmap);
}

// Outlined rectangle; the brush stays set to the fill afterwards.
void Page(QPainter& p, QRectF r, const QColor& fill = Qt::white) {
    p.setBrush(fill);
    p.drawRect(r);
}

void Lines(QPainter& p, QRectF r, int count) {
    p.save();
    p.setPen(QPen(QColor(90, 110, 160), 2));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + 5 + i * 5;
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
    p.restore();
}

// Database drum: the body runs down the left side, along the lower half of an ellipse e = 6 high
// (arc from 180° sweeping 180°), and back up the right side. The full top ellipse is drawn last so
// it covers the body's open upper edge.
void Cylinder(QPainter& p, QRectF r, const QColor& fill) {
    p.setBrush(fill);
    const qreal e = 6;
    QPainterPath body;
    body.moveTo(r.left(), r.top() + e / 2);
    body.lineTo(r.left(), r.bottom() - e / 2);
    body.arcTo(QRectF(r.left(), r.bottom() - e, r.width(), e), 180, 180);
    body.lineTo(r.right(), r.top() + e / 2);
    body.closeSubpath();
    p.drawPath(body);
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), e));
}

// White frame with a 5 px blue title strip; leaves the brush blue.
void Window(QPainter& p, QRectF r) {
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setBrush(QColor(70, 110, 190));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 5));
}

// Bold "?" centred in r at 80 % of its height; e.g. a 26 px box gives int(20.8) = 20 px.
void QuestionMark(QPainter& p, QRectF r) {
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(int(r.height() * 0.8));
    p.setFont(font);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
}

// A function-local static, built on the first call and shared by all later lookups. The keys are
// action object names, so an action renamed in the main window gets an empty icon.
const std::map<QString, Drawing>& Drawings() {
    static const std::map<QString, Drawing> drawings = {
        {QStringLiteral("FileOpen1"),
         [](QPainter& p) {
             Cylinder(p, QRectF(3, 4, 18, 24), QColor(230, 200, 90));
             // The 4 px green pen makes the plus sign stand out against the 2 px outline.
             p.setPen(QPen(QColor(20, 130, 40), 4));
             p.drawLine(QPointF(24, 14), QPointF(24, 28));
             p.drawLine(QPointF(17, 21), QPointF(31, 21));
         }},
        {QStringLiteral("FilePrint1"),
         [](QPainter& p) {
             // Paper, then the printer body, then the output page, drawn last so it lies over the
             // body.
             Page(p, QRectF(9, 3, 14, 10));
             p.setBrush(QColor(180, 180, 190));
             p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
             Page(p, QRectF(9, 20, 14, 9));
         }},
        {QStringLiteral("ExtraCompare"),
         [](QPainter& p) {
             Cylinder(p, QRectF(2, 8, 11, 18), QColor(230, 200, 90));
             Cylinder(p, QRectF(19, 8, 11, 18), QColor(120, 170, 230));
             // Red double-headed arrow above the two drums: a line from x 11 to 21 with a short
             // stroke at each end.
             p.setPen(QPen(QColor(200, 40, 40), 2));
             p.drawLine(QPointF(11, 4), QPointF(21, 4));
             p.drawLine(QPointF(18, 1), QPointF(21, 4));
             p.drawLine(QPointF(14, 1), QPointF(11, 4));
         }},
        {QStringLiteral("ExtrasLogfile"),
         [](QPainter& p) {
             Page(p, QRectF(6, 2, 20, 28));
             Lines(p, QRectF(6, 2, 20, 28), 5);
         }},
        {QStringLiteral("EditCut1"),
         [](QPainter& p) {
             p.drawLine(QPointF(10, 3), QPointF(20, 22));
             p.drawLine(QPointF(22, 3), QPointF(12, 22));
             // Keeps the finger rings hollow.
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(5, 21, 8, 8));
             p.drawEllipse(QRectF(19, 21, 8, 8));
         }},
        {QStringLiteral("EditCopy1"),
         [](QPainter& p) {
             Page(p, QRectF(3, 3, 16, 20));
             Page(p, QRectF(13, 9, 16, 20));
             // Only the front page gets text lines.
             Lines(p, QRectF(13, 9, 16, 20), 3);
         }},
        {QStringLiteral("EditPaste1"),
         [](QPainter& p) {
             p.setBrush(QColor(190, 140, 80));
             p.drawRoundedRect(QRectF(4, 5, 20, 25), 2, 2);
             p.setBrush(QColor(200, 200, 200));
             p.drawRect(QRectF(9, 2, 10, 6));
             Page(p, QRectF(14, 12, 15, 18));
         }},
        {QStringLiteral("WindowCascade1"),
         [](QPainter& p) {
             // Three windows, each offset by 5 right and 6 down, the last one on top.
             Window(p, QRectF(2, 2, 18, 14));
             Window(p, QRectF(7, 8, 18, 14));
             Window(p, QRectF(12, 14, 18, 14));
         }},
        {QStringLiteral("WindowTileHorizontal1"),
         [](QPainter& p) {
             Window(p, QRectF(3, 3, 26, 12));
             Window(p, QRectF(3, 17, 26, 12));
         }},
        {QStringLiteral("WindowTileVertical1"),
         [](QPainter& p) {
             Window(p, QRectF(3, 3, 12, 26));
             Window(p, QRectF(17, 3, 12, 26));
         }},
        {QStringLiteral("HelpHelp"),
         [](QPainter& p) {
             p.setBrush(QColor(255, 240, 150));
             p.drawEllipse(QRectF(3, 3, 26, 26));
             QuestionMark(p, QRectF(3, 3, 26, 26));
         }},
        {QStringLiteral("HelpWhatsThis"),
         [](QPainter& p) {
             // Pointer outline closed back to its tip, filled white; the question mark sits to its
             // right.
             QPainterPath arrow;
             arrow.moveTo(3, 3);
             arrow.lineTo(3, 21);
             arrow.lineTo(8, 16);
             arrow.lineTo(12, 24);
             arrow.lineTo(15, 22);
             arrow.lineTo(11, 14);
             arrow.lineTo(17, 14);
             arrow.closeSubpath();
             p.setBrush(Qt::white);
             p.drawPath(arrow);
             QuestionMark(p, QRectF(14, 6, 18, 22));
         }},
    };
    return drawings;
}

} // namespace

// Style icons are fetched on each call, so they follow the platform theme. Every other call paints
// a new pixmap.
QIcon ActionIcon(const QString& actionName) {
    QStyle* style = QApplication::style();
    if (actionName == QLatin1String("FileOpen2")) {
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    }
    if (actionName == QLatin1String("FileSave1")) {
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    }
    const auto found = Drawings().find(actionName);
    return found == Drawings().end() ? QIcon() : Painted(found->second);
}

} // namespace skm
