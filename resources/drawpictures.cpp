// Draws the program's pictures into the folder given as the first argument. Every picture is
// a plain vector drawing of our own, made at build time so that no image file is kept in the
// sources.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter &)>;

// Outline colour shared by the gear, printer, door, magnifier, calendar and trash icons.
const QColor kInk(0x3a, 0x3f, 0x47);
// Fill of the help, apps and floppy icons; their outlines use darker() shades of it, so a change
// here carries through.
const QColor kBlue(0x2f, 0x6f, 0xc4);

QImage canvas(int width, int height, const QColor &background = Qt::transparent)
{
    // A new QImage holds undefined pixels, so it must be filled before anything is painted:
    // transparent by default, white for pictures that keep no transparency.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    return image;
}

bool save(const QImage &image, const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    // The format follows the name. Only a lowercase ".jpg" ending gives JPEG at quality 92;
    // anything else is PNG at Qt's default compression.
    const bool jpeg = name.endsWith(QLatin1String(".jpg"));
    if (image.save(path, jpeg ? "JPEG" : "PNG", jpeg ? 92 : -1))
        return true;
    // A failure is reported and returned, not fatal, so main() goes on writing the other pictures.
    QTextStream(stderr) << "drawpictures: cannot write " << path << '\n';
    return false;
}

// An icon drawn on a 24-unit grid and scaled to its size, so the 16 and 24 pixel versions match.
QImage icon(int size, const Drawing &draw)
{
    QImage image = canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Every drawing function uses 24-unit coordinates. At 16 pixels the scale is 2/3, so the grid
    // centre 12 lands on pixel 8.
    painter.scale(size / 24.0, size / 24.0);
    draw(painter);
    return image;
}

QPen pen(const QColor &color, double width)
{
    // Round caps and joins for every stroke keep line ends and corners soft when scaled down to 16
    // pixels.
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawHelp(QPainter &p)
{
    p.setPen(pen(kBlue.darker(130), 1.2));
    p.setBrush(kBlue);
    // The 1.2 pen reaches 0.6 to each side, so the circle from 1.5 to 22.5 stays inside the
    // 24-unit grid, from 0.9 to 23.1.
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    // A question mark: a hook and a dot.
    QPainterPath hook;
    hook.moveTo(8.5, 9.0);
    // Two curves: the arch of the question mark, then its stem bending down to (12, 14.5), above
    // the dot at 18.3.
    hook.cubicTo(8.5, 4.8, 15.5, 4.8, 15.5, 9.0);
    hook.cubicTo(15.5, 11.6, 12.0, 11.8, 12.0, 14.5);
    p.setPen(pen(Qt::white, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12.0, 18.3), 1.6, 1.6);
}

void drawApps(QPainter &p)
{
    const QColor colors[] = {QColor(0xe0, 0x5a, 0x47), QColor(0x4c, 0xa0, 0x5a), kBlue, QColor(0xe8, 0xa8, 0x2c)};
    // colors[] is taken in drawing order: top-left, top-right, bottom-left, bottom-right. The
    // 9-unit squares at 2 and 13 leave a 2-unit gap.
    int i = 0;
    for (double y : {2.0, 13.0}) {
        for (double x : {2.0, 13.0}) {
            p.setPen(pen(colors[i].darker(130), 1.0));
            p.setBrush(colors[i++]);
            p.drawRoundedRect(QRectF(x, y, 9, 9), 2.0, 2.0);
        }
    }
}

void drawGear(QPainter &p)
{
    QPainterPath gear;
    const QPointF centre(12, 12);
    const int teeth = 8;
    QPolygonF outline;
    // 32 points, 11.25 degrees apart. In each group of four, the first two sit on the outer radius
    // 11 and the next two on 8.5, which gives 8 flat-topped teeth.
    for (int i = 0; i < teeth * 4; ++i) {
        const double angle = (i / static_cast<double>(teeth * 4)) * 2 * M_PI;
        const double radius = (i % 4 == 0 || i % 4 == 1) ? 11.0 : 8.5;
        outline << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    gear.addPolygon(outline);
    gear.closeSubpath();
    gear.addEllipse(centre, 3.5, 3.5);
    // Odd-even filling turns the inner circle of radius 3.5 into a hole through the gear.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(pen(kInk, 1.0));
    p.setBrush(QColor(0x8a, 0x94, 0xa3));
    p.drawPath(gear);
}

void drawFloppy(QPainter &p)
{
    QPainterPath body;
    body.moveTo(2.5, 2.5);
    // The corner from (18.5, 2.5) to (21.5, 5.5) is cut off; it is the only slanted edge of the
    // body.
    body.lineTo(18.5, 2.5);
    body.lineTo(21.5, 5.5);
    body.lineTo(21.5, 21.5);
    body.lineTo(2.5, 21.5);
    body.closeSubpath();
    p.setPen(pen(kBlue.darker(160), 1.2));
    p.setBrush(kBlue);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xdd, 0xe4, 0xee));
    p.drawRect(QRectF(6, 3.2, 11, 6.5)); // shutter
    p.setBrush(kBlue.darker(140));
    // A darker slot inside the shutter, drawn after it so it shows on top.
    p.drawRect(QRectF(13, 4.2, 2.5, 4.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 13, 14, 8)); // label
    p.setPen(pen(QColor(0xa0, 0xa8, 0xb4), 0.8));
    p.drawLine(QPointF(7, 16), QPointF(17, 16));
    p.drawLine(QPointF(7, 18.5), QPointF(17, 18.5));
}

