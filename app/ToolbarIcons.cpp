/*
 * Paints the toolbar button pictures in code and takes the program's icon from resources.
 * ToolbarIcons::For asks HasPicture about the command, lets Draw paint on a transparent pixmap and
 * wraps the result in an icon. Draw chooses by command id and builds most pictures from small
 * helpers that share one painter. A helper leaves its pen and brush set, so code that follows one
 * sets what it needs itself. Coordinates are pixels, columns 0 to 15 and rows 0 to 14.
 */
#include "ToolbarIcons.h"
#include "MenuIds.h"
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kBlue(0, 0, 160);
const QColor kNavy(0, 0, 96);
const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kYellow(240, 200, 40);
const QColor kRed(200, 0, 0);
const QColor kGreen(0, 150, 0);
const QColor kCyan(0, 128, 128);

// A sheet with its top right corner folded by 4 pixels. The outline runs through x + w and y + h,
// so the sheet covers one pixel more each way: Page(p, 2, 0, 11, 14) spans columns 2 to 13 and
// rows 0 to 14, the full height of the picture.
void Page(QPainter& p, int x, int y, int w, int h)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    QPolygon shape;
    shape << QPoint(x, y) << QPoint(x + w - 4, y) << QPoint(x + w, y + 4) << QPoint(x + w, y + h) << QPoint(x, y + h);
    p.drawPolygon(shape);
    p.drawLine(x + w - 4, y, x + w - 4, y + 4);
    p.drawLine(x + w - 4, y + 4, x + w, y + 4);
}

void Disk(QPainter& p, const QColor& body)
{
    p.setPen(kInk);
    p.setBrush(body);
    // An outlined drawRect reaches one pixel past its width and height, here to column 14 and row
    // 13; fillRect has no outline and keeps its exact size.
    p.drawRect(1, 1, 13, 12);
    p.setBrush(kPaper);
    p.drawRect(3, 1, 9, 5);
    p.setBrush(kSilver);
    p.drawRect(4, 9, 7, 4);
    p.fillRect(5, 10, 2, 2, kNavy);
}

void Folder(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kYellow);
    QPolygon back;
    back << QPoint(1, 3) << QPoint(5, 3) << QPoint(6, 4) << QPoint(12, 4) << QPoint(12, 13) << QPoint(1, 13);
    p.drawPolygon(back);
    // The front is painted after the back and hides its lower part; the ink pen is still set.
    p.setBrush(QColor(255, 230, 120));
    QPolygon front;
    front << QPoint(3, 7) << QPoint(15, 7) << QPoint(12, 13) << QPoint(1, 13);
    p.drawPolygon(front);
}

