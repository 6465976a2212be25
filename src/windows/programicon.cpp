/*
 * Paints the program icon into a transparent square pixmap of any size. ProgramIcon places two
 * shaded drums, drawn by DrawDrum, and a double-headed arrow above them; every coordinate is a
 * fraction of the size, so the picture scales.
 */
#include "windows/programicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace skm {

namespace {

// One database drum: a cylinder with two ring lines, in a box of width w and height h.
void DrawDrum(QPainter& painter, const QRectF& box, const QColor& colour) {
    const qreal capHeight = box.height() * 0.22;
    const QRectF top(box.left(), box.top(), box.width(), capHeight);
    // The outline runs down the left side, along the lower half of the bottom ellipse, up the
    // right side and back along the lower (front) half of the top ellipse. The full top ellipse is
    // then painted over it in a lighter tone.
    QPainterPath body;
    body.moveTo(box.left(), box.top() + capHeight / 2);
    body.lineTo(box.left(), box.bottom() - capHeight / 2);
    body.arcTo(QRectF(box.left(), box.bottom() - capHeight, box.width(), capHeight), 180, 180);
    body.lineTo(box.right(), box.top() + capHeight / 2);
    body.arcTo(top, 0, -180);
    QLinearGradient shade(box.topLeft(), box.topRight());
    shade.setColorAt(0, colour.lighter(135));
    shade.setColorAt(0.5, colour);
    shade.setColorAt(1, colour.darker(140));
    painter.setPen(QPen(colour.darker(200), box.width() / 28));
    painter.setBrush(shade);
    painter.drawPath(body);
    painter.setBrush(colour.lighter(160));
    painter.drawEllipse(top);
    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 2; ++ring) {
        // Two rings split the side into thirds. With a box 100 high the cap is 22, so the rings
        // sit at 11 + 26 = 37 and 11 + 52 = 63 below the top, each drawn as a lower half arc.
        const qreal y = box.top() + capHeight / 2 + ring * (box.height() - capHeight) / 3;
        painter.drawArc(QRectF(box.left(), y - capHeight / 2, box.width(), capHeight), 180 * 16,
                        180 * 16);
    }
}

} // namespace

QPixmap ProgramIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // Drums span 0.04 to 0.38 and 0.62 to 0.96 of the width, leaving the middle gap under the
    // arrow.
    DrawDrum(painter, QRectF(s * 0.04, s * 0.30, s * 0.34, s * 0.56), QColor(30, 90, 170));
    DrawDrum(painter, QRectF(s * 0.62, s * 0.30, s * 0.34, s * 0.56), QColor(200, 110, 20));

    // A double arrow between the drums: the compare.
    painter.setPen(QPen(QColor(0, 0, 90), s / 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal y = s * 0.17;
    painter.drawLine(QPointF(s * 0.22, y), QPointF(s * 0.78, y));
    painter.drawLine(QPointF(s * 0.22, y), QPointF(s * 0.32, y - s * 0.08));
    painter.drawLine(QPointF(s * 0.22, y), QPointF(s * 0.32, y + s * 0.08));
    painter.drawLine(QPointF(s * 0.78, y), QPointF(s * 0.68, y - s * 0.08));
    painter.drawLine(QPointF(s * 0.78, y), QPointF(s * 0.68, y + s * 0.08));
    return pixmap;
}

} // namespace skm