void drawPrinter(QPainter &p)
{
    p.setPen(pen(kInk, 1.0));
    p.setBrush(Qt::white);
    // Drawn back to front: the paper, then the body covering its lower edge, then the printed
    // sheet over the body's front.
    p.drawRect(QRectF(6.5, 2.5, 11, 7)); // paper going in
    p.setBrush(QColor(0x8a, 0x94, 0xa3));
    p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2); // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 14.5, 11, 7)); // printed sheet
    p.setPen(pen(QColor(0x9a, 0xa2, 0xae), 0.8));
    p.drawLine(QPointF(8.5, 17), QPointF(15.5, 17));
    p.drawLine(QPointF(8.5, 19), QPointF(13.5, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4c, 0xc0, 0x5a));
    p.drawEllipse(QPointF(18.5, 11.5), 1.1, 1.1);
}

void drawOpenDoor(QPainter &p)
{
    p.setPen(pen(kInk, 1.2));
    p.setBrush(QColor(0xf2, 0xf2, 0xf2));
    p.drawRect(QRectF(4.5, 2.5, 14, 19)); // frame and the light beyond it
    QPolygonF leaf;
    // The leaf shares the frame's left edge and covers only its left part, up to x 12.5, so the
    // pale opening still shows to its right.
    leaf << QPointF(4.5, 2.5) << QPointF(12.5, 5.0) << QPointF(12.5, 23.0) << QPointF(4.5, 21.5);
    p.setBrush(QColor(0xa8, 0x6a, 0x32));
    p.drawPolygon(leaf);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xc8, 0x40));
    p.drawEllipse(QPointF(10.8, 13.5), 1.0, 1.0);
    // An arrow leaving through the door.
    p.setPen(pen(QColor(0x3b, 0x9a, 0x4a), 2.0));
    // The arrow's shaft runs from inside the opening to the grid's right edge, and two head
    // strokes meet it at (22, 12).
    p.drawLine(QPointF(14.5, 12), QPointF(22, 12));
    p.drawLine(QPointF(19.5, 9.5), QPointF(22, 12));
    p.drawLine(QPointF(19.5, 14.5), QPointF(22, 12));
}

void drawRefresh(QPainter &p)
{
    const QRectF circle(4, 4, 16, 16);
    p.setPen(pen(QColor(0x3b, 0x9a, 0x4a), 2.4));
    p.setBrush(Qt::NoBrush);
    // drawArc takes angles in sixteenths of a degree. Arcs from 30 to 180 degrees and from 210 to
    // 360 leave two 30-degree gaps for the arrowheads.
    p.drawArc(circle, 30 * 16, 150 * 16);
    p.drawArc(circle, 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3b, 0x9a, 0x4a));
    // One arrowhead sits in the top-right gap; the other is its mirror image through the centre
    // (12, 12), in the bottom-left gap.
    p.drawPolygon(QPolygonF() << QPointF(21.5, 4.5) << QPointF(21.5, 11.0) << QPointF(15.0, 11.0));
    p.drawPolygon(QPolygonF() << QPointF(2.5, 19.5) << QPointF(2.5, 13.0) << QPointF(9.0, 13.0));
}