// The two directions mirror each other, x becoming 15 - x: the tip at column 1 goes to 14. A
// change to one side needs the same change in the other.
void Arrow(QPainter& p, bool left)
{
    p.setPen(QPen(kBlue, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath curve;
    if (left) {
        curve.moveTo(4, 6);
        curve.cubicTo(8, 2, 14, 4, 13, 11);
    } else {
        curve.moveTo(11, 6);
        curve.cubicTo(7, 2, 1, 4, 2, 11);
    }
    p.drawPath(curve);
    // The curve's pen is 2 pixels wide and would thicken the head, so the head is filled only.
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    QPolygon head;
    if (left)
        head << QPoint(1, 6) << QPoint(6, 2) << QPoint(6, 10);
    else
        head << QPoint(14, 6) << QPoint(9, 2) << QPoint(9, 10);
    p.drawPolygon(head);
}

void Printer(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(kSilver);
    p.drawRect(1, 6, 13, 5);
    // Painted last, so that the sheet coming out covers the lower edge of the body.
    p.setBrush(kPaper);
    p.drawRect(3, 10, 9, 4);
    p.fillRect(11, 8, 2, 1, kGreen);
}

void Bell(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kYellow);
    QPolygon body;
    body << QPoint(7, 1) << QPoint(8, 1) << QPoint(11, 4) << QPoint(12, 10) << QPoint(14, 12) << QPoint(1, 12)
         << QPoint(3, 10) << QPoint(4, 4);
    p.drawPolygon(body);
    p.setBrush(kRed);
    p.drawEllipse(6, 12, 3, 2);
}

void Chart(QPainter& p)
{
    p.setPen(kInk);
    p.drawLine(1, 1, 1, 13);
    p.drawLine(1, 13, 14, 13);
    // Each bar's top and height add up to 13, so the bars end on row 12, just above the axis: 8 +
    // 5, 4 + 9, 6 + 7 and 2 + 11.
    p.fillRect(3, 8, 2, 5, kBlue);
    p.fillRect(6, 4, 2, 9, kRed);
    p.fillRect(9, 6, 2, 7, kGreen);
    p.fillRect(12, 2, 2, 11, kCyan);
}

void Handset(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kGrey);
    p.drawRect(2, 9, 11, 5);
    p.setBrush(kInk);
    QPainterPath h;
    h.moveTo(1, 5);
    h.quadTo(7, 0, 14, 5);
    h.lineTo(12, 7);
    h.lineTo(10, 5);
    h.quadTo(7, 3, 5, 5);
    h.lineTo(3, 7);
    h.closeSubpath();
    p.drawPath(h);
    p.fillRect(5, 10, 5, 1, kPaper);
    p.fillRect(5, 12, 5, 1, kPaper);
}

void Letter(QPainter& p, const QColor& disc, const QString& text)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(1, 0, 14, 14);
    QFont f = p.font();
    // A size in pixels, not points, keeps the letter within the 14 pixel disc at any screen
    // resolution.
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kPaper);
    p.drawText(QRect(1, 0, 14, 14), Qt::AlignCenter, text);
}

// Two shapes against a guide line: the alignment pictures.
void Block(QPainter& p, int x, int y, int w, int h, const QColor& fill)
{
    p.setPen(kInk);
    p.setBrush(fill);
    // The outline adds a pixel each way, so the 1 taken off makes the block exactly w by h: x = 2
    // with w = 5 covers columns 2 to 6.
    p.drawRect(x, y, w - 1, h - 1);
}

void Guide(QPainter& p, int x1, int y1, int x2, int y2)
{
    p.setPen(QPen(kRed, 1, Qt::SolidLine));
    p.drawLine(x1, y1, x2, y2);
}

// Paints one picture on a cleared pixmap. The ids here must match those in HasPicture: one listed
// only here never gets drawn, and one listed only there gives a wholly transparent button.
void Draw(QPainter& p, int id)
{
    using namespace Cmd;
    switch (id) {
    case ID_FILE_SAVE: Disk(p, kBlue); break;
    case ID_SCREEN_NEW: Page(p, 2, 0, 11, 14); break;
    case ID_SCREEN_OPEN: Folder(p); break;
    case ID_SCREEN_SAVE:
        Page(p, 1, 0, 10, 13);
        // Page leaves the ink pen set, which would outline the arrow head. The shaft fills rows 4
        // to 7 and meets the head at row 8.
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygon() << QPoint(9, 8) << QPoint(15, 8) << QPoint(12, 14));
        p.fillRect(11, 4, 2, 4, kGreen);
        break;
    case ID_EDIT_CUT:
        // Smooths the slanted blades and the rings. The hint stays on, but each picture has its
        // own painter, so it does not reach the next one.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(kInk, 1));
        p.drawLine(4, 0, 10, 10);
        p.drawLine(11, 0, 5, 10);
        p.setPen(QPen(kBlue, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(1, 9, 5, 5);
        p.drawEllipse(9, 9, 5, 5);
        break;
    case ID_EDIT_COPY:
        Page(p, 1, 0, 8, 10);
        // The second sheet is painted over the first and so appears in front.
        Page(p, 6, 4, 8, 10);
        break;
    case ID_EDIT_PASTE:
        p.setPen(kInk);
        p.setBrush(QColor(160, 110, 50));
        p.drawRect(1, 2, 10, 12);
        p.setBrush(kSilver);
        p.drawRect(4, 0, 4, 3);
        Page(p, 6, 5, 8, 9);
        break;
    case ID_UNDO: Arrow(p, true); break;
    case ID_REDO: Arrow(p, false); break;
    case ID_FILE_PRINT: Printer(p); break;
    case ID_RUNTIME:
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(kInk);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygon() << QPoint(3, 1) << QPoint(14, 7) << QPoint(3, 13));
        break;
    case ID_APP_ABOUT: Letter(p, kBlue, QStringLiteral("i")); break;
    case ID_CONTEXT_HELP:
        p.setPen(kInk);
        p.setBrush(kPaper);
        p.drawPolygon(QPolygon() << QPoint(1, 1) << QPoint(1, 11) << QPoint(4, 8) << QPoint(7, 13) << QPoint(8, 12)
                                 << QPoint(6, 7) << QPoint(9, 7));
        {
            // The braces end the font's scope before the next case label, as a switch may not jump
            // past an initialisation.
            QFont f = p.font();
            f.setPixelSize(10);
            f.setBold(true);
            p.setFont(f);
            p.setPen(kBlue);
            p.drawText(QRect(8, 0, 8, 12), Qt::AlignCenter, QStringLiteral("?"));
        }
        break;
    case ID_RT_REPORTS:
        Page(p, 2, 0, 11, 14);
        p.setPen(kGrey);
        // Four lines of text, on rows 4, 6, 8 and 10.
        for (int y = 4; y <= 11; y += 2)
            p.drawLine(4, y, 10, y);
        break;
    case ID_RT_ALARMS: Bell(p); break;
    case ID_RT_ARCHIVE: Chart(p); break;
    case ID_CONNECT_DEVICE: Handset(p); break;

    case ID_ALIGN_TOP:
        Guide(p, 0, 1, 15, 1);
        Block(p, 2, 2, 5, 11, kSilver);
        Block(p, 9, 2, 5, 6, kSilver);
        break;
    case ID_ALIGN_BOTTOM:
        // Both blocks end on row 12 (2 + 11 and 7 + 6 are both 13), so they stand on the guide
        // without covering it.
        Guide(p, 0, 13, 15, 13);
        Block(p, 2, 2, 5, 11, kSilver);
        Block(p, 9, 7, 5, 6, kSilver);
        break;
    case ID_ALIGN_LEFT:
        Guide(p, 1, 0, 1, 14);
        Block(p, 2, 2, 12, 5, kSilver);
        Block(p, 2, 9, 7, 5, kSilver);
        break;
    case ID_ALIGN_RIGHT:
        // Both blocks end at column 13, next to the guide: 2 + 12 = 7 + 7 = 14.
        Guide(p, 14, 0, 14, 14);
        Block(p, 2, 2, 12, 5, kSilver);
        Block(p, 7, 9, 7, 5, kSilver);
        break;
    case ID_SIZE_TALLEST:
        Block(p, 2, 1, 5, 13, kSilver);
        Block(p, 9, 1, 5, 13, kYellow);
        // Block has set the ink pen, so red is chosen again for the mark inside the yellow block,
        // the one that takes the other's size.
        p.setPen(kRed);
        p.drawLine(11, 3, 11, 11);
        break;
    case ID_SIZE_SHORTEST:
        Block(p, 2, 1, 5, 13, kSilver);
        Block(p, 9, 5, 5, 5, kYellow);
        p.setPen(kRed);
        p.drawLine(11, 6, 11, 8);
        break;
    case ID_SIZE_WIDEST:
        Block(p, 1, 2, 14, 5, kSilver);
        Block(p, 1, 9, 14, 5, kYellow);
        p.setPen(kRed);
        p.drawLine(3, 11, 12, 11);
        break;
    case ID_SIZE_NARROWEST:
        Block(p, 1, 2, 14, 5, kSilver);
        Block(p, 5, 9, 6, 5, kYellow);
        p.setPen(kRed);
        p.drawLine(7, 11, 8, 11);
        break;
    case ID_SPACE_VERT:
        // Blocks on rows 0 to 2, 6 to 8 and 12 to 14 leave equal gaps of 3 rows, which the red
        // marks fill exactly.
        Block(p, 3, 0, 10, 3, kSilver);
        Block(p, 3, 6, 10, 3, kSilver);
        Block(p, 3, 12, 10, 3, kSilver);
        p.setPen(kRed);
        p.drawLine(1, 3, 1, 5);
        p.drawLine(1, 9, 1, 11);
        break;
    case ID_SPACE_HORZ:
        Block(p, 0, 3, 3, 10, kSilver);
        Block(p, 6, 3, 3, 10, kSilver);
        Block(p, 12, 3, 3, 10, kSilver);
        p.setPen(kRed);
        p.drawLine(3, 1, 5, 1);
        p.drawLine(9, 1, 11, 1);
        break;
    case ID_AXIS_VERT:
        // Both blocks are centred between columns 7 and 8 (2 to 13 and 5 to 10); the axis takes
        // column 7 and is drawn last to stay visible.
        Block(p, 2, 1, 12, 5, kSilver);
        Block(p, 5, 8, 6, 6, kSilver);
        p.setPen(QPen(kRed, 1, Qt::DashLine));
        p.drawLine(7, 0, 7, 14);
        break;
    case ID_AXIS_HORZ:
        Block(p, 1, 2, 5, 12, kSilver);
        Block(p, 8, 5, 6, 6, kSilver);
        p.setPen(QPen(kRed, 1, Qt::DashLine));
        p.drawLine(0, 7, 15, 7);
        break;
    default: break;
    }
}