void drawFolder(QPainter &p)
{
    const QColor manila(0xf0, 0xbe, 0x48);
    p.setPen(pen(manila.darker(150), 1.0));
    p.setBrush(manila.darker(115));
    QPainterPath back;
    back.moveTo(2.5, 5.5);
    back.lineTo(9.0, 5.5);
    back.lineTo(11.0, 7.5);
    back.lineTo(21.5, 7.5);
    back.lineTo(21.5, 19.5);
    back.lineTo(2.5, 19.5);
    back.closeSubpath();
    // The back, darker and with a tab at the top left, is drawn first so that the front face
    // covers its lower part.
    p.drawPath(back);
    p.setBrush(manila);
    // The front face is slanted, with its top edge at y 10.5 shifted right, and it shares the
    // back's bottom edge at 19.5.
    p.drawPolygon(QPolygonF() << QPointF(2.5, 19.5) << QPointF(5.0, 10.5) << QPointF(23.0, 10.5) << QPointF(21.5, 19.5));
}

void drawMagnifier(QPainter &p)
{
    p.setPen(pen(kInk, 2.2));
    p.setBrush(QColor(0xd8, 0xea, 0xfa));
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    p.setPen(pen(kInk, 3.4));
    // The handle starts at (15, 15), just past the lens edge: 10 + 6.5 / sqrt(2) is about 14.6, so
    // the thicker stroke meets the rim.
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
}

void drawCalendar(QPainter &p)
{
    p.setPen(pen(kInk, 1.0));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 4.5, 19, 17), 1.5, 1.5);
    p.setBrush(QColor(0xd0, 0x45, 0x3a));
    // The header band is filled over the top of the page, and the two rings drawn next cross its
    // upper edge.
    p.drawRect(QRectF(2.5, 4.5, 19, 5));
    p.setPen(pen(kInk, 1.6));
    p.drawLine(QPointF(7, 2.5), QPointF(7, 6.5));
    p.drawLine(QPointF(17, 2.5), QPointF(17, 6.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8a, 0x94, 0xa3));
    // A 3 by 4 grid of day cells. x goes from 4.5 in steps of 4 and ends at 19.1; y goes from 11.5
    // in steps of 3.3 and ends at 20.3. Both stay inside the page's 21.5.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            p.drawRect(QRectF(4.5 + column * 4.0, 11.5 + row * 3.3, 2.6, 2.2));
    }
}

void drawTrash(QPainter &p)
{
    p.setPen(pen(kInk, 1.0));
    p.setBrush(QColor(0xb4, 0xbc, 0xc8));
    // The bin narrows from 13 units at the top to 10 at the bottom; the lid and handle are drawn
    // above it.
    p.drawPolygon(QPolygonF() << QPointF(5.5, 7.5) << QPointF(18.5, 7.5) << QPointF(17.0, 21.5) << QPointF(7.0, 21.5));
    p.drawRoundedRect(QRectF(3.5, 4.5, 17, 3), 1, 1); // lid
    p.drawRect(QRectF(9.5, 2.5, 5, 2)); // handle
    p.setPen(pen(kInk, 1.0));
    for (double x : {9.5, 12.0, 14.5})
        p.drawLine(QPointF(x, 10), QPointF(x, 19));
}

QImage messageIcon(const Drawing &draw)
{
    // Message icons are drawn straight in 64-pixel coordinates, without the scaling icon()
    // applies.
    QImage image = canvas(64, 64);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

void drawErrorSign(QPainter &p)
{
    // The gradient's centre sits above and to the left of the disc centre (32, 32), and its radius
    // of 40 covers the whole disc.
    QRadialGradient fill(QPointF(26, 22), 40);
    fill.setColorAt(0, QColor(0xf0, 0x5a, 0x4a));
    fill.setColorAt(1, QColor(0xb0, 0x1e, 0x16));
    p.setPen(pen(QColor(0x8a, 0x14, 0x0e), 2));
    p.setBrush(fill);
    p.drawEllipse(QRectF(4, 4, 56, 56));
    p.setPen(pen(Qt::white, 7));
    p.drawLine(QPointF(22, 22), QPointF(42, 42));
    p.drawLine(QPointF(42, 22), QPointF(22, 42));
}

void drawWarningSign(QPainter &p)
{
    QPainterPath triangle;
    triangle.moveTo(32, 5);
    triangle.lineTo(60, 57);
    triangle.lineTo(4, 57);
    triangle.closeSubpath();
    // The gradient runs vertically from the apex at 5 to the base at 57, matching the triangle's
    // height.
    QLinearGradient fill(0, 5, 0, 57);
    fill.setColorAt(0, QColor(0xff, 0xd8, 0x4a));
    fill.setColorAt(1, QColor(0xf0, 0xa8, 0x10));
    p.setPen(pen(QColor(0xa8, 0x70, 0x00), 3));
    p.setBrush(fill);
    p.drawPath(triangle);
    p.setPen(pen(QColor(0x30, 0x28, 0x10), 6));
    p.drawLine(QPointF(32, 22), QPointF(32, 39));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x28, 0x10));
    p.drawEllipse(QPointF(32, 48), 3.6, 3.6);
}