bool HasPicture(int id)
{
    using namespace Cmd;
    switch (id) {
    case ID_FILE_SAVE: case ID_SCREEN_NEW: case ID_SCREEN_OPEN: case ID_SCREEN_SAVE: case ID_EDIT_CUT:
    case ID_EDIT_COPY: case ID_EDIT_PASTE: case ID_UNDO: case ID_REDO: case ID_FILE_PRINT: case ID_RUNTIME:
    case ID_APP_ABOUT: case ID_CONTEXT_HELP: case ID_RT_REPORTS: case ID_RT_ALARMS: case ID_RT_ARCHIVE:
    case ID_CONNECT_DEVICE: case ID_ALIGN_TOP: case ID_ALIGN_BOTTOM: case ID_ALIGN_LEFT: case ID_ALIGN_RIGHT:
    case ID_SIZE_TALLEST: case ID_SIZE_SHORTEST: case ID_SIZE_WIDEST: case ID_SIZE_NARROWEST:
    case ID_SPACE_VERT: case ID_SPACE_HORZ: case ID_AXIS_VERT: case ID_AXIS_HORZ:
        return true;
    default:
        return false;
    }
}
}

QIcon ToolbarIcons::For(int commandId)
{
    if (!HasPicture(commandId))
        return QIcon();
    QPixmap pixmap(kWidth, kHeight);
    // A new pixmap's contents are undefined, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap goes into the icon.
        QPainter p(&pixmap);
        Draw(p, commandId);
    }
    return QIcon(pixmap);
}

QIcon ToolbarIcons::ProgramIcon()
{
    // With both files added, the icon can choose the better one for the size asked for.
    QIcon icon;
    icon.addFile(QStringLiteral(":/vitrel2-48.png"));
    icon.addFile(QStringLiteral(":/vitrel2-256.png"));
    return icon;
}