void drawCheckedShield(QPainter &p)
{
    QPainterPath shield;
    // Each curve mirrors another about x = 32 (57 against 7, 50 against 14, 42 against 22), so the
    // shield is symmetric.
    shield.moveTo(32, 4);
    shield.cubicTo(42, 10, 50, 11, 57, 11);
    shield.cubicTo(57, 36, 48, 52, 32, 60);
    shield.cubicTo(16, 52, 7, 36, 7, 11);
    shield.cubicTo(14, 11, 22, 10, 32, 4);
    QLinearGradient fill(0, 4, 0, 60);
    fill.setColorAt(0, QColor(0x62, 0xc8, 0x5a));
    fill.setColorAt(1, QColor(0x1e, 0x8a, 0x2c));
    p.setPen(pen(QColor(0x14, 0x62, 0x1e), 2));
    p.setBrush(fill);
    p.drawPath(shield);
    p.setPen(pen(Qt::white, 6));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF() << QPointF(20, 32) << QPointF(29, 41) << QPointF(45, 22));
}

QImage witchHat()
{
    // JPEG keeps no transparency: the logo stands on a pale round badge on white.
    QImage image = canvas(128, 128, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xee, 0xe8, 0xf6));
    // The badge leaves a 4-pixel white margin on each side of the 128-pixel square.
    p.drawEllipse(QRectF(4, 4, 120, 120));

    const QColor hat(0x4a, 0x2a, 0x78);
    QPainterPath cone;
    cone.moveTo(38, 92);
    cone.cubicTo(48, 70, 56, 44, 62, 18);
    cone.cubicTo(70, 16, 82, 22, 92, 34); // the bent tip
    cone.cubicTo(82, 32, 74, 34, 72, 40);
    cone.cubicTo(76, 60, 82, 78, 90, 92);
    cone.closeSubpath();
    p.setPen(pen(hat.darker(150), 2));
    p.setBrush(hat);
    p.drawPath(cone);
    // Band and buckle.
    p.setBrush(QColor(0xe0, 0x8a, 0x2a));
    QPainterPath band;
    band.moveTo(41, 84);
    band.lineTo(87, 84);
    band.lineTo(90, 92);
    band.lineTo(38, 92);
    band.closeSubpath();
    p.drawPath(band);
    p.setPen(pen(QColor(0xf6, 0xd2, 0x4a), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(58, 84.5, 10, 7));
    // Brim.
    p.setPen(pen(hat.darker(150), 2));
    p.setBrush(hat.lighter(115));
    // The brim is drawn after the cone and band and spans 88 to 106, so it covers their lower edge
    // at 92.
    p.drawEllipse(QRectF(16, 88, 96, 18));
    // A few stars.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf6, 0xd2, 0x4a));
    for (const QPointF &star : {QPointF(28, 40), QPointF(100, 58), QPointF(36, 64)})
        p.drawEllipse(star, 2.6, 2.6);
    return image;
}

// An arrow in the left half and its mask in the right half: black where the arrow stands,
// white where the background shows through. The calendar puts the arrow's top 7 pixels down
// and answers presses only in the title band above 17, so the arrow is at most 10 high.
QImage arrowWithMask(bool pointsLeft)
{
    // Each half is 12 pixels wide, and the arrow's points, x from 2.5 to 9.5, stay inside it
    // together with the 1.5 pen.
    const int half = 12;
    const int height = 10;
    QImage image = canvas(2 * half, height, Qt::white);
    QPolygonF arrow;
    if (pointsLeft)
        arrow << QPointF(2.5, 5) << QPointF(9.5, 1.5) << QPointF(9.5, 8.5);
    else
        arrow << QPointF(9.5, 5) << QPointF(2.5, 1.5) << QPointF(2.5, 8.5);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen(QColor(0x40, 0x40, 0x40), 1.5));
    p.setBrush(QColor(0x60, 0x60, 0x60));
    p.drawPolygon(arrow);
    // The same polygon, shifted into the right half, is painted black on the white background to
    // form the mask. Its pen matches the arrow's pen, so the mask also covers the antialiased
    // outline.
    p.translate(half, 0);
    p.setPen(pen(Qt::black, 1.5));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    return image;
}

QImage donationButton()
{
    QImage image = canvas(200, 50);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient fill(0, 2, 0, 48);
    fill.setColorAt(0, QColor(0xff, 0xe0, 0x80));
    fill.setColorAt(1, QColor(0xf7, 0xb2, 0x2a));
    p.setPen(pen(QColor(0xc8, 0x86, 0x10), 1.5));
    p.setBrush(fill);
    // A corner radius of 23 against a half-height of 23.5 gives almost fully round ends.
    p.drawRoundedRect(QRectF(1.5, 1.5, 197, 47), 23, 23);

    // A heart.
    QPainterPath heart;
    heart.moveTo(30, 36);
    // The heart is symmetric about x = 30, with lobes at 24 and 36 and its tip at (30, 36).
    heart.cubicTo(16, 27, 16, 14, 24, 14);
    heart.cubicTo(27, 14, 29, 16, 30, 18);
    heart.cubicTo(31, 16, 33, 14, 36, 14);
    heart.cubicTo(44, 14, 44, 27, 30, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd0, 0x30, 0x30));
    p.drawPath(heart);

    QFont font;
    // A pixel size, not a point size, keeps the text the same in the image whatever the screen's
    // resolution; the family is the application's default font.
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x1a, 0x2a, 0x4a));
    // The text is centred in the area right of the heart, from x 44 to 192.
    p.drawText(QRectF(44, 0, 148, 50), Qt::AlignCenter, QStringLiteral("Fai una donazione"));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // A QGuiApplication must exist before any text is drawn, as donationButton() does.
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: drawpictures <output folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath() also succeeds when the folder already exists, so the program can run again over the
    // same folder.
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "drawpictures: cannot create " << folder << '\n';
        return 1;
    }

    // Every picture is drawn while this table is built, before anything is written. Each entry
    // pairs a file name with the drawing that makes it, and some drawings appear at two sizes.
    const struct {
        const char *name;
        QImage image;
    } pictures[] = {
        {"help_24.png", icon(24, drawHelp)},
        {"help_16.png", icon(16, drawHelp)},
        {"Witch-Hat-icon-128.jpg", witchHat()},
        {"apps_16.png", icon(16, drawApps)},
        {"Cancel__Red.png", messageIcon(drawErrorSign)},
        {"Warning_Triangle.png", messageIcon(drawWarningSign)},
        {"Checked_Shield_Green.png", messageIcon(drawCheckedShield)},
        {"save_24.png", icon(24, drawFloppy)},
        {"portaaperta_16.png", icon(16, drawOpenDoor)},
        {"save_16.png", icon(16, drawFloppy)},
        {"print_16.png", icon(16, drawPrinter)},
        {"prefs_16.png", icon(16, drawGear)},
        {"ref_24.png", icon(24, drawRefresh)},
        {"foldr_24.png", icon(24, drawFolder)},
        {"srch_24.png", icon(24, drawMagnifier)},
        {"cal_24.png", icon(24, drawCalendar)},
        {"vcc_leftarrow.png", arrowWithMask(true)},
        {"vcc_rightarrow.png", arrowWithMask(false)},
        {"PayPal.png", donationButton()},
        {"print_24.png", icon(24, drawPrinter)},
        {"trash_24.png", icon(24, drawTrash)},
    };

    bool allWritten = true;
    // save() comes before && so that one failure does not skip the remaining files; the exit code
    // is 1 if any of them failed.
    for (const auto &picture : pictures)
        allWritten = save(picture.image, folder, QString::fromLatin1(picture.name)) && allWritten;
    return allWritten ? 0 : 1;
}
